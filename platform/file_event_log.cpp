/*
 * Appends one timestamped line per note to corvane.log in a per-user state folder, but only when
 * an environment variable or the user's config file turns logging on. FromSettings checks
 * TurnedOn, builds the folder with MakeOwnFolder and only then makes a FileEventLog, so without a
 * usable folder no object exists and nothing is written. Note builds the whole line first. Then,
 * under the object's mutex, it opens the file and takes an exclusive flock shared with other
 * processes. It renames the file to corvane.log.1 once the next line would pass kRotateBytes, and
 * writes the line with one write call.
 */
#include "platform/file_event_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Only space, tab and carriage return are trimmed; a line made only of these gives an empty
  // string.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The match is exact and case-sensitive, so "ON" or "Yes" count as off.
bool Yes(const std::string& value) { return value == "1" || value == "on" || value == "yes" || value == "true"; }

// "log = on" in the user's config file.
bool ConfigTurnsOn() {
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return false;
  std::ifstream file(config + "/corvane/corvane.conf");
  std::string line;
  bool on = false;
  // Every "log" line overwrites the result, so the last one wins; a missing file reads no lines
  // and gives false.
  while (std::getline(file, line)) {
    // Text from '#' on is dropped before parsing, so "log = on # note" reads as "log = on".
    line = Trim(line.substr(0, line.find('#')));
    const auto equals = line.find('=');
    if (equals != std::string::npos && Trim(line.substr(0, equals)) == "log") on = Yes(Trim(line.substr(equals + 1)));
  }
  return on;
}

// Each folder on the way made 0700 if missing; the last must be the user's own and closed to others.
bool MakeOwnFolder(const std::string& path) {
  // The search starts at 1 so a leading '/' makes no empty part: "/a/b" makes "/a", then "/a/b"
  // with slash at npos, which ends the loop.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // lstat does not follow a link, so a symlink in the last place fails S_ISDIR; the 022 mask
  // rejects write rights for group or others.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 022) == 0;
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
  // The millisecond part is the epoch count modulo 1000, so 1234 ms since the last whole second's
  // start gives 234.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

int OpenLog(const std::string& path) {
  // O_NOFOLLOW refuses a symlink named corvane.log, O_APPEND puts every write at the current end
  // even with other writers, and 0600 applies only when the file is created.
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Another process writes a line at a time: a few tries, then this line is dropped rather than wait.
bool TakeFile(int fd) {
  // Twenty tries with 2 ms sleeps give up after about 40 ms.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    usleep(2000);
  }
  return false;
}

}  // namespace

bool FileEventLog::TurnedOn() {
  // A non-empty variable decides alone, so "off" disables logging whatever the config says; unset
  // or empty falls back to the config file.
  if (const char* set = std::getenv("CORVANE_LOG"); set != nullptr && set[0] != '\0') return Yes(set);
  return ConfigTurnsOn();
}

std::string FileEventLog::Folder() {
  const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
  return state.empty() ? std::string() : state + "/corvane";
}

std::unique_ptr<FileEventLog> FileEventLog::FromSettings(std::string who) {
  if (!TurnedOn()) return nullptr;
  const std::string folder = Folder();
  if (folder.empty() || !MakeOwnFolder(folder)) return nullptr;
  return std::make_unique<FileEventLog>(folder, std::move(who));
}

FileEventLog::FileEventLog(std::string folder, std::string who) : folder_(std::move(folder)), who_(std::move(who)) {}

void FileEventLog::Note(std::string_view text) {
  // The line is built before taking the mutex, so the lock covers only the file work.
  const std::string line = Stamp() + " [" + std::to_string(getpid()) + "] " + who_ + ": " + OneLine(text) + "\n";
  const std::lock_guard<std::mutex> hold(mutex_);
  const std::string path = folder_ + "/corvane.log";
  int fd = OpenLog(path);
  if (fd < 0) return;
  if (!TakeFile(fd)) {
    close(fd);
    return;
  }
  struct stat info {};
  // Rotation happens when the current size plus this line exceeds kRotateBytes; rename replaces
  // any older corvane.log.1, so one earlier file is kept. If rename fails, the line goes to the
  // large file.
  if (fstat(fd, &info) == 0 && info.st_size + static_cast<off_t>(line.size()) > kRotateBytes &&
      rename(path.c_str(), (path + ".1").c_str()) == 0) {
    // The old descriptor now points at the renamed file, so a fresh corvane.log is opened and
    // locked again before writing.
    const int fresh = OpenLog(path);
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
