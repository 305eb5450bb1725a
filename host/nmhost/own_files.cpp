/*
 * Records each path's device and inode at the start, then reports the first file that is gone or
 * now has another identity.
 */
#include "host/nmhost/own_files.h"

#include <sys/stat.h>

namespace corvane::native {

OwnFiles::OwnFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    struct stat info {};
    if (!path.empty() && stat(path.c_str(), &info) == 0) seen_.push_back({path, info.st_dev, info.st_ino});
  }
}

std::string OwnFiles::Changed() const {
  for (const Seen& file : seen_) {
    struct stat info {};
    // A file replaced under the same path gets a new inode; a file rewritten in place keeps its
    // inode.
    if (stat(file.path.c_str(), &info) != 0 || info.st_dev != file.device || info.st_ino != file.inode) return file.path;
  }
  return {};
}

}  // namespace corvane::native
