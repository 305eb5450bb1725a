#include "platform/windows/win32_shared_block.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <memory>
#include <vector>

namespace corvane {
namespace {

// Another process holds the mutex only while it copies a few bytes.
constexpr DWORD kLockWaitMs = 100;

// The user this process runs as, or nothing.
std::vector<std::uint8_t> UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::uint8_t> info(size);
  const bool got = size > 0 && GetTokenInformation(token, TokenUser, info.data(), size, &size);
  CloseHandle(token);
  if (!got) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
  const auto* bytes = static_cast<const std::uint8_t*>(sid);
  return std::vector<std::uint8_t>(bytes, bytes + GetLengthSid(sid));
}

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// Owned by the user (not by the Administrators group, an elevated process's default owner), full
// access for the user and nobody else; the DACL is protected from inheritance.
std::unique_ptr<void, LocalFreer> OwnerOnly(const std::vector<std::uint8_t>& sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(const_cast<std::uint8_t*>(sid.data()), &text)) return nullptr;
  const std::wstring user(text);
  const std::wstring sddl = L"O:" + user + L"D:P(A;;GA;;;" + user + L")";
  LocalFree(text);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return std::unique_ptr<void, LocalFreer>(descriptor);
}

// Whether a kernel object we did not create belongs to the user.
bool OwnedBy(HANDLE object, const std::vector<std::uint8_t>& sid) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const bool same = owner != nullptr && EqualSid(owner, const_cast<std::uint8_t*>(sid.data()));
  LocalFree(descriptor);
  return same;
}

}  // namespace

Win32SharedBlock::Win32SharedBlock(std::wstring name) : name_(std::move(name)) {}

Win32SharedBlock::~Win32SharedBlock() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool Win32SharedBlock::Available() {
  if (view_ != nullptr) return true;
  if (refused_) return false;
  return Open();
}

bool Win32SharedBlock::Open() {
  const std::vector<std::uint8_t> sid = UserSid();
  const auto descriptor = sid.empty() ? nullptr : OwnerOnly(sid);
  if (descriptor == nullptr) return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // A new mapping of the paging file is zero-filled, as the block begins.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kSharedBlockSize), name_.c_str());
  if (mapping == nullptr) {
    // Another user's, or an object of another kind under the name: not ours to use.
    refused_ = GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_INVALID_HANDLE;
    return false;
  }
  const std::wstring mutexName = name_ + L".slots";
  HANDLE mutex = CreateMutexW(&attributes, FALSE, mutexName.c_str());
  if (mutex == nullptr || !OwnedBy(mapping, sid) || !OwnedBy(mutex, sid)) {
    refused_ = true;
    CloseHandle(mapping);
    if (mutex != nullptr) CloseHandle(mutex);
    return false;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kSharedBlockSize);
  if (view == nullptr) {  // a mapping smaller than the block
    refused_ = true;
    CloseHandle(mapping);
    CloseHandle(mutex);
    return false;
  }
  mapping_ = mapping;
  mutex_ = mutex;
  view_ = static_cast<std::uint8_t*>(view);
  return true;
}

bool Win32SharedBlock::Lock() {
  const DWORD waited = WaitForSingleObject(mutex_, kLockWaitMs);
  // A process that ended while holding it left at most one slot half written; the slot is written whole again.
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void Win32SharedBlock::Unlock() { ReleaseMutex(mutex_); }

bool Win32SharedBlock::Read(BlockSlot where, std::uint8_t* into) {
  if (where.offset + where.size > kSharedBlockSize || !Available() || !Lock()) return false;
  std::memcpy(into, view_ + where.offset, where.size);
  Unlock();
  return true;
}

bool Win32SharedBlock::Write(BlockSlot where, const std::uint8_t* bytes, std::size_t count) {
  if (count > where.size || where.offset + where.size > kSharedBlockSize || !Available() || !Lock()) return false;
  std::memcpy(view_ + where.offset, bytes, count);
  FlushViewOfFile(view_ + where.offset, count);
  Unlock();
  return true;
}

}  // namespace corvane
