#pragma once

#include <string>

#include "core/shared_block.h"

namespace corvane {

// The block as a POSIX shared-memory object, readable and writable by its owner only. Every process
// that maps it holds a shared lock on it; content left behind by processes that have all gone is
// wiped when the next one opens it, and the last process to leave removes the object. An object under
// the name that is not the user's own, that others may read, or of a size other than the block's, is
// refused for the process's life. A slot is read and written through the descriptor under a lock of
// its bytes, so that processes writing at once never leave a slot holding parts of two values, and an
// object another process shrank is a failed access, never a fault. Another process holding the
// object or a slot longer than a moment makes the access fail instead of waiting for it.
class PosixSharedBlock : public SharedBlockStorage {
 public:
  explicit PosixSharedBlock(std::string name);
  ~PosixSharedBlock() override;
  PosixSharedBlock(const PosixSharedBlock&) = delete;
  PosixSharedBlock& operator=(const PosixSharedBlock&) = delete;

  bool Read(BlockSlot where, std::uint8_t* into) override;
  bool Write(BlockSlot where, const std::uint8_t* bytes, std::size_t count) override;
  // Opens (or creates) the block if it is not open yet; false when it is not to be had.
  bool Available();

  // The name every process of one user shares: "/FileMap" followed by the user id.
  static std::string PerUserName();

 private:
  enum class Outcome { kOpen, kUnavailable, kRefused, kRetry };
  Outcome Open();
  Outcome Fail(Outcome outcome);
  bool StillNamed() const;
  bool LockSlot(BlockSlot where, bool write);
  void UnlockSlot(BlockSlot where);
  bool WholeBlock() const;

  std::string name_;
  int fd_ = -1;
  bool refused_ = false;  // the object under our name is not ours to use: never look again
};

}  // namespace corvane
