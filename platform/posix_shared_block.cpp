#include "platform/posix_shared_block.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace corvane {
namespace {

constexpr int kAttempts = 5;

}  // namespace

PosixSharedBlock::PosixSharedBlock(std::string name) : name_(std::move(name)) {}

std::string PosixSharedBlock::PerUserName() { return "/FileMap" + std::to_string(geteuid()); }

PosixSharedBlock::~PosixSharedBlock() {
  if (view_ != nullptr) munmap(view_, kSharedBlockSize);
  if (fd_ < 0) return;
  // The last one out takes the block, and the kept PIN in it, away.
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && StillNamed()) shm_unlink(name_.c_str());
  close(fd_);
}

std::uint8_t* PosixSharedBlock::Map() {
  for (int attempt = 0; view_ == nullptr && !refused_ && attempt < kAttempts; ++attempt) {
    const Outcome outcome = Open();
    if (outcome == Outcome::kRefused) refused_ = true;
    if (outcome != Outcome::kRetry) break;
  }
  return view_;
}

// Does our descriptor still belong to the object under our name? A departing process may have
// removed the name between our open and our lock.
bool PosixSharedBlock::StillNamed() const {
  const int named = shm_open(name_.c_str(), O_RDWR, 0);
  if (named < 0) return false;
  struct stat ours {}, theirs {};
  const bool same = fstat(fd_, &ours) == 0 && fstat(named, &theirs) == 0 && ours.st_ino == theirs.st_ino &&
                    ours.st_dev == theirs.st_dev;
  close(named);
  return same;
}

PosixSharedBlock::Outcome PosixSharedBlock::Fail(Outcome outcome) {
  close(fd_);
  fd_ = -1;
  return outcome;
}

PosixSharedBlock::Outcome PosixSharedBlock::Open() {
  // The process umask can only take bits away from 0600; the owner's own bits are put back on the
  // descriptor, never through umask, which would change it for every thread of the browser.
  fd_ = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return Outcome::kUnavailable;

  struct stat info {};
  const bool ours = fstat(fd_, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
  if (!ours) return Fail(Outcome::kRefused);  // someone else's object under our name: no PIN goes there
  if ((info.st_mode & 0777) != 0600 && fchmod(fd_, 0600) != 0) return Fail(Outcome::kUnavailable);

  // Nobody holds the block: whatever is in it was left by processes that have ended.
  const bool alone = flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (alone && ftruncate(fd_, 0) != 0) return Fail(Outcome::kUnavailable);
  if (flock(fd_, LOCK_SH) != 0 || !StillNamed()) return Fail(Outcome::kRetry);
  if (fstat(fd_, &info) != 0) return Fail(Outcome::kUnavailable);
  // Empty while its first process sets it up; any size but the block's is not a block of ours.
  if (info.st_size != 0 && info.st_size != static_cast<off_t>(kSharedBlockSize)) return Fail(Outcome::kRefused);
  if (info.st_size == 0 && ftruncate(fd_, kSharedBlockSize) != 0) return Fail(Outcome::kUnavailable);

  void* view = mmap(nullptr, kSharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return Fail(Outcome::kUnavailable);
  view_ = static_cast<std::uint8_t*>(view);
  return Outcome::kMapped;
}

// Byte-range locks of the open file description: apart from the whole-object flock above, and held
// by this process only while it reads or writes one slot.
void PosixSharedBlock::Lock(BlockSlot where, bool write) {
  if (fd_ < 0) return;
  struct flock range {};
  range.l_type = write ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(where.offset);
  range.l_len = static_cast<off_t>(where.size);
  while (fcntl(fd_, F_OFD_SETLKW, &range) != 0 && errno == EINTR) {
  }
}

void PosixSharedBlock::Unlock(BlockSlot where) {
  if (fd_ < 0) return;
  struct flock range {};
  range.l_type = F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(where.offset);
  range.l_len = static_cast<off_t>(where.size);
  fcntl(fd_, F_OFD_SETLK, &range);
}

}  // namespace corvane
