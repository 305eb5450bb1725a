#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/event_log.h"

namespace corvane {

// The log a person turns on for support: CORVANE_LOG=1 in the environment, or a line "log = on" in
// ~/.config/corvane/corvane.conf (CORVANE_LOG=0 turns it off again for one process). Lines go to
// ~/.local/state/corvane/corvane.log, 0600 in a 0700 folder (the XDG_CONFIG_HOME and XDG_STATE_HOME
// folders when set), the folder opened one step at a time from the root, no other user's link followed. Past kRotateBytes the file becomes corvane.log.1, replacing the one before, so
// the log never holds much more than twice that. Every process of the user writes to the same file,
// each line with its time, process id and who wrote it.
class FileEventLog : public EventLog {
 public:
  static constexpr long kRotateBytes = 256 * 1024;

  // nullptr when the log is not turned on (or has no folder to live in).
  static std::unique_ptr<FileEventLog> FromSettings(std::string who);
  // Whether the settings turn the log on, and where it lives; for the support report.
  static bool TurnedOn();
  static std::string Folder();

  ~FileEventLog() override;
  FileEventLog(const FileEventLog&) = delete;
  FileEventLog& operator=(const FileEventLog&) = delete;
  void Note(std::string_view line) override;

 private:
  // The folder is held open from its creation: every file of the log is opened in it, never by a
  // path that could lead elsewhere later.
  FileEventLog(int folder, std::string who);
  std::mutex mutex_;
  int folder_;
  std::string who_;
};

}  // namespace corvane
