// corvane-doctor: what a person runs when banking with the card fails, and pastes into the ticket.
// It looks at the installation, the smart-card service, the readers and the dialogs' display, and
// says for each problem what to do. --json gives the same for machines. It ends 1 when it found a
// problem, 0 otherwise.
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

#include "tools/doctor/desktop_checks.h"
#include "tools/doctor/install_checks.h"
#include "tools/doctor/pcsc_checks.h"

namespace {

// The module and the host lie beside the doctor, where the install puts them.
std::string OwnFolder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ".";
  self[length] = '\0';
  return std::filesystem::path(self).parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else {
      std::cerr << "usage: corvane-doctor [--json]\n";
      return 2;
    }
  }
  const std::string folder = OwnFolder();
  corvane::doctor::Report report;
  corvane::doctor::CheckInstallation(report, folder);
  corvane::doctor::CheckSmartCardService(report);
  corvane::doctor::CheckDialogs(report, folder);
  std::cout << (json ? report.Json() + "\n" : report.Text());
  return report.Problems() == 0 ? 0 : 1;
}
