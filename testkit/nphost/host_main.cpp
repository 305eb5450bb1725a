// Loads the module by path and drives it through MainFun, one command per line.

#include <cstring>
#include <fstream>
#include <iostream>

#include "testkit/nphost/host_session.h"

int main(int argc, char** argv) {
  corvane::SessionOptions options;
  const char* modulePath = nullptr;
  const char* scriptPath = nullptr;
  // Flags may come anywhere; the first other argument is the module, and each later one overwrites
  // the script path, so the last wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--raw") == 0) {
      options.raw = true;
    } else if (std::strcmp(argv[i], "--echo") == 0) {
      options.echo = true;
    } else if (std::strcmp(argv[i], "--explain") == 0) {
      options.explain = true;
    } else if (modulePath == nullptr) {
      modulePath = argv[i];
    } else {
      scriptPath = argv[i];
    }
  }
  // A missing module prints usage and exits with 2; a module that fails to load exits with 1.
  if (modulePath == nullptr) {
    std::cerr << "usage: nphost [--raw] [--echo] [--explain] MODULE.so [COMMAND_FILE]\n"
                 "  commands, one per line: set NAME VALUE | get NAME | mth NAME [PAGE_URL]\n"
                 "  --explain: a method's PC/SC result is followed by its name and a hint\n";
    return 2;
  }

  const auto mainFun = corvane::LoadModule(modulePath);
  if (mainFun == nullptr) return 1;

  int bad = 0;
  if (scriptPath != nullptr) {
    std::ifstream script(scriptPath);
    if (!script) {
      std::cerr << "cannot read " << scriptPath << "\n";
      return 1;
    }
    bad = corvane::RunSession(script, std::cout, mainFun, options);
  } else {
    // Without a script file, commands are read from standard input until it ends.
    bad = corvane::RunSession(std::cin, std::cout, mainFun, options);
  }
  // Only lines that were not commands make the exit status 1; the module's answers never do.
  return bad == 0 ? 0 : 1;
}
