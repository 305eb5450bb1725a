#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Each byte as two upper-case hexadecimal characters, high nibble first.
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);

// Card commands are given as hexadecimal text and read leniently: a character up to "9" counts as
// its digit, any other as its code minus 55 ("A" to "F" give 10 to 15), the pair taken modulo 256.
// Only upper-case text is read correctly; every caller produces it.
std::uint8_t HexPairToByte(char high, char low);
std::vector<std::uint8_t> HexToBytes(std::string_view hex, std::size_t count);

}  // namespace corvane
