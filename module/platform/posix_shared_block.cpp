#include "platform/posix_shared_block.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>  // shm_open
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace corvane {
namespace {

constexpr int kAttempts = 5;
// Another process holds a lock only while it copies a few bytes: 20 tries 5 ms apart are plenty, and
// a process that keeps it longer (stopped, or not ours to trust) costs this one 0.1 s, not its life.
constexpr int kLockTries = 20;
constexpr useconds_t kLockPauseUs = 5000;

template <typename TryOnce>
bool TryForAMoment(TryOnce tryOnce) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (attempt > 0) usleep(kLockPauseUs);
    if (tryOnce()) return true;
  }
  return false;
}

}  // namespace

PosixSharedBlock::PosixSharedBlock(std::string name) : name_(std::move(name)) {}

std::string PosixSharedBlock::PerUserName() { return "/FileMap" + std::to_string(geteuid()); }

PosixSharedBlock::~PosixSharedBlock() {
  if (fd_ < 0) return;
  // The last one out takes the block, and the kept PIN in it, away.
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && StillNamed()) shm_unlink(name_.c_str());
  close(fd_);
}

bool PosixSharedBlock::Available() {
  for (int attempt = 0; fd_ < 0 && !refused_ && attempt < kAttempts; ++attempt) {
    const Outcome outcome = Open();
    if (outcome == Outcome::kRefused) refused_ = true;
    if (outcome != Outcome::kRetry) break;
  }
  return fd_ >= 0;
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
  const bool shared = TryForAMoment([this] { return flock(fd_, LOCK_SH | LOCK_NB) == 0; });
  if (!shared) return Fail(Outcome::kUnavailable);  // held whole by another process: not now
  if (!StillNamed()) return Fail(Outcome::kRetry);
  if (fstat(fd_, &info) != 0) return Fail(Outcome::kUnavailable);
  // Empty while its first process sets it up; any size but the block's is not a block of ours.
  if (info.st_size != 0 && info.st_size != static_cast<off_t>(kSharedBlockSize)) return Fail(Outcome::kRefused);
  if (info.st_size == 0 && ftruncate(fd_, kSharedBlockSize) != 0) return Fail(Outcome::kUnavailable);
  return Outcome::kOpen;
}

// Byte-range locks of the open file description: apart from the whole-object flock above, and held
// by this process only while it reads or writes one slot.
bool PosixSharedBlock::LockSlot(BlockSlot where, bool write) {
  struct flock range {};
  range.l_type = write ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(where.offset);
  range.l_len = static_cast<off_t>(where.size);
  return TryForAMoment([&] { return fcntl(fd_, F_OFD_SETLK, &range) == 0; });
}

void PosixSharedBlock::UnlockSlot(BlockSlot where) {
  struct flock range {};
  range.l_type = F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(where.offset);
  range.l_len = static_cast<off_t>(where.size);
  fcntl(fd_, F_OFD_SETLK, &range);
}

// A process that shrank the object has broken it: a write would grow it back with holes.
bool PosixSharedBlock::WholeBlock() const {
  struct stat info {};
  return fstat(fd_, &info) == 0 && info.st_size == static_cast<off_t>(kSharedBlockSize);
}

bool PosixSharedBlock::Read(BlockSlot where, std::uint8_t* into) {
  if (!Available() || !LockSlot(where, false)) return false;
  const auto got = pread(fd_, into, where.size, static_cast<off_t>(where.offset));
  UnlockSlot(where);
  return got == static_cast<ssize_t>(where.size);
}

bool PosixSharedBlock::Write(BlockSlot where, const std::uint8_t* bytes, std::size_t count) {
  if (count > where.size || !Available() || !LockSlot(where, true)) return false;
  const bool written =
      WholeBlock() && pwrite(fd_, bytes, count, static_cast<off_t>(where.offset)) == static_cast<ssize_t>(count);
  UnlockSlot(where);
  return written;
}

}  // namespace corvane
