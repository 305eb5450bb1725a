#include "core/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace corvane {
namespace {

constexpr char kAnsi[] = "CP950";
constexpr char kUtf16[] = "UTF-16LE";
constexpr char kUtf8[] = "UTF-8";

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of input; an input unit that cannot be converted is skipped (unitSize bytes) and
  // replaced by `replacement` in the output. When exact, such a unit fails the whole conversion.
  std::optional<std::string> Run(const char* input, std::size_t length, std::size_t unitSize,
                                 std::string_view replacement, bool exact = false) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string result;
    // A fixed window: the output grows with what it holds, never with a guess at the worst case.
    char buffer[4096];
    char* in = const_cast<char*>(input);
    std::size_t inLeft = length;
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(handle_, &in, &inLeft, &out, &outLeft);
      result.append(buffer, sizeof buffer - outLeft);
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      if (exact) return std::nullopt;
      // EILSEQ or EINVAL (a truncated sequence at the end): drop one unit and mark the loss.
      const std::size_t skip = inLeft < unitSize ? inLeft : unitSize;
      in += skip;
      inLeft -= skip;
      result.append(replacement);
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &out, &outLeft);
    result.append(buffer, sizeof buffer - outLeft);
    return result;
  }

 private:
  iconv_t handle_;
};

enum class Direction { kUtf16ToAnsi, kUtf16ToUtf8, kAnsiToUtf16, kUtf8ToUtf16 };

Converter& For(Direction direction) {
  switch (direction) {
    case Direction::kUtf16ToAnsi: {
      thread_local Converter converter(kAnsi, kUtf16);
      return converter;
    }
    case Direction::kUtf16ToUtf8: {
      thread_local Converter converter(kUtf8, kUtf16);
      return converter;
    }
    case Direction::kAnsiToUtf16: {
      thread_local Converter converter(kUtf16, kAnsi);
      return converter;
    }
    default: {
      thread_local Converter converter(kUtf16, kUtf8);
      return converter;
    }
  }
}

constexpr char kUtf16Replacement[] = {'\xFD', '\xFF'};

std::u16string ToU16(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

const char* Bytes(std::u16string_view text) { return reinterpret_cast<const char*>(text.data()); }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return ToU16(*For(Direction::kUtf8ToUtf16).Run(utf8.data(), utf8.size(), 1, {kUtf16Replacement, 2}));
}

std::string Utf16ToUtf8(std::u16string_view text) {
  return *For(Direction::kUtf16ToUtf8).Run(Bytes(text), text.size() * 2, 2, "\xEF\xBF\xBD");
}

std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text) {
  return For(Direction::kUtf16ToUtf8).Run(Bytes(text), text.size() * 2, 2, "", true);
}

std::string Utf16ToAnsi(std::u16string_view text) {
  return *For(Direction::kUtf16ToAnsi).Run(Bytes(text), text.size() * 2, 2, "?");
}

std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text) {
  return For(Direction::kUtf16ToAnsi).Run(Bytes(text), text.size() * 2, 2, "", true);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  return ToU16(*For(Direction::kAnsiToUtf16).Run(ansi.data(), ansi.size(), 1, {kUtf16Replacement, 2}));
}

std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count)
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
  return count;
}

std::string_view CutAnsi(std::string_view ansi, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < ansi.size()) {
    const auto lead = static_cast<unsigned char>(ansi[end]);
    const std::size_t width = (lead >= 0x81 && lead <= 0xFE && end + 1 < ansi.size()) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return ansi.substr(0, end);
}

}  // namespace corvane
