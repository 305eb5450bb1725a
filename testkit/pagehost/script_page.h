#pragma once

#include <chrono>
#include <string>

#include "activex/registry/registry_store.h"

namespace corvane {

inline constexpr std::chrono::seconds kPageTimeLimit{10};

// Runs one page's script as a browser would: `new ActiveXObject(progId)` creates a control from the
// registry store, sited on this page's address; the object's properties and methods are the
// control's members by name; `alert` prints a line. Each page gets an engine of its own, while the
// controls of every page of the process share the module and its one core object.
// A script that runs past its time limit is stopped, as browsers stop long scripts. Returns false
// (and says why on standard error) when the script fails or was stopped.
bool RunPageScript(const RegistryStore& store, const std::string& pageAddress, const std::string& scriptPath,
                   std::chrono::seconds timeLimit = kPageTimeLimit);

}  // namespace corvane
