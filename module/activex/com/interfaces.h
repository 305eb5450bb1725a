#pragma once

#include <cstdint>
#include <string>

#include "activex/com/com_types.h"

// The interfaces the control and its hosts speak. Each is a table of virtual functions shared by the
// module and the host (both built by this project); an object hands out its interfaces by id.
namespace corvane::com {

struct IUnknown {
  static constexpr Guid kId{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult QueryInterface(const Guid& id, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  static constexpr Guid kId{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult CreateInstance(IUnknown* outer, const Guid& id, void** out) = 0;
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// One entry of a type description: a method, or one direction of a property.
struct FuncDesc {
  std::int32_t memberId = 0;
  std::uint16_t invokeKind = 0;  // kInvokeMethod, kInvokePropertyGet or kInvokePropertyPut
  VarType type = VarType::kEmpty;  // the value's type (a method's ret is a long)
  std::uint32_t slot = 0;          // its place in the dual interface, after the dispatch functions
};

struct ITypeInfo : IUnknown {
  static constexpr Guid kId{0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual std::uint32_t FuncCount() = 0;
  virtual HResult GetFuncDesc(std::uint32_t index, FuncDesc* out) = 0;
  // The member's name and documentation string; id -1 describes the type itself.
  virtual HResult GetDocumentation(std::int32_t memberId, Bstr* name, Bstr* documentation) = 0;

 protected:
  ~ITypeInfo() = default;
};

struct IDispatch : IUnknown {
  static constexpr Guid kId{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult GetTypeInfo(ITypeInfo** out) = 0;
  // Names to ids, ignoring case as automation does; an unknown name gives kUnknownName and id -1.
  virtual HResult GetIDsOfNames(const char16_t* const* names, std::uint32_t count, std::int32_t* ids) = 0;
  virtual HResult Invoke(std::int32_t memberId, std::uint16_t flags, const DispParams& params, Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};

struct IMoniker : IUnknown {
  static constexpr Guid kId{0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult GetDisplayName(Bstr* out) = 0;

 protected:
  ~IMoniker() = default;
};

struct IOleClientSite : IUnknown {
  static constexpr Guid kId{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // The container's moniker; kOk with a null moniker when the container has none.
  virtual HResult GetMoniker(IMoniker** out) = 0;

 protected:
  ~IOleClientSite() = default;
};

struct IOleObject : IUnknown {
  static constexpr Guid kId{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult SetClientSite(IOleClientSite* site) = 0;
  virtual HResult GetClientSite(IOleClientSite** out) = 0;

 protected:
  ~IOleObject() = default;
};

struct IObjectSafety : IUnknown {
  static constexpr Guid kId{0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
  static constexpr std::uint32_t kSafeForUntrustedCaller = 1;
  static constexpr std::uint32_t kSafeForUntrustedData = 2;
  virtual HResult GetInterfaceSafetyOptions(const Guid& id, std::uint32_t* supported, std::uint32_t* enabled) = 0;
  virtual HResult SetInterfaceSafetyOptions(const Guid& id, std::uint32_t mask, std::uint32_t enabled) = 0;

 protected:
  ~IObjectSafety() = default;
};

// Where a container lets the control draw text.
struct DrawTarget {
  virtual int TextWidth(const std::u16string& text) = 0;
  virtual void DrawText(int x, int baseline, const std::u16string& text) = 0;

 protected:
  ~DrawTarget() = default;
};

struct IViewObject : IUnknown {
  static constexpr Guid kId{0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult Draw(int left, int top, int right, int bottom, DrawTarget& target) = 0;

 protected:
  ~IViewObject() = default;
};

}  // namespace corvane::com
