/*
 * Finds the user's home folder from HOME when it is absolute, else from the password entry. Finds
 * an XDG folder from its variable when absolute, else as home plus the fallback; empty when
 * neither is known.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace corvane {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string XdgFolder(const char* variable, const char* fallback) {
  if (const char* set = std::getenv(variable); set != nullptr && set[0] == '/') return set;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + fallback;
}

}  // namespace corvane
