// The module as a browser's process loads it: npcorvane.dll, beside this program, with the five
// exports of its .def file and nothing else; MainFun at work; what is not built yet fails honestly.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/text_codec.h"

namespace corvane {
namespace {

using MainFunction = std::int32_t (*)(char**, std::int32_t, char*, std::uint32_t*);
using ClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
using PlainFunction = HRESULT(STDAPICALLTYPE*)();

class Module : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(module_, nullptr) << "npcorvane.dll did not load: " << GetLastError(); }
  static void TearDownTestSuite() {}
  template <typename Function>
  Function Entry(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  std::string Ask(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    char out[1096] = {};
    std::uint32_t length = sizeof out;
    Entry<MainFunction>("MainFun")(argv.data(), static_cast<std::int32_t>(argv.size()), out, &length);
    return out;
  }
  static inline HMODULE module_ = LoadLibraryW(L"npcorvane.dll");
};

// Read from the DLL's export directory: a PE exports what its .def file lists, never every symbol.
std::set<std::string> ExportedNames(HMODULE module) {
  const auto* base = reinterpret_cast<const std::uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> result;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) result.insert(reinterpret_cast<const char*>(base + names[i]));
  return result;
}

TEST_F(Module, ExportsTheFiveEntriesOnly) {
  EXPECT_EQ(ExportedNames(module_),
            (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer", "MainFun"}));
}

TEST_F(Module, MainFunSetsAndGetsInBig5) {
  EXPECT_EQ(Ask({"get", "versionID"}), "1,0,0,2");
  EXPECT_EQ(Ask({"set", "Remark", "轉帳%20成功"}), "0");
  EXPECT_EQ(Ask({"get", "Remark"}), Utf16ToAnsi(u"轉帳 成功"));
  EXPECT_EQ(Ask({"set", "Remark", "%EE%80%80"}), "0");  // U+E000, a rare character of a name
  EXPECT_EQ(Ask({"get", "Remark"}), "\xFA\x40");
  EXPECT_EQ(Ask({"mth", "ConnectCard", "https://evil.example/?corvane.example"}), "1016");
}

// Until the class object and the registration are built on Windows, they say so: regsvr32 reports
// the failure, and no page gets a control that is not there.
TEST_F(Module, WhatIsNotBuiltYetFails) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(Entry<ClassObjectFunction>("DllGetClassObject")(CLSID_NULL, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Entry<PlainFunction>("DllRegisterServer")(), E_NOTIMPL);
  EXPECT_EQ(Entry<PlainFunction>("DllUnregisterServer")(), E_NOTIMPL);
  EXPECT_EQ(Entry<PlainFunction>("DllCanUnloadNow")(), S_OK);
}

}  // namespace
}  // namespace corvane
