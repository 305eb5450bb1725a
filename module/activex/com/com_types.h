#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A small component layer of our own, in the image of what automation hosts expect: result codes,
// identifiers, length-prefixed UTF-16 strings and variants of the types the control's interface uses.
namespace corvane::com {

using HResult = std::int32_t;

constexpr HResult Code(std::uint32_t value) { return static_cast<HResult>(value); }
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kNotImplemented = Code(0x80004001);
inline constexpr HResult kNoInterface = Code(0x80004002);
inline constexpr HResult kPointer = Code(0x80004003);
inline constexpr HResult kFail = Code(0x80004005);
inline constexpr HResult kOutOfMemory = Code(0x8007000E);
inline constexpr HResult kInvalidArgument = Code(0x80070057);
inline constexpr HResult kNoAggregation = Code(0x80040110);
inline constexpr HResult kClassNotAvailable = Code(0x80040111);
inline constexpr HResult kMemberNotFound = Code(0x80020003);
inline constexpr HResult kTypeMismatch = Code(0x80020005);
inline constexpr HResult kOverflow = Code(0x8002000A);
inline constexpr HResult kUnknownName = Code(0x80020006);
inline constexpr HResult kBadParameterCount = Code(0x8002000E);
inline constexpr HResult kElementNotFound = Code(0x8002802B);

inline bool Succeeded(HResult result) { return result >= 0; }

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  bool operator==(const Guid& other) const;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  std::string Text() const;
  // The same form, braces required, either case.
  static std::optional<Guid> Parse(std::string_view text);
};

// A string as automation passes it: UTF-16 with its byte length stored before the characters, so it
// may hold NUL characters; a null pointer is the empty string.
using Bstr = char16_t*;
Bstr AllocBstr(std::u16string_view text);  // null only when out of memory
void FreeBstr(Bstr text);
std::uint32_t BstrByteLength(const char16_t* text);
std::u16string BstrText(const char16_t* text);

enum class VarType : std::uint16_t { kEmpty = 0, kNull = 1, kI2 = 2, kI4 = 3, kR8 = 5, kBstr = 8, kBool = 11 };

// A flag's two values as automation writes them.
inline constexpr std::int16_t kVariantTrue = -1;
inline constexpr std::int16_t kVariantFalse = 0;

// A tagged value; it owns its string.
struct Variant {
  VarType type = VarType::kEmpty;
  std::int16_t i2 = 0;
  std::int32_t i4 = 0;
  double r8 = 0;
  std::int16_t boolean = kVariantFalse;
  Bstr bstr = nullptr;

  Variant() = default;
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { Clear(); }
  void Clear();
  static void Own(Variant& target, Bstr text);
};

// What Invoke is asked to do.
inline constexpr std::uint16_t kInvokeMethod = 1;
inline constexpr std::uint16_t kInvokePropertyGet = 2;
inline constexpr std::uint16_t kInvokePropertyPut = 4;
// The named argument that carries the value of a property put.
inline constexpr std::int32_t kPropertyPutId = -3;

struct DispParams {
  Variant* arguments = nullptr;  // in reverse order, as automation passes them
  std::uint32_t count = 0;
  const std::int32_t* namedIds = nullptr;
  std::uint32_t namedCount = 0;
};

}  // namespace corvane::com
