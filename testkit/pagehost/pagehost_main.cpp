// Runs bank pages' own scripts against the control, as a browser that hosts controls would: each
// script is a page at the address given before it; all pages share this process and its module.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "testkit/pagehost/script_page.h"

int main(int argc, char** argv) {
  const auto store = corvane::RegistryStore::ForThisUser();
  const char* page = nullptr;
  std::chrono::seconds timeLimit = corvane::kPageTimeLimit;
  int pages = 0;
  bool allRan = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--time-limit") == 0 && i + 1 < argc) {
      timeLimit = std::chrono::seconds(std::max(1, std::atoi(argv[++i])));
      continue;
    }
    if (page == nullptr) break;
    ++pages;
    // A page that fails is reported and the next one still runs, as in a browser's next tab.
    if (!corvane::RunPageScript(store, page, argv[i], timeLimit)) allRan = false;
  }
  if (pages == 0) {
    std::cerr << "usage: pagehost [--time-limit SECONDS] --page PAGE_ADDRESS SCRIPT.js [--page PAGE_ADDRESS SCRIPT.js ...]\n"
                 "  each script runs as a page at its address; new ActiveXObject(\"corvaneBankV2.corvanebank2\")\n"
                 "  finds the control in the registry store (see regsvr); alert() prints a line; a script\n"
                 "  running past its time limit (10 seconds unless given) is stopped\n";
    return 2;
  }
  return allRan ? 0 : 1;
}
