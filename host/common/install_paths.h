#pragma once

#include <string>

namespace corvane {

// The path of this process's program (without the kernel's " (deleted)" mark); empty if unknown.
std::string OwnProgram();
// The folder of this process's program.
std::string OwnFolder();
// Where the module and its dialogs' library are: beside this program in a build or a hand install,
// else where the package puts them.
std::string ModuleFolder();

}  // namespace corvane
