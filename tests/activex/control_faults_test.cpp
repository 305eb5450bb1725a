// Nothing thrown inside the control crosses its interface: an allocation that fails anywhere in a
// call gives a result code. This program fails allocations on demand, so it runs alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "activex/control.h"
#include "tests/support/command_driver.h"  // the core on fakes
#include "host/common/activation.h"

// The address sanitizer keeps operator new for itself: there, only the converters fail.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_SANITIZED 1
#endif
#endif

#ifndef CORVANE_SANITIZED
#define CORVANE_FAILING_ALLOCATIONS 1
// These are the program's own new and delete, both on malloc: GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {

thread_local long allocationsUntilFailure = -1;  // -1: never fail

void* Allocate(std::size_t size) {
  if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace corvane::testing {
namespace {

struct Page {
  explicit Page(CoreOnFakes& s) : control(Ccorvanebank2::Create(s.core, s.pages)) {}
  ~Page() { control->Release(); }
  com::HResult Site(const std::string& address) {
    com::IOleClientSite* site = MakePageSite(address);
    const com::HResult result = control->SetClientSite(site);
    site->Release();
    return result;
  }
  com::HResult PutText(const std::u16string& name, const std::u16string& value) {
    const char16_t* names[] = {name.c_str()};
    std::int32_t id = -1;
    control->GetIDsOfNames(names, 1, &id);
    com::Variant argument, result;
    com::Variant::Own(argument, com::AllocBstr(value));
    com::DispParams params;
    params.arguments = &argument;
    params.count = 1;
    return control->Invoke(id, com::kInvokePropertyPut, params, &result);
  }
  Ccorvanebank2* control;
};

#ifdef CORVANE_FAILING_ALLOCATIONS
// The n-th allocation of a put or of setting the site fails, for every n the call makes.
TEST(ControlFaults, AnAllocationFailureAnywhereIsOutOfMemory) {
  CoreSession session;
  Page page(session);
  ASSERT_EQ(page.Site("https://ebank.corvane.example/"), com::kOk);
  const std::u16string name = u"Remark", value = u"轉帳 for the bank's records, long enough to be on the heap";
  int failures = 0;
  for (long n = 0; n < 400; ++n) {
    allocationsUntilFailure = n;
    const com::HResult put = page.PutText(name, value);
    const com::HResult site = page.Site("https://ebank.corvane.example/transfer");
    allocationsUntilFailure = -1;
    EXPECT_TRUE(put == com::kOk || put == com::kOutOfMemory) << n << ": " << put;
    EXPECT_TRUE(site == com::kOk || site == com::kOutOfMemory) << n << ": " << site;
    failures += (put == com::kOutOfMemory) + (site == com::kOutOfMemory);
  }
  EXPECT_GT(failures, 10) << "the failures reached the control";
  EXPECT_EQ(page.PutText(name, u"after"), com::kOk);
}
#endif

}  // namespace
}  // namespace corvane::testing
