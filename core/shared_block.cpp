/*
 * Reads and writes slots of a shared block through SharedBlockStorage. Each access maps the block
 * first; when mapping fails, it returns an empty value or does nothing. The slot's lock is held
 * only while the bytes are copied. Texts end with a zero inside their slot, a flag is the text "Y"
 * or "N", and the card handle is four bytes, least significant first.
 */
#include "core/shared_block.h"

#include <cstring>

#include "core/text_codec.h"

namespace corvane {
namespace {

// One slot held for the length of one read or write.
class SlotHold {
 public:
  // Locks in the constructor and unlocks in the destructor, so an early return or exception still
  // releases the slot.
  SlotHold(SharedBlockStorage& storage, BlockSlot where, bool write) : storage_(storage), where_(where) {
    storage_.Lock(where, write);
  }
  ~SlotHold() { storage_.Unlock(where_); }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;

 private:
  SharedBlockStorage& storage_;
  BlockSlot where_;
};

}  // namespace

std::string SharedBlock::ReadText(BlockSlot where) const {
  const std::uint8_t* block = storage_.Map();
  if (block == nullptr) return {};
  const SlotHold hold(storage_, where, false);
  const char* text = reinterpret_cast<const char*>(block + where.offset);
  // strnlen stops at the slot size, so a text that fills the slot without a terminator is still
  // read within bounds.
  return std::string(text, strnlen(text, where.size));
}

void SharedBlock::WriteText(BlockSlot where, std::string_view ansi) {
  std::uint8_t* block = storage_.Map();
  if (block == nullptr) return;
  // One byte is kept for the terminator, and the cut falls on a character boundary so no
  // double-byte character is split; cutting before locking keeps the hold to the copy alone.
  const std::string_view cut = CutAnsi(ansi, where.size - 1);
  const SlotHold hold(storage_, where, true);
  std::memcpy(block + where.offset, cut.data(), cut.size());
  block[where.offset + cut.size()] = 0;
}

void SharedBlock::Wipe(BlockSlot where) {
  std::uint8_t* block = storage_.Map();
  if (block == nullptr) return;
  const SlotHold hold(storage_, where, true);
  std::memset(block + where.offset, 0, where.size);
}

bool SharedBlock::ReadFlag(BlockSlot where) const {
  const std::uint8_t* block = storage_.Map();
  if (block == nullptr) return false;
  const SlotHold hold(storage_, where, false);
  // Only exactly "Y" reads as set; "N", an empty slot and "Yes" all read false.
  return block[where.offset] == 'Y' && block[where.offset + 1] == 0;
}

void SharedBlock::WriteFlag(BlockSlot where, bool set) { WriteText(where, set ? "Y" : "N"); }

std::uint32_t SharedBlock::ReadCardHandle() const {
  const std::uint8_t* block = storage_.Map();
  if (block == nullptr) return 0;
  const SlotHold hold(storage_, slot::kCardHandle, false);
  const std::uint8_t* b = block + slot::kCardHandle.offset;
  // For example, bytes 78 56 34 12 give 0x12345678.
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

void SharedBlock::WriteCardHandle(std::uint32_t handle) {
  std::uint8_t* block = storage_.Map();
  if (block == nullptr) return;
  const SlotHold hold(storage_, slot::kCardHandle, true);
  std::uint8_t* b = block + slot::kCardHandle.offset;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(handle >> (8 * i));
}

}  // namespace corvane
