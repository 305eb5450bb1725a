#include "platform/file_event_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/user_folders.h"

namespace corvane {
namespace {

std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool Yes(const std::string& value) { return value == "1" || value == "on" || value == "yes" || value == "true"; }

// "log = on" in the user's config file.
bool ConfigTurnsOn() {
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return false;
  std::ifstream file(config + "/corvane/corvane.conf");
  std::string line;
  bool on = false;
  while (std::getline(file, line)) {
    line = Trim(line.substr(0, line.find('#')));
    const auto equals = line.find('=');
    if (equals != std::string::npos && Trim(line.substr(0, equals)) == "log") on = Yes(Trim(line.substr(equals + 1)));
  }
  return on;
}

// The next folder on the way, by descriptor. A link is followed only when it belongs to root or to
// this user (a system's /home link, the user's own); another's link, swapped in, could send the
// lines of a process with more rights into a folder of its choosing.
int OpenStep(int folder, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  int next = openat(folder, name.c_str(), kFlags | O_NOFOLLOW);
  if (next < 0 && errno == ENOENT) {
    if (mkdirat(folder, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    next = openat(folder, name.c_str(), kFlags | O_NOFOLLOW);
  }
  if (next >= 0 || (errno != ELOOP && errno != ENOTDIR)) return next;
  struct stat link {};
  if (fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) return -1;
  if (link.st_uid != 0 && link.st_uid != geteuid()) return -1;
  return openat(folder, name.c_str(), kFlags);
}

// The log's folder, opened step by step from the root and made 0700 where missing; it must be this
// user's own and closed to others. -1 when it cannot be.
int OpenOwnFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return -1;
  int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t start = 1; folder >= 0 && start < path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    start = slash + 1;
    if (name.empty() || name == ".") continue;
    const int next = name == ".." ? -1 : OpenStep(folder, name);
    close(folder);
    folder = next;
  }
  struct stat info {};
  if (folder >= 0 && (fstat(folder, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 022) != 0)) {
    close(folder);
    folder = -1;
  }
  return folder;
}

// One note on one line: nothing that ends or bends it.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return line;
}

std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

constexpr char kLogFile[] = "corvane.log";
constexpr char kOlderLogFile[] = "corvane.log.1";

int OpenLog(int folder) { return openat(folder, kLogFile, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); }

// Another process writes a line at a time: a few tries, then this line is dropped rather than wait.
bool TakeFile(int fd) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    usleep(2000);
  }
  return false;
}

}  // namespace

bool FileEventLog::TurnedOn() {
  if (const char* set = std::getenv("CORVANE_LOG"); set != nullptr && set[0] != '\0') return Yes(set);
  return ConfigTurnsOn();
}

std::string FileEventLog::Folder() {
  const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
  return state.empty() ? std::string() : state + "/corvane";
}

std::unique_ptr<FileEventLog> FileEventLog::FromSettings(std::string who) {
  if (!TurnedOn()) return nullptr;
  const int folder = OpenOwnFolder(Folder());
  if (folder < 0) return nullptr;
  return std::unique_ptr<FileEventLog>(new FileEventLog(folder, std::move(who)));
}

FileEventLog::FileEventLog(int folder, std::string who) : folder_(folder), who_(std::move(who)) {}

FileEventLog::~FileEventLog() { close(folder_); }

void FileEventLog::Note(std::string_view text) {
  const std::string line = Stamp() + " [" + std::to_string(getpid()) + "] " + who_ + ": " + OneLine(text) + "\n";
  const std::lock_guard<std::mutex> hold(mutex_);
  int fd = OpenLog(folder_);
  if (fd < 0) return;
  if (!TakeFile(fd)) {
    close(fd);
    return;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && info.st_size + static_cast<off_t>(line.size()) > kRotateBytes &&
      renameat(folder_, kLogFile, folder_, kOlderLogFile) == 0) {
    const int fresh = OpenLog(folder_);
    close(fd);
    fd = fresh;
    if (fd < 0) return;
    if (!TakeFile(fd)) {
      close(fd);
      return;
    }
  }
  const ssize_t written = write(fd, line.data(), line.size());
  static_cast<void>(written);  // a log that cannot be written changes nothing else
  close(fd);
}

}  // namespace corvane
