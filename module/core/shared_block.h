#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::size_t kSharedBlockSize = 1684;

struct BlockSlot {
  std::size_t offset;
  std::size_t size;
};

// Where the block lives: 1684 bytes, zero-filled when it came into being. Each call reads or writes
// one slot whole, so other processes never see half of a value. When the block can be neither opened
// nor created, or another process keeps the slot longer than a moment, the access fails: reads then
// see zeros and writes are lost, and the process goes on with its own state.
class SharedBlockStorage {
 public:
  virtual ~SharedBlockStorage() = default;
  // Copies the slot's `where.size` bytes into `into`.
  virtual bool Read(BlockSlot where, std::uint8_t* into) = 0;
  // Puts `count` bytes (at most the slot's size) at the start of the slot; the rest stays as it was.
  virtual bool Write(BlockSlot where, const std::uint8_t* bytes, std::size_t count) = 0;
};

// The layout every process of the system agrees on.
namespace slot {
// The card handle: its low 32 bits at offset 4, where every process has always read them; the high
// 32 bits (a handle of 64-bit Windows is 64 bits wide) in the 4 bytes before, unused till then. Both
// little-endian, written as one.
inline constexpr BlockSlot kCardHandle{0, 8};
// The 50 bytes of the kept PIN hold the PIN block and, after it, the card it was verified on (the
// hexadecimal READ BINARY answer), so that it is never presented to another card.
inline constexpr BlockSlot kKeptPin{8, 17};
inline constexpr BlockSlot kKeptPinCard{25, 33};
inline constexpr BlockSlot kReaderName{58, 266};
inline constexpr BlockSlot kPinVerifiedMark{324, 10};
inline constexpr BlockSlot kImprtAccnt{334, 200};
inline constexpr BlockSlot kImportChosen{534, 20};
inline constexpr BlockSlot kTokenKey{554, 50};
inline constexpr BlockSlot kLoginRecord1{604, 255};
inline constexpr BlockSlot kLoginRecord2{859, 255};
inline constexpr BlockSlot kCurAccntIndex{1114, 255};
inline constexpr BlockSlot kOptionData1{1369, 255};
inline constexpr BlockSlot kNoPullPlug{1624, 20};
inline constexpr BlockSlot kPinPad{1644, 20};
inline constexpr BlockSlot kSite{1664, 20};
}  // namespace slot

class SharedBlock {
 public:
  explicit SharedBlock(SharedBlockStorage& storage) : storage_(storage) {}

  // Text slots hold NUL-terminated ANSI strings. A value too long for its slot is cut on a character
  // boundary so that it and its NUL fit; the bytes after the NUL are left as they were.
  std::string ReadText(BlockSlot where) const;
  void WriteText(BlockSlot where, std::string_view ansi);
  // Zeroes the whole slot, so that nothing of a secret stays behind the NUL.
  void Wipe(BlockSlot where);

  // Flag slots hold "Y" or "N"; only exactly "Y" counts as set.
  bool ReadFlag(BlockSlot where) const;
  void WriteFlag(BlockSlot where, bool set);

  std::uint64_t ReadCardHandle() const;
  void WriteCardHandle(std::uint64_t handle);

 private:
  SharedBlockStorage& storage_;
};

}  // namespace corvane
