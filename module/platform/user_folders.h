#pragma once

#include <string>

namespace corvane {

// The user's home folder: $HOME when it is an absolute path, else the password database's; empty
// when neither names one.
std::string HomeFolder();
// An XDG base folder: the variable when it holds an absolute path, else the fallback under the home
// folder (".config", ".local/state"); empty without a home folder.
std::string XdgFolder(const char* variable, const char* fallback);

}  // namespace corvane
