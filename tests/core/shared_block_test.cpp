/*
 * The tests check SharedBlock's fixed slot layout over an in-memory storage: values are cut to
 * their slot with a NUL and kept on a CP950 character boundary, flags are exact 'Y', and the card
 * handle has a split layout. They also run the POSIX shared-memory storage across real processes
 * through a peer helper driven by text commands. Those tests cover owner-only mode without umask,
 * removal after the last user exits, wiping of what a killed process left, and refusal of objects
 * with the wrong mode or size. They also check whole values under concurrent writers, and a lock
 * or shrink by another process costing one access rather than hanging or faulting the host.
 */
#include "core/shared_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <vector>

#include "platform/posix_shared_block.h"
#include "tests/support/fakes.h"
#include "tests/support/peer_process.h"

// Every umask call in this program counts: a browser's other threads would create their files under
// whatever mask a call leaves in passing.
std::atomic<int> umaskCalls{0};
// This replaces the C library's umask for the whole test binary so that any call to it is counted.
// It still sets the mask through the raw system call, so behaviour is unchanged.
extern "C" mode_t umask(mode_t mask) noexcept {
  ++umaskCalls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace corvane::testing {
namespace {

// Filling with 0xEE makes any byte written past a slot's end visible.
TEST(SharedBlock, SlotsKeepTheLayoutAndNeverSpill) {
  FakeBlockStorage storage;
  storage.bytes.fill(0xEE);
  SharedBlock block(storage);

  // A slot of size n holds at most n - 1 bytes of text plus a terminating NUL, so 80 characters
  // become 49.
  block.WriteText(slot::kTokenKey, std::string(80, '7'));  // a 50-byte slot
  EXPECT_EQ(storage.Slot(slot::kTokenKey), std::string(49, '7') + '\0');
  EXPECT_EQ(storage.bytes[slot::kTokenKey.offset + slot::kTokenKey.size], 0xEE) << "the next slot is untouched";
  EXPECT_EQ(block.ReadText(slot::kTokenKey), std::string(49, '7'));

  // The last slot ends at the end of the block, so the cut there must also stay inside the
  // storage: 100 bytes become 19 plus NUL.
  block.WriteText(slot::kSite, std::string(100, 'S'));  // the last slot ends the block
  EXPECT_EQ(storage.Slot(slot::kSite), std::string(19, 'S') + '\0');

  // Only the new text and its NUL are written; readers stop at the NUL, so the stale bytes after
  // it are harmless.
  block.WriteText(slot::kTokenKey, "12");  // shorter: the old tail stays behind the NUL
  EXPECT_EQ(storage.Slot(slot::kTokenKey).substr(0, 4), std::string("12\0" "7", 4));
  EXPECT_EQ(block.ReadText(slot::kTokenKey), "12");
}

TEST(SharedBlock, AValueIsCutOnACharacterBoundary) {
  FakeBlockStorage storage;
  SharedBlock block(storage);
  std::string text = "x";
  for (int i = 0; i < 150; ++i) text += "\xA4\xA4";  // 中 in CP950
  // The slot leaves room for 254 bytes. Byte 254 would be the lead half of the 127th pair, so the
  // value is cut to 253 bytes: the x and 126 whole pairs.
  block.WriteText(slot::kOptionData1, text);  // 301 bytes into a 255-byte slot
  EXPECT_EQ(block.ReadText(slot::kOptionData1), text.substr(0, 253)) << "no lone lead byte at the end";
}

// ReadFlag requires the slot text to be exactly "Y"; "Yes" reads as not set, and a false write
// stores "N" followed by NUL.
TEST(SharedBlock, OnlyExactlyYCountsAsSet) {
  FakeBlockStorage storage;
  SharedBlock block(storage);
  block.WriteFlag(slot::kPinPad, true);
  EXPECT_TRUE(block.ReadFlag(slot::kPinPad));
  block.WriteText(slot::kPinPad, "Yes");
  EXPECT_FALSE(block.ReadFlag(slot::kPinPad));
  block.WriteFlag(slot::kPinPad, false);
  EXPECT_EQ(storage.Slot(slot::kPinPad).substr(0, 2), std::string("N\0", 2));
}

// A 64-bit handle whole; its low 32 bits where every process reads them, at offset 4.
TEST(SharedBlock, CardHandleKeepsItsLow32BitsAtOffset4) {
  FakeBlockStorage storage;
  SharedBlock block(storage);
  // The high 32 bits go at offset 0 and the low 32 at offset 4, each little-endian, so a reader of
  // only 32 bits at offset 4 still gets the low half.
  block.WriteCardHandle(0x0102030405060708);
  EXPECT_EQ(storage.Slot(slot::kCardHandle), "\x04\x03\x02\x01\x08\x07\x06\x05");
  EXPECT_EQ(storage.Slot(BlockSlot{4, 4}), "\x08\x07\x06\x05");
  EXPECT_EQ(block.ReadCardHandle(), 0x0102030405060708u);
  // A handle that fits in 32 bits leaves the high half as zeros.
  block.WriteCardHandle(0x0A0B0C0D);
  EXPECT_EQ(storage.Slot(slot::kCardHandle), std::string("\0\0\0\0\x0D\x0C\x0B\x0A", 8));
  EXPECT_EQ(block.ReadCardHandle(), 0x0A0B0C0Du);
}

// Unavailable storage reads as empty text, a zero handle and unset flags, and it drops writes
// without failing.
TEST(SharedBlock, WithoutStorageReadsSeeNothingAndWritesAreLost) {
  FakeBlockStorage storage;
  storage.available = false;
  SharedBlock block(storage);
  block.WriteText(slot::kOptionData1, "lost");
  block.WriteCardHandle(5);
  EXPECT_EQ(block.ReadText(slot::kOptionData1), "");
  EXPECT_EQ(block.ReadCardHandle(), 0u);
  EXPECT_FALSE(block.ReadFlag(slot::kSite));
}

// Opening read-only without O_CREAT tests whether the object exists without creating it.
bool BlockExists(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Each test gets a block name made unique from the test's name, and TearDown unlinks it so a
// failed test leaves nothing for the next. StartPeer launches the helper at BLOCK_PEER_PATH on
// that name; Ask sends it one command line.
class SharedBlockAcrossProcesses : public ::testing::Test {
 protected:
  void TearDown() override { shm_unlink(name.c_str()); }
  PeerProcess StartPeer() { return PeerProcess({BLOCK_PEER_PATH, name}); }

  std::string name = UniqueBlockName(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The peer writes and this process reads, then the reverse, through two separate mappings of one
// object.
TEST_F(SharedBlockAcrossProcesses, AWriteInOneProcessIsSeenByAnother) {
  PeerProcess writer = StartPeer();
  writer.Ask("set tokenKey 654321");
  writer.Ask("set OptionData1 " + std::string(300, 'o'));
  writer.Ask("set ImprtAccnt 0040000123456789");

  PosixSharedBlock reader(name);
  SharedBlock block(reader);
  EXPECT_EQ(block.ReadText(slot::kTokenKey), "654321");
  // 300 characters into the 255-byte slot leave 254.
  EXPECT_EQ(block.ReadText(slot::kOptionData1), std::string(254, 'o')) << "cut to its slot";
  EXPECT_EQ(block.ReadText(slot::kImprtAccnt), "0040000123456789");
  EXPECT_EQ(block.ReadText(slot::kImportChosen), "N");
  EXPECT_EQ(block.ReadText(slot::kCurAccntIndex), "") << "the slot after the cut value is still empty";

  block.WriteText(slot::kTokenKey, "99");  // and back the other way
  PeerProcess second = StartPeer();
  second.Ask("set curAccntIndex 4");
  EXPECT_EQ(block.ReadText(slot::kCurAccntIndex), "4");
  EXPECT_EQ(block.ReadText(slot::kTokenKey), "99");
}

TEST_F(SharedBlockAcrossProcesses, IsReadableByItsOwnerOnly) {
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 1");
  struct stat info {};
  // The name begins with a slash, so appending it to /dev/shm gives the object's file.
  ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, static_cast<off_t>(kSharedBlockSize));
}

TEST_F(SharedBlockAcrossProcesses, ComesOutReadWriteForItsOwnerWithoutTouchingTheUmask) {
  // The mask is set through the raw system call, so the replaced umask does not count this call. A
  // mask of 0277 would leave even the owner without write permission if the block relied on the
  // mask.
  const auto previous = static_cast<mode_t>(syscall(SYS_umask, 0277));  // even the owner's write bit masked
  const int before = umaskCalls;
  PosixSharedBlock storage(name);
  const bool mapped = storage.Available();
  syscall(SYS_umask, previous);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(umaskCalls, before);
  struct stat info {};
  ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "other processes of the user must open it read-write";
}

// The object must outlive the first peer while the second still uses it, and vanish once both have
// exited cleanly.
TEST_F(SharedBlockAcrossProcesses, IsGoneAfterTheLastProcessExits) {
  PeerProcess first = StartPeer();
  PeerProcess second = StartPeer();
  first.Ask("set tokenKey 1234");
  second.Ask("set curAccntIndex 2");
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_TRUE(BlockExists(name)) << "the second process still uses it";
  EXPECT_EQ(second.Finish(), 0);
  EXPECT_FALSE(BlockExists(name));
}

// A killed peer cannot unlink, so the object remains. The next open must treat its contents as
// stale and start empty.
TEST_F(SharedBlockAcrossProcesses, WhatAKilledProcessLeftIsWipedAtTheNextOpen) {
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 777777");
  peer.Kill();
  ASSERT_TRUE(BlockExists(name)) << "a killed process removes nothing";

  PosixSharedBlock next(name);
  EXPECT_EQ(SharedBlock(next).ReadText(slot::kTokenKey), "");
}

// A block created as 0644 by someone else is refused even though its name and size fit. Restoring
// 0600 afterwards does not lift the refusal, because the storage decides once.
TEST_F(SharedBlockAcrossProcesses, RefusesAnObjectSomeoneElseCouldRead) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0644), 0);
  close(fd);
  PosixSharedBlock storage(name);
  EXPECT_FALSE(storage.Available());
  ASSERT_EQ(chmod(("/dev/shm" + name).c_str(), 0600), 0);
  EXPECT_FALSE(storage.Available()) << "the refusal holds for the process's life; it is not looked at again";
}

// Writers in several processes at once while this one reads: every read finds a whole value some
// writer wrote, and no slot spills into its neighbours.
TEST_F(SharedBlockAcrossProcesses, WritersAtOnceNeverLeaveHalfAValue) {
  // Each of the four writers runs a script of 400 rounds. OptionData1 gets 1 + (round*37 + i*11) %
  // 300 copies of 'a' + i, tokenKey gets (i+1)*100000 + round, always six digits (100000 to
  // 400399), and curAccntIndex gets i.
  constexpr int kWriters = 4;
  constexpr int kRounds = 400;
  const auto folder = std::filesystem::temp_directory_path() / ("corvane-writers-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  PosixSharedBlock mine(name);
  ASSERT_TRUE(mine.Available());
  std::vector<FILE*> writers;
  for (int i = 0; i < kWriters; ++i) {
    const auto script = folder / ("writer" + std::to_string(i));
    std::ofstream lines(script);
    for (int round = 0; round < kRounds; ++round) {
      lines << "set OptionData1 " << std::string(1 + (round * 37 + i * 11) % 300, static_cast<char>('a' + i)) << "\n";
      lines << "set tokenKey " << (i + 1) * 100000 + round << "\n";
      lines << "set curAccntIndex " << i << "\n";
    }
    lines.close();
    // Each writer is a peer reading its script on stdin, started with popen so that all four run
    // alongside the reads below.
    writers.push_back(popen((std::string(BLOCK_PEER_PATH) + " " + name + " <" + script.string() + " >/dev/null").c_str(), "r"));
    ASSERT_NE(writers.back(), nullptr);
  }

  SharedBlock block(mine);
  // A value counts as whole if it is empty, or is one of the writers' letters repeated, no longer
  // than the slot allows.
  const auto whole = [](const std::string& text, char first, char last, std::size_t longest) {
    return text.empty() || (text.size() <= longest && text.front() >= first && text.front() <= last &&
                            text.find_first_not_of(text.front()) == std::string::npos);
  };
  const auto check = [&] {
    const std::string option = block.ReadText(slot::kOptionData1);
    EXPECT_TRUE(whole(option, 'a', 'a' + kWriters - 1, 254)) << option;
    const std::string key = block.ReadText(slot::kTokenKey);
    EXPECT_TRUE(key.empty() || (key.size() == 6 && key[0] >= '1' && key[0] < '1' + kWriters)) << key;
    const std::string index = block.ReadText(slot::kCurAccntIndex);
    EXPECT_TRUE(index.empty() || (index.size() == 1 && index[0] >= '0' && index[0] < '0' + kWriters)) << index;
    // The slots on either side of the written ones must stay empty, or some write spilled past its
    // slot.
    EXPECT_EQ(block.ReadText(slot::kNoPullPlug), "") << "the slot after OptionData1";
    EXPECT_EQ(block.ReadText(slot::kLoginRecord2), "") << "the slot before curAccntIndex";
  };
  // The loop stops at the first failure so that one torn read does not flood the output with
  // thousands of repeats.
  for (int read = 0; read < 20000 && !HasFailure(); ++read) check();
  // pclose returns each writer's exit status, which must be 0.
  for (FILE* writer : writers) EXPECT_EQ(pclose(writer), 0);
  check();
  EXPECT_FALSE(block.ReadText(slot::kOptionData1).empty());
  std::filesystem::remove_all(folder);
}

// An object of another size under the block's name is not a block of ours: nothing is written to it.
TEST_F(SharedBlockAcrossProcesses, RefusesAnObjectOfAnotherSize) {
  // A 4096-byte object held by a shared flock looks like a live user's block of the wrong size.
  // The peer's writes, including a PIN, must leave every zero-filled byte as it was.
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  ASSERT_EQ(flock(fd, LOCK_SH), 0) << "held, as by a process using it";
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 123456");
  peer.Ask("set Pin 1234");
  void* view = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(view, MAP_FAILED);
  const auto* bytes = static_cast<const unsigned char*>(view);
  EXPECT_EQ(std::count(bytes, bytes + 4096, 0), 4096) << "nothing was written into it";
  munmap(view, 4096);
  PosixSharedBlock storage(name);
  EXPECT_FALSE(storage.Available());
  close(fd);
}

// Another process of the user that holds part of the block and never lets go (stopped, or hostile)
// costs an access, not the host: each access below must come back, and the process goes on.
int OpenObject(const std::string& name) { return shm_open(name.c_str(), O_RDWR, 0); }

// Reads a slot straight from the object, bypassing SharedBlock, and trims at the first NUL; it
// gives "<short>" when the object is too small to hold the slot.
std::string SlotBytes(int fd, BlockSlot where) {
  std::string bytes(where.size, '\0');
  if (pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(where.offset)) != static_cast<ssize_t>(bytes.size()))
    return "<short>";
  return bytes.substr(0, bytes.find('\0'));
}

// An open-file-description write lock on the token slot alone makes the peer's write fail. It must
// still answer rather than block, and this process reads the held slot as empty.
TEST_F(SharedBlockAcrossProcesses, ASlotHeldByAnotherProcessFailsTheAccessInsteadOfWaiting) {
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 111111");
  const int fd = OpenObject(name);
  ASSERT_GE(fd, 0);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(slot::kTokenKey.offset);
  range.l_len = static_cast<off_t>(slot::kTokenKey.size);
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &range), 0);

  EXPECT_NE(peer.Ask("set tokenKey 222222"), "<no answer>");
  PosixSharedBlock mine(name);
  EXPECT_EQ(SharedBlock(mine).ReadText(slot::kTokenKey), "") << "the held slot reads as absent";
  EXPECT_EQ(SharedBlock(mine).ReadText(slot::kSite), "") << "other slots are still there";
  EXPECT_EQ(SlotBytes(fd, slot::kTokenKey), "111111") << "the write that could not take the slot is lost";

  // Once the lock is released, writes and reads of the slot work again in the same processes.
  range.l_type = F_UNLCK;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &range), 0);
  peer.Ask("set tokenKey 333333");
  EXPECT_EQ(SharedBlock(mine).ReadText(slot::kTokenKey), "333333");
  close(fd);
  EXPECT_EQ(peer.Finish(), 0);
}

// An exclusive flock on the whole object makes the block absent for the peer while the lock lasts;
// the write is lost, not queued.
TEST_F(SharedBlockAcrossProcesses, AnObjectHeldWholeByAnotherProcessIsAbsentForTheMoment) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kSharedBlockSize), 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  PeerProcess peer = StartPeer();
  EXPECT_NE(peer.Ask("set tokenKey 123456"), "<no answer>");
  EXPECT_EQ(SlotBytes(fd, slot::kTokenKey), "");

  ASSERT_EQ(flock(fd, LOCK_UN), 0);
  peer.Ask("set tokenKey 654321");
  EXPECT_EQ(SlotBytes(fd, slot::kTokenKey), "654321") << "the block is used again once it is free";
  close(fd);
  EXPECT_EQ(peer.Finish(), 0);
}

// Truncating the object to zero puts its mapped pages beyond its end. The peer's writes must fail
// without SIGBUS and without growing the object again.
TEST_F(SharedBlockAcrossProcesses, AnObjectShrunkUnderneathIsAFailedAccessNotAFault) {
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 111111");
  const int fd = OpenObject(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 0), 0);

  EXPECT_NE(peer.Ask("set tokenKey 222222"), "<no answer>");
  EXPECT_NE(peer.Ask("set OptionData1 sealed"), "<no answer>");
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  EXPECT_EQ(info.st_size, 0) << "not grown back with holes";
  close(fd);
  EXPECT_EQ(peer.Finish(), 0) << "no SIGBUS";
}

}  // namespace
}  // namespace corvane::testing
