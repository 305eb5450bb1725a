// corvane-doctor: what a person runs when banking with the card fails, and pastes into the ticket.
// It looks at the installation, the smart-card service, the readers and the dialogs' display, and
// says for each problem what to do. --json gives the same for machines. It ends 1 when it found a
// problem, 0 otherwise.
#include <iostream>
#include <string>

#include "tools/common/install_paths.h"
#include "tools/doctor/desktop_checks.h"
#include "tools/doctor/install_checks.h"
#include "tools/doctor/pcsc_checks.h"

namespace {

constexpr char kUsage[] =
    "usage: corvane-doctor [--json] [--root DIR]\n"
    "  Looks at the card module's installation, the browsers, the smart-card service, the readers and\n"
    "  the dialogs' display, and says for each problem what to do. Ends 1 when it found a problem.\n"
    "  --json      the same for machines\n"
    "  --root DIR  look at the installation of the system under DIR (a chroot, a mounted disk)\n";

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::string root;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--json") {
      json = true;
    } else if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (argument == "--root" && i + 1 < argc && argv[i + 1][0] == '/') {
      root = argv[++i];
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      if (root == "/") root.clear();
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  corvane::doctor::Report report;
  corvane::doctor::CheckInstallation(report, {corvane::ModuleFolder(), corvane::OwnFolder(), root});
  corvane::doctor::CheckSmartCardService(report);
  corvane::doctor::CheckDialogs(report, corvane::ModuleFolder());
  std::cout << (json ? report.Json() + "\n" : report.Text());
  return report.Problems() == 0 ? 0 : 1;
}
