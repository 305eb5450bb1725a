/*
 * Reads the running executable's path from the /proc/self/exe link, or returns empty when it
 * cannot be read.
 */
#include "platform/linux_process.h"

#include <unistd.h>

namespace corvane {

std::string LinuxHostProcess::ExecutablePath() {
  char path[1024];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace corvane
