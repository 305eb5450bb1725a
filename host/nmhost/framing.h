#pragma once

#include <cstdint>
#include <string>

#include "page_codes.h"

namespace corvane::native {

// Native messaging's frames: a 32-bit length in the machine's byte order, then that many bytes of
// UTF-8 JSON. A request carrying any value the module takes fits: a text value's characters, each
// escaped by JSON to at most 6 bytes, and a page address.
inline constexpr std::uint32_t kMaxMessageBytes = page_codes::kMaxMessageBytes;

enum class Frame {
  kMessage,   // text holds the message
  kTooLarge,  // the message was longer than kMaxMessageBytes; its bytes were read and dropped
  kEnd,       // the input ended cleanly, between messages
  kBroken,    // the input ended inside a frame, or could not be read
};

// Reads one frame from a descriptor with read(2) straight into text: no stream buffer keeps a copy of
// a message's bytes (a PIN among them). The caller wipes text when it is done with it.
Frame ReadFrame(int descriptor, std::string& text);
// Writes one whole frame with write(2). False when the output failed (the browser went away).
bool WriteFrame(int descriptor, const std::string& text);

}  // namespace corvane::native
