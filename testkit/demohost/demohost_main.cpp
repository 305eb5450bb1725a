// The demo's host: drives the module through MainFun like nphost, with the person at the screen in
// this process, where the dialogs are.
#include <gtk/gtk.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "testkit/demohost/scripted_person.h"
#include "testkit/nphost/host_session.h"

namespace {

corvane::MainFunction moduleMainFun = nullptr;
corvane::ScriptedPerson* person = nullptr;

// Tells the person which method runs, so that pictures carry its name.
std::int32_t Watched(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  if (argc >= 2 && std::strcmp(argv[0], "mth") == 0) person->Operation(argv[1]);
  return moduleMainFun(argv, argc, out, outLen);
}

int Usage() {
  std::cerr << "usage: demohost [--echo] [--explain] [--pictures DIR] [--person CARD_CONTROL READER] MODULE.so COMMAND_FILE\n"
               "  --pictures: keep a picture of each dialog, named after the method that showed it\n"
               "  --person: click OK, pull and insert the card (through the simulated card's control FIFO)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  corvane::SessionOptions session;
  corvane::PersonOptions looks;
  const char* modulePath = nullptr;
  const char* scriptPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--echo") == 0) {
      session.echo = true;
    } else if (std::strcmp(argv[i], "--explain") == 0) {
      session.explain = true;
    } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
      looks.pictures = argv[++i];
    } else if (std::strcmp(argv[i], "--person") == 0 && i + 2 < argc) {
      looks.acts = true;
      looks.cardControl = argv[++i];
      looks.reader = argv[++i];
    } else if (modulePath == nullptr) {
      modulePath = argv[i];
    } else if (scriptPath == nullptr) {
      scriptPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (modulePath == nullptr || scriptPath == nullptr) return Usage();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "demohost: no X display (set DISPLAY)\n";
    return 1;
  }
  moduleMainFun = corvane::LoadModule(modulePath);
  if (moduleMainFun == nullptr) return 1;
  std::ifstream script(scriptPath);
  if (!script) {
    std::cerr << "cannot read " << scriptPath << "\n";
    return 1;
  }
  // The person's remarks on standard error land between the answers they belong to.
  std::cout << std::unitbuf;
  corvane::ScriptedPerson atTheScreen(looks);
  person = &atTheScreen;
  return corvane::RunSession(script, std::cout, Watched, session) == 0 ? 0 : 1;
}
