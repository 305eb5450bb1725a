/*
 * Finds where this program and its module live: the /proc/self/exe link gives the program, its
 * last slash gives the folder, and the folder is used for the module only when npcorvane.so sits
 * in it.
 */
#include "host/common/install_paths.h"

#include <unistd.h>

#include <climits>
#include <string_view>

#include "build_settings.h"

namespace corvane {

std::string OwnProgram() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  // The kernel adds this mark when the running file was removed or replaced.
  if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.resize(path.size() - kDeleted.size());
  return path;
}

std::string OwnFolder() {
  const std::string program = OwnProgram();
  const auto slash = program.rfind('/');
  // "/usr/bin/x" gives "/usr/bin"; "/x" and an unknown program both give "/".
  return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::string ModuleFolder() {
  const std::string beside = OwnFolder();
  return access((beside + "/npcorvane.so").c_str(), F_OK) == 0 ? beside : std::string(settings::kModuleFolder);
}

}  // namespace corvane
