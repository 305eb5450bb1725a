#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace corvane::native {

// Native messaging's frames: a 32-bit length in the machine's byte order, then that many bytes of
// UTF-8 JSON. A request carrying any value the module takes fits: 2500 characters, each escaped by
// JSON to at most 6 bytes, and a page address of 1023.
inline constexpr std::uint32_t kMaxMessageBytes = 64 * 1024;

enum class Frame {
  kMessage,   // text holds the message
  kTooLarge,  // the message was longer than kMaxMessageBytes; its bytes were read and dropped
  kEnd,       // the input ended cleanly, between messages
  kBroken,    // the input ended inside a frame
};

Frame ReadFrame(std::istream& in, std::string& text);
// False when the output failed (the browser went away).
bool WriteFrame(std::ostream& out, const std::string& text);

}  // namespace corvane::native
