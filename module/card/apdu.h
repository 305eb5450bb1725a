#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The card application and its files.
inline constexpr char kFiscApplicationId[] = "A000000172950001";
namespace card_file {
inline constexpr char kAccounts[] = "1001";
inline constexpr char kImportAccounts[] = "1002";
inline constexpr char kTradeLog[] = "1080";
inline constexpr char kPin[] = "00C2";
}  // namespace card_file

inline constexpr std::int32_t kSwSuccess = 0x9000;
inline constexpr std::uint8_t kKeptPinReference = 0x10;

// A command as the card primitive takes it: every field hexadecimal text, Lc and Le optional.
struct Apdu {
  std::string cla, ins, p1, p2;
  std::optional<std::string> lc;
  std::string data;
  std::optional<std::string> le;

  // A VERIFY or WRITE RECORD carries a PIN block: no command leaves its data behind in memory.
  ~Apdu();

  static Apdu SelectApplication();
  static Apdu SelectFile(std::string_view fileId);
  static Apdu ReadRecord(int recordNumber);
  static Apdu ReadBinary();
  static Apdu Verify(std::uint8_t reference, std::string_view pinBlock);
  static Apdu WriteRecord(std::string_view pinBlock);
  static Apdu TacRequest(std::string_view dataHex, std::size_t length);
};

std::string HexByte(unsigned value);

}  // namespace corvane
