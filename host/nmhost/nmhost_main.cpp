// The native messaging host: the browser starts it for the bank's extension and speaks to it over
// standard input and output, for as long as the browser lives. Only frames go to standard output;
// everything else goes to standard error.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string_view>

#include "activex/identity.h"
#include "build_settings.h"
#include "host/common/activation.h"
#include "host/common/install_paths.h"
#include "host/nmhost/host_loop.h"
#include "host/nmhost/module_controls.h"
#include "host/nmhost/own_files.h"
#include "host/nmhost/page_bridge.h"
#include "platform/file_event_log.h"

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

// How long the card stays connected after the last bank page went away: a navigation from one bank
// page to the next must keep it. CORVANE_CARD_GRACE_SECONDS may shorten it (tests).
std::chrono::seconds Grace() {
  const char* chosen = std::getenv("CORVANE_CARD_GRACE_SECONDS");
  const int seconds = chosen != nullptr ? std::atoi(chosen) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

// How long a call may go without an answer from the card or its reader while no window shows: far
// longer than a card command or a PIN pad's entry takes. CORVANE_CALL_BOUND_SECONDS may shorten it
// (tests).
std::chrono::seconds CallBound() {
  const char* chosen = std::getenv("CORVANE_CALL_BOUND_SECONDS");
  const int seconds = chosen != nullptr ? std::atoi(chosen) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 90);
}

// This host process's session: a page that worked with another host is told its session was lost.
std::string NewSession() {
  std::random_device random;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

void Note(EventLog* log, const std::string& line) {
  if (log != nullptr) log->Note(line);
}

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
  const int frames = dup(STDOUT_FILENO);
  if (frames < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "corvane-nmhost: cannot set its output aside\n";
    return 1;
  }

  const std::unique_ptr<FileEventLog> log = FileEventLog::FromSettings("host");
  com::IClassFactory* factory = nullptr;
  std::string error;
  const std::filesystem::path modulePath = std::filesystem::path(ModuleFolder()) / "npcorvane.so";
  if (!com::Succeeded(LoadClassObject(modulePath.string(), identity::kClassId, &factory, &error)))
    std::cerr << "corvane-nmhost: " << error << "\n";
  Note(log.get(), "version " + std::string(settings::kVersion) + " started for " + (argc > 1 ? argv[argc > 2 ? 2 : 1] : "(no caller)") +
                      "; module " + modulePath.string() + (factory != nullptr ? " loaded" : " not loaded: " + error));
  const native::ModuleControls module(modulePath.string());
  // Every tab of the browser comes through this one process: each page keeps its own values.
  module.KeepPagesApart();
  native::PageBridge bridge([factory](const std::string& page) {
    return factory == nullptr ? nullptr : CreateSitedControl(*factory, page);
  });
  const native::OwnFiles ownFiles({OwnProgram(), modulePath.string(), (modulePath.parent_path() / "libcorvane_gtk.so").string()});
  native::HostLoop loop({STDIN_FILENO, frames, Grace(), std::chrono::seconds(2), CallBound()}, bridge, module, ownFiles,
                        log.get());

  using End = native::HostLoop::End;
  const End end = loop.Run(native::PageBridge::Greeting(module.Version(), NewSession()));
  if (factory != nullptr) factory->Release();
  switch (end) {
    case End::kInputClosed:
      Note(log.get(), "the browser closed the input: ends");
      return 0;
    case End::kInputBroken:
      std::cerr << "corvane-nmhost: the input ended inside a message\n";
      Note(log.get(), "the input ended inside a message: ends");
      return 1;
    case End::kOutputFailed:
      Note(log.get(), "the output failed: ends");
      break;
    case End::kFilesChanged:
      break;
  }
  // The reading thread still runs (it answers what still comes until the process has gone): no
  // destructor may run under it.
  std::_Exit(0);
}
