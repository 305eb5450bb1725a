#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::native {

// The files this process runs from (its program, the module, the dialogs' library), as they were
// when it started. A package upgrade replaces them and a removal deletes them: the running host
// then serves on with code that is no longer installed, so it ends between calls instead.
class OwnFiles {
 public:
  // Paths that do not exist when watching starts are not watched.
  explicit OwnFiles(const std::vector<std::string>& paths);
  // The first file that is gone or is another file now; empty while all are as they were.
  std::string Changed() const;

 private:
  struct Seen {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  std::vector<Seen> seen_;
};

}  // namespace corvane::native
