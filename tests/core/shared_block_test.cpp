#include "core/shared_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/posix_shared_block.h"
#include "tests/support/fakes.h"
#include "tests/support/peer_process.h"

// Every umask call in this program counts: a browser's other threads would create their files under
// whatever mask a call leaves in passing.
std::atomic<int> umaskCalls{0};
extern "C" mode_t umask(mode_t mask) noexcept {
  ++umaskCalls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace corvane::testing {
namespace {

TEST(SharedBlock, SlotsKeepTheLayoutAndNeverSpill) {
  FakeBlockStorage storage;
  storage.bytes.fill(0xEE);
  SharedBlock block(storage);

  block.WriteText(slot::kTokenKey, std::string(80, '7'));  // a 50-byte slot
  EXPECT_EQ(storage.Slot(slot::kTokenKey), std::string(49, '7') + '\0');
  EXPECT_EQ(storage.bytes[slot::kTokenKey.offset + slot::kTokenKey.size], 0xEE) << "the next slot is untouched";
  EXPECT_EQ(block.ReadText(slot::kTokenKey), std::string(49, '7'));

  block.WriteText(slot::kSite, std::string(100, 'S'));  // the last slot ends the block
  EXPECT_EQ(storage.Slot(slot::kSite), std::string(19, 'S') + '\0');

  block.WriteText(slot::kTokenKey, "12");  // shorter: the old tail stays behind the NUL
  EXPECT_EQ(storage.Slot(slot::kTokenKey).substr(0, 4), std::string("12\0" "7", 4));
  EXPECT_EQ(block.ReadText(slot::kTokenKey), "12");
}

TEST(SharedBlock, AValueIsCutOnACharacterBoundary) {
  FakeBlockStorage storage;
  SharedBlock block(storage);
  std::string text = "x";
  for (int i = 0; i < 150; ++i) text += "\xA4\xA4";  // 中 in CP950
  block.WriteText(slot::kOptionData1, text);  // 301 bytes into a 255-byte slot
  EXPECT_EQ(block.ReadText(slot::kOptionData1), text.substr(0, 253)) << "no lone lead byte at the end";
}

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

TEST(SharedBlock, CardHandleIsLittleEndian) {
  FakeBlockStorage storage;
  SharedBlock block(storage);
  block.WriteCardHandle(0x0A0B0C0D);
  EXPECT_EQ(storage.Slot(slot::kCardHandle), "\x0D\x0C\x0B\x0A");
  EXPECT_EQ(block.ReadCardHandle(), 0x0A0B0C0Du);
}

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

bool BlockExists(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

class SharedBlockAcrossProcesses : public ::testing::Test {
 protected:
  void TearDown() override { shm_unlink(name.c_str()); }
  PeerProcess StartPeer() { return PeerProcess({BLOCK_PEER_PATH, name}); }

  std::string name = UniqueBlockName(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SharedBlockAcrossProcesses, AWriteInOneProcessIsSeenByAnother) {
  PeerProcess writer = StartPeer();
  writer.Ask("set tokenKey 654321");
  writer.Ask("set OptionData1 " + std::string(300, 'o'));
  writer.Ask("set ImprtAccnt 0040000123456789");

  PosixSharedBlock reader(name);
  SharedBlock block(reader);
  EXPECT_EQ(block.ReadText(slot::kTokenKey), "654321");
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
  ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, static_cast<off_t>(kSharedBlockSize));
}

TEST_F(SharedBlockAcrossProcesses, ComesOutReadWriteForItsOwnerWithoutTouchingTheUmask) {
  const auto previous = static_cast<mode_t>(syscall(SYS_umask, 0277));  // even the owner's write bit masked
  const int before = umaskCalls;
  PosixSharedBlock storage(name);
  const bool mapped = storage.Map() != nullptr;
  syscall(SYS_umask, previous);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(umaskCalls, before);
  struct stat info {};
  ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "other processes of the user must open it read-write";
}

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

TEST_F(SharedBlockAcrossProcesses, WhatAKilledProcessLeftIsWipedAtTheNextOpen) {
  PeerProcess peer = StartPeer();
  peer.Ask("set tokenKey 777777");
  peer.Kill();
  ASSERT_TRUE(BlockExists(name)) << "a killed process removes nothing";

  PosixSharedBlock next(name);
  EXPECT_EQ(SharedBlock(next).ReadText(slot::kTokenKey), "");
}

TEST_F(SharedBlockAcrossProcesses, RefusesAnObjectSomeoneElseCouldRead) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0644), 0);
  close(fd);
  PosixSharedBlock storage(name);
  EXPECT_EQ(storage.Map(), nullptr);
  ASSERT_EQ(chmod(("/dev/shm" + name).c_str(), 0600), 0);
  EXPECT_EQ(storage.Map(), nullptr) << "the refusal holds for the process's life; it is not looked at again";
}

}  // namespace
}  // namespace corvane::testing
