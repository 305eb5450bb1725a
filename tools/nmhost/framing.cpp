/*
 * Reads and writes native-messaging frames: a 4-byte length copied as it lies in memory, then the
 * body. A reader loop calls ReadFrame until it returns kEnd or kBroken.
 */
#include "tools/nmhost/framing.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace corvane::native {

Frame ReadFrame(std::istream& in, std::string& text) {
  text.clear();
  char header[4];
  in.read(header, sizeof header);
  // No header byte at all is a clean end; one to three bytes mean the stream stopped inside a
  // header.
  if (in.gcount() == 0) return Frame::kEnd;
  if (in.gcount() != sizeof header) return Frame::kBroken;
  std::uint32_t length = 0;
  std::memcpy(&length, header, sizeof length);
  if (length > kMaxMessageBytes) {
    // Dropped in pieces, so an oversized frame costs no memory.
    char sink[4096];
    // A 70000-byte frame is drained as seventeen 4096-byte pieces and one of 368.
    for (std::uint32_t left = length; left > 0;) {
      const std::uint32_t piece = left < sizeof sink ? left : static_cast<std::uint32_t>(sizeof sink);
      in.read(sink, piece);
      if (in.gcount() != static_cast<std::streamsize>(piece)) return Frame::kBroken;
      left -= piece;
    }
    return Frame::kTooLarge;
  }
  text.resize(length);
  in.read(text.data(), length);
  return in.gcount() == static_cast<std::streamsize>(length) ? Frame::kMessage : Frame::kBroken;
}

bool WriteFrame(std::ostream& out, const std::string& text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  char header[4];
  std::memcpy(header, &length, sizeof header);
  out.write(header, sizeof header);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace corvane::native
