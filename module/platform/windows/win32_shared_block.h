#pragma once

#include <string>

#include "core/shared_block.h"

namespace corvane {

// The block as a named file mapping backed by the paging file, in the session's own namespace and
// open to the user who runs the process only. Each process keeps its view until it ends; Windows
// removes the mapping, and the kept PIN in it, with the last handle. A mapping under the name that
// belongs to another user, or is smaller than the block, is refused for the process's life. A slot is
// copied under a named mutex of the same user, so that processes writing at once never leave a slot
// holding parts of two values; another process holding it longer than a moment makes the access fail
// instead of waiting for it.
class Win32SharedBlock : public SharedBlockStorage {
 public:
  explicit Win32SharedBlock(std::wstring name);
  ~Win32SharedBlock() override;
  Win32SharedBlock(const Win32SharedBlock&) = delete;
  Win32SharedBlock& operator=(const Win32SharedBlock&) = delete;

  bool Read(BlockSlot where, std::uint8_t* into) override;
  bool Write(BlockSlot where, const std::uint8_t* bytes, std::size_t count) override;
  // Opens (or creates) the block if it is not open yet; false when it is not to be had.
  bool Available();

  // The name every process of the system in the user's session shares.
  static std::wstring PerUserName() { return L"FileMap"; }

 private:
  bool Open();
  bool Lock();
  void Unlock();

  std::wstring name_;
  void* mapping_ = nullptr;
  void* mutex_ = nullptr;
  std::uint8_t* view_ = nullptr;
  bool refused_ = false;  // the mapping under our name is not ours to use: never look again
};

}  // namespace corvane
