// The native messaging host: the browser starts it for the bank's extension and speaks to it over
// standard input and output. Only frames go to standard output; everything else goes to standard error.
#include <ext/stdio_filebuf.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "activex/identity.h"
#include "build_settings.h"
#include "tools/activation/activation.h"
#include "tools/nmhost/framing.h"
#include "tools/nmhost/page_bridge.h"

namespace {

using namespace corvane;

// The module lies beside the host, where the install puts both.
std::filesystem::path ModuleBesideUs() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "npcorvane.so";
  self[length] = '\0';
  return std::filesystem::path(self).parent_path() / "npcorvane.so";
}

// The browser names the caller: Chromium passes its origin, Firefox the host manifest's path and the
// extension's id. Only the bank's extension is served; run by hand, without either, the host serves.
bool CallerAllowed(int argc, char** argv) {
  const std::string chromium = std::string("chrome-extension://") + settings::kExtensionChromiumId + "/";
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).rfind("chrome-extension://", 0) == 0) return argv[i] == chromium;
  return argc < 3 || argv[2] == std::string_view(settings::kExtensionGeckoId);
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
  const int frameDescriptor = dup(STDOUT_FILENO);
  if (frameDescriptor < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "corvane-nmhost: cannot set its output aside\n";
    return 1;
  }
  __gnu_cxx::stdio_filebuf<char> frameBuffer(frameDescriptor, std::ios::out);
  std::ostream frames(&frameBuffer);
  // Unbuffered input: a message's bytes (a PIN among them) are read straight into the one buffer
  // that is wiped after each message, and linger in no stream buffer.
  std::cin.rdbuf()->pubsetbuf(nullptr, 0);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  com::IClassFactory* factory = nullptr;
  std::string error;
  if (!com::Succeeded(LoadClassObject(ModuleBesideUs().string(), identity::kClassId, &factory, &error)))
    std::cerr << "corvane-nmhost: " << error << "\n";
  native::PageBridge bridge([factory](const std::string& page) {
    return factory == nullptr ? nullptr : CreateSitedControl(*factory, page);
  });
  if (!native::WriteFrame(frames, native::PageBridge::Greeting())) return 1;
  std::string message;
  for (;;) {
    explicit_bzero(message.data(), message.size());
    std::string answer;
    switch (native::ReadFrame(std::cin, message)) {
      case native::Frame::kEnd:
        return 0;
      case native::Frame::kBroken:
        std::cerr << "corvane-nmhost: the input ended inside a message\n";
        return 1;
      case native::Frame::kTooLarge:
        answer = native::PageBridge::Refusal("too-large", "a message may hold at most 64 KiB");
        break;
      case native::Frame::kMessage:
        answer = bridge.Answer(message);
        break;
    }
    if (!native::WriteFrame(frames, answer)) return 1;
  }
}
