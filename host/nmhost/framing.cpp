/*
 * Moves native-messaging frames over raw descriptors. ReadFrame reads a four-byte length in the
 * machine's order, then the body, both through ReadFully; WriteFrame sends length and body as one
 * buffer. Both retry calls that a signal cut short.
 */
#include "host/nmhost/framing.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstring>

namespace corvane::native {
namespace {

// Reads exactly size bytes unless the input ends or fails first; how many were read.
std::size_t ReadFully(int descriptor, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(descriptor, into + done, size - done);
    // A read cut short by a signal is retried; end of input (0) or another error stops with what
    // was read so far.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

Frame ReadFrame(int descriptor, std::string& text) {
  text.clear();
  char header[4];
  const std::size_t got = ReadFully(descriptor, header, sizeof header);
  // Zero header bytes means the input ended between frames; one to three means it ended inside
  // one.
  if (got == 0) return Frame::kEnd;
  if (got != sizeof header) return Frame::kBroken;
  std::uint32_t length = 0;
  std::memcpy(&length, header, sizeof length);
  if (length > kMaxMessageBytes) {
    // Dropped in pieces, so an oversized frame costs no memory.
    char sink[4096];
    for (std::uint32_t left = length; left > 0;) {
      // Drained in pieces of up to 4096 bytes: a length of 10000 reads 4096, 4096 and 1808, and
      // any short read ends it as broken.
      const std::uint32_t piece = left < sizeof sink ? left : static_cast<std::uint32_t>(sizeof sink);
      if (ReadFully(descriptor, sink, piece) != piece) return Frame::kBroken;
      left -= piece;
    }
    explicit_bzero(sink, sizeof sink);
    return Frame::kTooLarge;
  }
  // The text is sized first and filled in place, so the message passes through no other buffer.
  text.resize(length);
  return ReadFully(descriptor, text.data(), length) == length ? Frame::kMessage : Frame::kBroken;
}

bool WriteFrame(int descriptor, const std::string& text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  std::string frame(sizeof length, '\0');
  std::memcpy(frame.data(), &length, sizeof length);
  frame += text;
  for (std::size_t done = 0; done < frame.size();) {
    const ssize_t put = write(descriptor, frame.data() + done, frame.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes, or an error other than a signal, ends the frame as failed, with part
    // of it possibly already sent.
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace corvane::native
