// The native host's input: frames and JSON of any shape, answered by controls of the core object.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "activex/class_factory.h"
#include "tests/support/card_fixture.h"
#include "host/common/activation.h"
#include "host/nmhost/framing.h"
#include "host/nmhost/page_bridge.h"

using namespace corvane;
using namespace corvane::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CardSession s;
  s.pages.KeepApart();  // as the browser's host runs it
  s.pcsc.Insert(kReader, TwoAccountCard());
  ControlFactory* factory = ControlFactory::Create(s.core, s.pages);
  {
    native::PageBridge bridge([factory](const std::string& page) { return CreateSitedControl(*factory, page); });
    const int in = memfd_create("in", 0);
    const int out = memfd_create("out", 0);
    if (write(in, data, size) != static_cast<ssize_t>(size)) __builtin_trap();
    lseek(in, 0, SEEK_SET);
    std::string message;
    for (int i = 0; i < 64; ++i) {
      const native::Frame frame = native::ReadFrame(in, message);
      if (frame == native::Frame::kEnd || frame == native::Frame::kBroken) break;
      native::WriteFrame(out, frame == native::Frame::kMessage ? bridge.Answer(message) : native::PageBridge::Refusal("too-large", ""));
    }
    close(in);
    close(out);
    // Whatever came in, the answer to a plain message is still a frame of JSON.
    bridge.Answer(std::string(reinterpret_cast<const char*>(data), size));
  }
  factory->Release();
  return 0;
}
