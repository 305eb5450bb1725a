#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "host/nmhost/message.h"

#include "core/event_log.h"
#include "host/nmhost/module_controls.h"
#include "host/nmhost/own_files.h"
#include "host/nmhost/page_bridge.h"
#include "host/nmhost/reader_watch.h"

namespace corvane::native {

// The host's life between the browser and the module. A reading thread takes every frame as it
// comes, also while the module shows a dialog, and routes it (Route): the extension's own messages
// (how many bank pages are open, a page that left) act at once, and so does a page's request that
// needs neither the card nor the module (a refusal, a page forgotten, versionID); another request
// while a dialog shows is answered "busy", every other request waits for the calling thread, which
// answers them one at a time (a second bank tab's work waits for the first's call, never fails). Between calls the calling thread also acts on the other events: a card that left its
// reader, the last bank page gone for the grace, and the host's own files changed by a package.
// A call that has had no answer from the card or its reader for longer than they ever need (no
// window showing meanwhile) is answered "reader-stalled" by a watch of its own, and so is every
// request until it ends; its own answer then goes nowhere.
class HostLoop {
 public:
  enum class End {
    kInputClosed,   // the browser closed our input
    kInputBroken,   // the input ended inside a message
    kOutputFailed,  // an answer could not be written
    kFilesChanged,  // our installed files were upgraded or removed: requests are handed back
  };
  struct Settings {
    int input;   // frames in
    int output;  // frames out
    std::chrono::seconds grace;       // how long the card stays after the last bank page went
    std::chrono::seconds filesCheck;  // how often an idle host looks at its files
    std::chrono::seconds callBound;   // how long a call may go without an answer, no window showing
  };
  HostLoop(const Settings& settings, PageBridge& bridge, const ModuleControls& module, const OwnFiles& files, EventLog* log);
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;
  ~HostLoop();

  // Greets the browser and serves until the end; the card is let go of before it returns. After
  // kOutputFailed and kFilesChanged the reading thread still runs: the process must end without
  // destructors (std::_Exit).
  End Run(const std::string& greeting);

 private:
  // Frames out, from either thread, one whole frame at a time.
  bool Send(const std::string& text);
  void ReadFrames();
  // Every message of the browser, routed in one place (on the reading thread, under the lock).
  void Route(Message request, std::unique_lock<std::mutex>& lock);
  void OnPageCount(const Message& request, std::unique_lock<std::mutex>& lock);
  void OnCardRemoved();
  // What the calling thread does next; false when it ends.
  bool Step();
  bool AnswerNext(std::unique_lock<std::mutex>& lock);
  // The watch over a running call's time (its own thread).
  void WatchCalls();
  bool FilesChanged();
  void Note(const std::string& line) const;

  const Settings settings_;
  PageBridge& bridge_;
  const ModuleControls& module_;
  const OwnFiles& files_;
  EventLog* const log_;
  std::mutex output_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Message> requests_;  // waiting for the calling thread
  bool busy_ = false;      // the module is answering a request
  std::string busyPage_;   // whose
  bool pagesOpen_ = true;  // a host driven without the extension's word serves as if a page were open
  bool cardLeft_ = false;  // a card left a reader: a connection to it is let go of between calls
  bool ended_ = false;     // the input ended
  bool broken_ = false;    // inside a message
  bool leaving_ = false;   // our files changed: requests are handed back to be sent again
  bool outputFailed_ = false;
  Message busyRequest_;    // the running call's id and language (none of its values)
  std::chrono::steady_clock::time_point busySince_;  // when it began, or its last window closed
  bool stalled_ = false;   // it was answered "reader-stalled"
  bool watching_ = true;   // the watch over calls runs
  std::condition_variable watched_;
  std::thread reading_;
  std::thread callWatch_;
  // Readers and cards coming and going, for the bank pages, while the extension says some are open.
  // Last, so that it ends first: its thread calls back into the members above.
  ReaderWatch watch_;
};

}  // namespace corvane::native
