// Windows' adapters against Windows itself (under Wine here): the shared block as a named file
// mapping, the host's path, the control codes of winscard.dll.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/reader_features.h"
#include "core/shared_block.h"
#include "platform/pcsclite_pcsc.h"
#include "platform/windows/win32_process.h"
#include "platform/windows/win32_shared_block.h"

namespace corvane {
namespace {

// A block of the test's own, apart from the one the module uses.
std::wstring TestBlockName(const char* test) {
  // Putting the process id and the test's name into the name keeps parallel runs and separate
  // tests apart: process 4242 and "share" give FileMap.test.4242.share.
  return L"FileMap.test." + std::to_wstring(GetCurrentProcessId()) + L"." + std::wstring(test, test + strlen(test));
}

// It only opens and closes the mapping by name, so it succeeds only while some handle still keeps
// the named mapping alive.
bool MappingExists(const std::wstring& name) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (mapping == nullptr) return false;
  CloseHandle(mapping);
  return true;
}

// Both holders are in this one process, yet they reach the same memory only through the name,
// which one creates and the other opens.
TEST(Win32SharedBlock, TwoHoldersShareTheSlotsAndTheLastOneTakesTheBlockAway) {
  const std::wstring name = TestBlockName("share");
  {
    Win32SharedBlock first(name), second(name);
    SharedBlock writer(first), reader(second);
    EXPECT_EQ(reader.ReadText(slot::kOptionData1), "");  // zero-filled when it comes into being
    writer.WriteText(slot::kOptionData1, "\xA4\xA4 sealed");
    writer.WriteCardHandle(0x0000012345678901);
    writer.WriteFlag(slot::kSite, true);
    EXPECT_EQ(reader.ReadText(slot::kOptionData1), "\xA4\xA4 sealed");
    EXPECT_EQ(reader.ReadCardHandle(), 0x0000012345678901u);
    EXPECT_TRUE(reader.ReadFlag(slot::kSite));
    EXPECT_TRUE(MappingExists(name));
  }
  // Both holders closed at the brace above; with no handle left, Windows drops the named object
  // and the open fails.
  EXPECT_FALSE(MappingExists(name)) << "the kept PIN would outlive its processes";
}

// Another process (block_peer.exe, beside this program) sees what this one wrote and this one what it
// wrote; the block lives on while this process holds it after the other has ended.
TEST(Win32SharedBlock, AnotherProcessSharesIt) {
  const std::wstring name = TestBlockName("process");
  Win32SharedBlock storage(name);
  SharedBlock block(storage);
  block.WriteText(slot::kOptionData1, "\xA4\xA4 from the first");
  // The peer gets its arguments in the ANSI code page, so it exits 0 only if the wide character
  // comes out as the bytes written above. It writes its third argument for the read below.
  std::wstring command = L"block_peer.exe " + name + L" \"\x4E2D from the first\" \"from the second\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << GetLastError();
  WaitForSingleObject(process.hProcess, 30000);
  // Starting at 99 means a failed query can never read as exit code 0.
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << "2: it read something else; 1: it could not open the block";
  EXPECT_EQ(block.ReadText(slot::kImprtAccnt), "from the second");
}

TEST(Win32SharedBlock, AMappingSmallerThanTheBlockIsRefused) {
  const std::wstring name = TestBlockName("small");
  // These 16 bytes are made under the name before the adapter looks, so it finds an existing
  // mapping too small for its slots.
  HANDLE small = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  ASSERT_NE(small, nullptr);
  Win32SharedBlock storage(name);
  SharedBlock block(storage);
  block.WriteText(slot::kSite, "Y");
  // Once the mapping is refused, the write above was dropped and the flag reads as false.
  EXPECT_FALSE(storage.Available());
  EXPECT_FALSE(block.ReadFlag(slot::kSite));
  CloseHandle(small);
}

TEST(Win32SharedBlock, AnObjectOfAnotherKindUnderTheNameIsRefused) {
  const std::wstring name = TestBlockName("kind");
  // Events and file mappings share one namespace, so with an event holding the name, the adapter
  // can neither create nor open a mapping there.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  Win32SharedBlock storage(name);
  EXPECT_FALSE(storage.Available());
  CloseHandle(event);
  EXPECT_FALSE(storage.Available()) << "refused for the process's life";
}

TEST(Win32SharedBlock, OnlyTheUserMayOpenIt) {
  const std::wstring name = TestBlockName("owner");
  Win32SharedBlock storage(name);
  ASSERT_TRUE(storage.Available());
  HANDLE mapping = OpenFileMappingW(READ_CONTROL, FALSE, name.c_str());
  ASSERT_NE(mapping, nullptr);
  DWORD size = 0;
  // The first call only learns the size the descriptor needs; the second fills a buffer of that
  // size.
  GetKernelObjectSecurity(mapping, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::string descriptor(size, '\0');
  ASSERT_TRUE(GetKernelObjectSecurity(mapping, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size));
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted));
  ASSERT_TRUE(present && acl != nullptr);
  // Exactly one entry, an allow for the token's own user, leaves no other account able to open the
  // block.
  ASSERT_EQ(acl->AceCount, 1);
  ACCESS_ALLOWED_ACE* ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, reinterpret_cast<void**>(&ace)));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  char user[256];
  DWORD userSize = sizeof user;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, userSize, &userSize));
  CloseHandle(token);
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_TRUE(EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
  CloseHandle(mapping);
}

TEST(Win32HostProcess, ThePathIsTheExecutables) {
  Win32HostProcess host;
  const std::string path = host.ExecutablePath();
  // 17 is the length of "windows_tests.exe", and the path must be longer, with a folder before it.
  ASSERT_GT(path.size(), std::string("windows_tests.exe").size());
  EXPECT_EQ(path.substr(path.size() - 17), "windows_tests.exe") << path;
  // A drive letter and colon at the start show the path is absolute.
  EXPECT_EQ(path[1], ':') << path;
}

// The feature request reaches a PIN pad only by Windows' own code: pcsc-lite's means nothing there.
TEST(Winscard, ControlCodesAreWindows) {
  PcscLite winscard;
  // This is Windows' code for the feature request, not pcsc-lite's, as the adapter must give it to
  // winscard.dll.
  EXPECT_EQ(winscard.ControlCode(feature::kGetFeatureRequest), 0x00313520u);
}

}  // namespace
}  // namespace corvane
