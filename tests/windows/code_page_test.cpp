// The module's Big5 is Windows' code page 950: every code and every character, as this Windows
// converts them (without best-fit look-alikes), against the one table both builds are held to.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/text_codec.h"

namespace corvane {
namespace {

constexpr UINT kBig5 = 950;

// What Windows decodes the bytes to, or U+FFFD when it refuses them.
std::u16string WindowsDecodes(const std::string& bytes) {
  wchar_t units[4];
  const int length = MultiByteToWideChar(kBig5, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), units, 4);
  return length == 1 ? std::u16string(1, static_cast<char16_t>(units[0])) : u"\uFFFD";
}

// The bytes Windows encodes the character to when they are its exact form (they decode back to it).
std::optional<std::string> WindowsEncodes(char16_t unit) {
  const wchar_t wide = unit;
  char bytes[4];
  BOOL substituted = FALSE;
  const int length = WideCharToMultiByte(kBig5, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr, &substituted);
  if (length < 1 || substituted) return std::nullopt;
  const std::string encoded(bytes, static_cast<std::size_t>(length));
  if (WindowsDecodes(encoded) != std::u16string(1, unit)) return std::nullopt;  // 0xFF for U+F8F8
  return encoded;
}

TEST(WindowsCodePage, EveryDoubleByteCodeDecodesAsWindowsDecodesIt) {
  int differing = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail > 0x7E && trail < 0xA1) continue;  // no trail bytes: a replacement and the byte, tested below
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string windows = WindowsDecodes(bytes);
      if (AnsiToUtf16(bytes) != windows && ++differing <= 20)
        ADD_FAILURE() << std::hex << lead << trail << ": Windows U+" << static_cast<int>(windows[0]) << ", module U+"
                      << static_cast<int>(AnsiToUtf16(bytes)[0]);
    }
  EXPECT_EQ(differing, 0);
}

TEST(WindowsCodePage, EverySingleByteDecodesAsWindowsDecodesIt) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(AnsiToUtf16(bytes), WindowsDecodes(bytes)) << std::hex << byte;
  }
}

TEST(WindowsCodePage, EveryCharacterEncodesAsWindowsEncodesIt) {
  int differing = 0;
  for (int code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // halves of pairs: no form of their own anywhere
    const auto unit = static_cast<char16_t>(code);
    const std::optional<std::string> windows = WindowsEncodes(unit);
    if (Utf16ToAnsiExact(std::u16string(1, unit)) != windows && ++differing <= 20)
      ADD_FAILURE() << "U+" << std::hex << code << ": Windows " << (windows ? "encodes it" : "has no exact form");
  }
  EXPECT_EQ(differing, 0);
}

// The system's own code page: the one a Taiwanese Windows has, as the tests run it.
TEST(WindowsCodePage, TheTestsRunWithCodePage950) { EXPECT_EQ(GetACP(), kBig5); }

}  // namespace
}  // namespace corvane
