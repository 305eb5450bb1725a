// corvane-doctor: what a person runs when banking with the card fails, and pastes into the ticket.
// It looks at the installation, the smart-card service, the readers and the dialogs' display, and
// says for each problem what to do, in the user's language (the locale's, or --lang: Traditional
// Chinese for zh_TW, English otherwise). --json gives the same for machines: codes, with the words in
// a field. It ends 1 when it found a problem, 0 otherwise.
#include <iostream>
#include <string>

#include "host/common/install_paths.h"
#include "host/doctor/desktop_checks.h"
#include "host/doctor/install_checks.h"
#include "host/doctor/pcsc_checks.h"

int main(int argc, char** argv) {
  bool json = false;
  std::string root;
  corvane::Language language = corvane::LanguageOfLocale();
  const auto usage = [&language] { return corvane::Say("doctor.usage", language); };
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--json") {
      json = true;
    } else if (argument == "--help" || argument == "-h") {
      std::cout << usage();
      return 0;
    } else if (argument == "--lang" && i + 1 < argc) {
      language = corvane::LanguageOfTag(argv[++i]);
    } else if (argument == "--root" && i + 1 < argc && argv[i + 1][0] == '/') {
      root = argv[++i];
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      if (root == "/") root.clear();
    } else {
      std::cerr << usage();
      return 2;
    }
  }
  corvane::doctor::Report report(language);
  corvane::doctor::CheckInstallation(report, {corvane::ModuleFolder(), corvane::OwnFolder(), root});
  corvane::doctor::CheckSmartCardService(report);
  corvane::doctor::CheckDialogs(report, corvane::ModuleFolder());
  std::cout << (json ? report.Json() + "\n" : report.Text());
  return report.Problems() == 0 ? 0 : 1;
}
