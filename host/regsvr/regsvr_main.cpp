// Registers a control module in this user's registry store (or removes it with -u), as an installer
// would: by the module's own DllRegisterServer and DllUnregisterServer.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "activex/com/com_types.h"
#include "activex/module_entries.h"
#include "activex/registry/registry_store.h"

// Exit codes are 2 for a wrong command line, 1 when the module cannot be loaded, lacks the entry
// or the entry fails, and 0 on success.
int main(int argc, char** argv) {
  // The -u form needs exactly three arguments, and "regsvr -u" alone falls to the usage text; in
  // both forms the module is the last argument.
  const bool remove = argc == 3 && std::strcmp(argv[1], "-u") == 0;
  if (argc != 2 && !remove) {
    std::cerr << "usage: regsvr [-u] MODULE.so\n"
                 "  writes (or with -u removes) the module's registration in "
              << corvane::RegistryStore::ForThisUser().Folder().string() << " ($CORVANE_REGISTRY chooses another)\n";
    return 2;
  }
  std::error_code error;
  // An absolute path has a slash, so dlopen loads that very file instead of searching the library
  // path for a bare name.
  const auto path = std::filesystem::absolute(argv[argc - 1], error);
  // RTLD_NOW resolves every symbol at load, so a module with unresolved references fails here,
  // before its entry runs.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::cerr << "regsvr: cannot load " << path.string() << ": " << dlerror() << "\n";
    return 1;
  }
  const char* entryName = remove ? "DllUnregisterServer" : "DllRegisterServer";
  const auto entry = remove ? CORVANE_FIND_ENTRY(module, DllUnregisterServer) : CORVANE_FIND_ENTRY(module, DllRegisterServer);
  if (entry == nullptr) {
    std::cerr << "regsvr: " << path.string() << " has no " << entryName << "\n";
    return 1;
  }
  const corvane::com::HResult result = entry();
  if (!corvane::com::Succeeded(result)) {
    // The result is printed as eight upper-case hex digits.
    std::fprintf(stderr, "regsvr: %s failed with 0x%08X\n", entryName, static_cast<unsigned>(result));
    return 1;
  }
  std::cout << (remove ? "unregistered " : "registered ") << path.string() << " in "
            << corvane::RegistryStore::ForThisUser().Folder().string() << "\n";
  return 0;
}
