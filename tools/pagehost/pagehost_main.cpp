// Runs bank pages' own scripts against the control, as a browser that hosts controls would: each
// script is a page at the address given before it; all pages share this process and its module.
#include <cstring>
#include <iostream>

#include "tools/pagehost/script_page.h"

int main(int argc, char** argv) {
  const auto store = corvane::RegistryStore::ForThisUser();
  const char* page = nullptr;
  int pages = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
      continue;
    }
    if (page == nullptr) break;
    ++pages;
    if (!corvane::RunPageScript(store, page, argv[i])) return 1;
  }
  if (pages == 0) {
    std::cerr << "usage: pagehost --page PAGE_ADDRESS SCRIPT.js [--page PAGE_ADDRESS SCRIPT.js ...]\n"
                 "  each script runs as a page at its address; new ActiveXObject(\"corvaneBankV2.corvanebank2\")\n"
                 "  finds the control in the registry store (see regsvr); alert() prints a line\n";
    return 2;
  }
  return 0;
}
