// Prints code page 950 as the Windows it runs on converts it, one mapping a line, for make_table.py:
//   D BBBB UUUU   a double-byte code and the character it decodes to (invalid codes refused)
//   S BB UUUU     a single byte at or above 0x80 that decodes on its own
//   E UUUU BB[BB] a character and the bytes it encodes to, without best-fit look-alikes
// Decoding refuses invalid input; an encoding that does not decode back to its character is left out.
#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kBig5 = 950;

bool Decode(const char* bytes, int length, WCHAR* out) {
  return MultiByteToWideChar(kBig5, MB_ERR_INVALID_CHARS, bytes, length, out, 1) == 1;
}

}  // namespace

int main() {
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      WCHAR unit = 0;
      if (Decode(bytes, 2, &unit)) std::printf("D %02X%02X %04X\n", lead, trail, unit);
    }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char bytes[1] = {static_cast<char>(byte)};
    WCHAR unit = 0;
    if (Decode(bytes, 1, &unit)) std::printf("S %02X %04X\n", byte, unit);
  }
  for (int code = 0x80; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const WCHAR unit = static_cast<WCHAR>(code);
    char bytes[4];
    BOOL substituted = FALSE;
    const int length = WideCharToMultiByte(kBig5, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes, nullptr, &substituted);
    WCHAR back = 0;
    if (length < 1 || length > 2 || substituted || !Decode(bytes, length, &back) || back != unit) continue;
    if (length == 1) std::printf("E %04X %02X\n", code, static_cast<unsigned char>(bytes[0]));
    else std::printf("E %04X %02X%02X\n", code, static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]));
  }
  return 0;
}
