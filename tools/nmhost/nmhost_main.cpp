// The native messaging host: the browser starts it for the bank's extension and speaks to it over
// standard input and output, for as long as the browser lives. Only frames go to standard output;
// everything else goes to standard error.
#include <dlfcn.h>
#include <ext/stdio_filebuf.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string_view>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "activex/exports.h"
#include "activex/identity.h"
#include "build_settings.h"
#include "platform/file_event_log.h"
#include "tools/activation/activation.h"
#include "tools/common/install_paths.h"
#include "tools/nmhost/framing.h"
#include "tools/nmhost/own_files.h"
#include "tools/nmhost/page_bridge.h"
#include "tools/nmhost/reader_watch.h"

namespace {

using namespace corvane;

// The browser names the caller: Chromium passes its origin, Firefox the host manifest's path and the
// extension's id. Only the bank's extension is served; run by hand, without either, the host serves.
bool CallerAllowed(int argc, char** argv) {
  const std::string chromium = std::string("chrome-extension://") + settings::kExtensionChromiumId + "/";
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).rfind("chrome-extension://", 0) == 0) return argv[i] == chromium;
  return argc < 3 || argv[2] == std::string_view(settings::kExtensionGeckoId);
}

// What the module offers a host that serves a whole browser; absent entries do nothing.
struct ModuleControls {
  explicit ModuleControls(const std::filesystem::path& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return;
    showing = reinterpret_cast<int (*)()>(dlsym(module, "CorvaneDialogShowing"));
    cancel = reinterpret_cast<void (*)()>(dlsym(module, "CorvaneCancelDialogs"));
    version = reinterpret_cast<const VersionBlock* (*)()>(dlsym(module, "CorvaneVersionBlock"));
    keepPagesApart = reinterpret_cast<void (*)()>(dlsym(module, "CorvaneKeepPagesApart"));
    resume = reinterpret_cast<void (*)()>(dlsym(module, "CorvaneResumeDialogs"));
    letGoOfPulledCard = reinterpret_cast<int (*)()>(dlsym(module, "CorvaneLetGoOfPulledCard"));
  }
  bool LetGoOfPulledCard() const { return letGoOfPulledCard != nullptr && letGoOfPulledCard() != 0; }
  bool DialogShowing() const { return showing != nullptr && showing() != 0; }
  void CancelDialogs() const {
    if (cancel != nullptr) cancel();
  }
  void ResumeDialogs() const {
    if (resume != nullptr) resume();
  }
  std::string Version() const { return version != nullptr ? DottedVersion(*version()) : ""; }
  int (*showing)() = nullptr;
  const VersionBlock* (*version)() = nullptr;
  void (*cancel)() = nullptr;
  void (*keepPagesApart)() = nullptr;
  void (*resume)() = nullptr;
  int (*letGoOfPulledCard)() = nullptr;
};

// Frames out, from either thread, one whole frame at a time.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  bool Write(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return native::WriteFrame(out_, text);
  }

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

// Messages read on the reading thread, waiting for the thread that calls the module.
struct Inbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<nlohmann::json> messages;
  bool busy = false;      // the module is answering a message
  std::string busyPage;   // whose
  bool ended = false;     // the browser closed our input
  bool broken = false;
  bool pagesOpen = true;  // a host driven without the extension's word serves as if a page were open
  bool cardLeft = false;  // a card left a reader: a connection to it is let go of between calls
  bool leaving = false;   // our installed files changed: requests are handed back to be sent again
};

void Wipe(std::string& text) { explicit_bzero(text.data(), text.size()); }

// How long the card stays connected after the last bank page went away: a navigation from one bank
// page to the next must keep it. CORVANE_CARD_GRACE_SECONDS may shorten it (tests).
std::chrono::seconds Grace() {
  const char* chosen = std::getenv("CORVANE_CARD_GRACE_SECONDS");
  const int seconds = chosen != nullptr ? std::atoi(chosen) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

void Note(EventLog* log, const std::string& line) {
  if (log != nullptr) log->Note(line);
}

// This host process's session: a page that worked with another host is told its session was lost.
std::string NewSession() {
  std::random_device random;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

// Reads every frame as it comes, also while the module shows a dialog. The extension's own messages
// (how many bank pages are open, a page that left) are taken at once, never answered "busy": when the
// last bank page or the dialog's own page goes, the dialog ends as cancelled. A page's request while
// a dialog shows is answered "busy" at once, and the end of the input ends the dialog, so the host
// never outlives the browser.
void ReadMessages(Inbox& inbox, Output& output, const ModuleControls& module, native::ReaderWatch& watch, EventLog* log) {
  std::string message;
  for (;;) {
    const native::Frame frame = native::ReadFrame(std::cin, message);
    if (frame == native::Frame::kTooLarge) {
      output.Write(native::PageBridge::Refusal("too-large", ""));
      continue;
    }
    nlohmann::json request = frame == native::Frame::kMessage ? nlohmann::json::parse(message, nullptr, false) : nlohmann::json();
    Wipe(message);
    message.clear();
    const std::string op = request.is_object() && request.contains("op") && request["op"].is_string() ? request["op"].get<std::string>() : "";
    std::unique_lock<std::mutex> lock(inbox.mutex);
    const bool dialog = inbox.busy && module.DialogShowing();
    if (frame == native::Frame::kEnd || frame == native::Frame::kBroken) {
      inbox.ended = true;
      inbox.broken = frame == native::Frame::kBroken;
      if (inbox.busy) module.CancelDialogs();
      inbox.changed.notify_all();
      return;
    }
    if (op == "pages") {
      const bool counted = request.contains("count") && request["count"].is_number_unsigned();
      if (counted) {
        inbox.pagesOpen = request["count"].get<std::uint64_t>() > 0;
        watch.Watch(inbox.pagesOpen);
        Note(log, "bank pages open: " + std::to_string(request["count"].get<std::uint64_t>()));
      }
      if (counted && !inbox.pagesOpen && dialog) {
        module.CancelDialogs();
        Note(log, "the last bank page went while a dialog showed: the dialog ended as cancelled");
      }
      inbox.changed.notify_all();
      lock.unlock();
      const nlohmann::json id = request.contains("id") ? request["id"] : nlohmann::json(nullptr);
      output.Write(counted ? nlohmann::json{{"id", id}, {"ok", true}, {"value", nullptr}}.dump()
                           : native::PageBridge::Refusal("bad-request", "\"pages\" needs a \"count\""));
      continue;
    }
    if (op == "leave" && dialog && native::PageBridge::PageOf(request) == inbox.busyPage) {
      module.CancelDialogs();
      Note(log, "the page of the dialog left: the dialog ended as cancelled");
    }
    if (op != "leave" && dialog) {
      const bool own = native::PageBridge::PageOf(request) == inbox.busyPage;
      lock.unlock();
      output.Write(native::PageBridge::Busy(request, own));
      native::PageBridge::WipeValues(request);
      Note(log, std::string("a request came while a dialog of ") + (own ? "its own page" : "another page") + " showed: answered busy");
      continue;
    }
    if (inbox.leaving && op != "leave") {
      lock.unlock();
      output.Write(native::PageBridge::SendAgain(request));
      native::PageBridge::WipeValues(request);
      continue;
    }
    inbox.messages.push_back(std::move(request));
    inbox.changed.notify_all();
  }
}

// How often an idle host looks whether its package was upgraded or removed.
constexpr std::chrono::seconds kFilesCheck{2};

}  // namespace

int main(int argc, char** argv) {
  // The PIN passes through this process: no core dump, and no other process of the user may read it.
  prctl(PR_SET_DUMPABLE, 0);
  if (!CallerAllowed(argc, argv)) {
    std::cerr << "corvane-nmhost: called for an extension other than the bank's; refused\n";
    return 1;
  }
  // Frames go to a private copy of standard output, and descriptor 1 then points at standard error:
  // a library's stray line (GLib's or fontconfig's debug output) can never corrupt the frame stream.
  const int frameDescriptor = dup(STDOUT_FILENO);
  if (frameDescriptor < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "corvane-nmhost: cannot set its output aside\n";
    return 1;
  }
  __gnu_cxx::stdio_filebuf<char> frameBuffer(frameDescriptor, std::ios::out);
  std::ostream frames(&frameBuffer);
  // Unbuffered input: a message's bytes (a PIN among them) are read straight into a buffer that is
  // wiped after the message, and linger in no stream buffer.
  std::cin.rdbuf()->pubsetbuf(nullptr, 0);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);

  const std::unique_ptr<FileEventLog> log = FileEventLog::FromSettings("host");
  com::IClassFactory* factory = nullptr;
  std::string error;
  const std::filesystem::path modulePath = std::filesystem::path(ModuleFolder()) / "npcorvane.so";
  if (!com::Succeeded(LoadClassObject(modulePath.string(), identity::kClassId, &factory, &error)))
    std::cerr << "corvane-nmhost: " << error << "\n";
  Note(log.get(), "version " + std::string(settings::kVersion) + " started for " + (argc > 1 ? argv[argc > 2 ? 2 : 1] : "(no caller)") +
                      "; module " + modulePath.string() + (factory != nullptr ? " loaded" : " not loaded: " + error));
  const ModuleControls module(modulePath);
  // Every tab of the browser comes through this one process: each page keeps its own values.
  if (module.keepPagesApart != nullptr) module.keepPagesApart();
  native::PageBridge bridge([factory](const std::string& page) {
    return factory == nullptr ? nullptr : CreateSitedControl(*factory, page);
  });
  Output output(frames);
  if (!output.Write(native::PageBridge::Greeting(module.Version(), NewSession()))) return 1;

  const native::OwnFiles ownFiles({OwnProgram(), modulePath.string(), (modulePath.parent_path() / "libcorvane_gtk.so").string()});
  Inbox inbox;
  // Readers and cards coming and going, for the bank pages, while the extension says some are open.
  native::ReaderWatch watch([&output, &inbox](const std::string& event, const std::string& reader) {
    output.Write(nlohmann::json{{"type", "event"}, {"event", event}, {"reader", reader}}.dump());
    if (event != "card-removed") return;
    const std::lock_guard<std::mutex> hold(inbox.mutex);
    inbox.cardLeft = true;
    inbox.changed.notify_all();
  });
  std::thread reader(ReadMessages, std::ref(inbox), std::ref(output), std::cref(module), std::ref(watch), log.get());
  const std::chrono::seconds grace = Grace();
  for (;;) {
    std::unique_lock<std::mutex> lock(inbox.mutex);
    const auto ready = [&inbox] { return !inbox.messages.empty() || inbox.ended || inbox.cardLeft; };
    const bool holds = bridge.HoldsSession();
    if (inbox.cardLeft) {
      // Between calls only: a pull-and-plug check takes the card out on purpose and has it back by
      // its end. An exclusive connection to a card that is gone would hold the empty reader.
      inbox.cardLeft = false;
      lock.unlock();
      if (module.LetGoOfPulledCard()) Note(log.get(), "the card left its reader: its connection was let go of");
      continue;
    }
    if (!inbox.pagesOpen && holds) {
      // No bank page is left: after the grace, the card and the context go, for other programs.
      if (!inbox.changed.wait_for(lock, grace, [&] { return ready() || inbox.pagesOpen; })) {
        lock.unlock();
        bridge.LetGoOfCard();
        Note(log.get(), "no bank page for " + std::to_string(grace.count()) + " s: the card and the context were let go of");
        continue;
      }
      if (inbox.messages.empty() && !inbox.ended) continue;
    } else {
      // Woken too when the last bank page goes, which the reading thread notes without a message.
      const bool woken = inbox.changed.wait_for(lock, kFilesCheck, [&] { return ready() || (!inbox.pagesOpen && holds); });
      if (!woken || !inbox.messages.empty()) {
        // Between calls only: the call before has finished, the next has not started.
        if (const std::string changed = ownFiles.Changed(); !changed.empty()) {
          inbox.leaving = true;
          for (nlohmann::json& waiting : inbox.messages) {
            output.Write(native::PageBridge::SendAgain(waiting));
            native::PageBridge::WipeValues(waiting);
          }
          inbox.messages.clear();
          Note(log.get(), changed + " was upgraded or removed: this host ends, the next request starts the installed one");
          break;
        }
      }
      if (inbox.messages.empty() && !inbox.ended) continue;
    }
    if (inbox.messages.empty()) break;
    nlohmann::json request = std::move(inbox.messages.front());
    inbox.messages.pop_front();
    inbox.busy = true;
    inbox.busyPage = native::PageBridge::PageOf(request);
    lock.unlock();
    const std::string answer = bridge.Answer(request);
    lock.lock();
    inbox.busy = false;
    // Dialogs cancelled because their page went were this call's: the next page's show again.
    if (!inbox.ended) module.ResumeDialogs();
    const bool ended = inbox.ended;
    lock.unlock();
    if (!ended && !output.Write(answer)) break;
  }
  // The browser has gone: the card is let go of (reset when it took our PIN) and the kept PIN
  // forgotten, before the process ends.
  bridge.LetGoOfCard();
  if (factory != nullptr) factory->Release();
  if (inbox.ended) reader.join();
  else reader.detach();  // our output failed while the input is still open
  if (inbox.broken) std::cerr << "corvane-nmhost: the input ended inside a message\n";
  if (inbox.leaving) {
    // The reading thread answers what still comes until the process has gone: no destructor may
    // run under it.
    std::_Exit(0);
  }
  Note(log.get(), inbox.ended ? (inbox.broken ? "the input ended inside a message: ends" : "the browser closed the input: ends")
                              : "the output failed: ends");
  return inbox.broken ? 1 : 0;
}
