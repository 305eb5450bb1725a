/*
 * Implements the control a page talks to. Hosts reach it through dispatch: names map to member
 * ids, and Invoke runs methods, property gets and property puts against the shared core under its
 * call lock, with values changed to each member's type. SetClientSite reads the container's
 * moniker name into pageAddress_, and each later member call checks that address with
 * PageSiteAllowed. Where the keeper keeps pages apart, the first Invoke creates this control's
 * Page and each Invoke enters it. Reference counting, safety options and drawing a fixed text make
 * up the other interfaces.
 */
#include "activex/control.h"

#include <mutex>
#include <new>
#include <optional>

#include "activex/com/coercion.h"
#include "activex/com/counted.h"
#include "activex/com/guarded.h"
#include "activex/identity.h"
#include "activex/member_table.h"
#include "activex/method_table.h"
#include "activex/module_life.h"
#include "activex/property_table.h"
#include "activex/type_description.h"
#include "card/reader_connection.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "core/site_check.h"
#include "core/text_codec.h"

namespace corvane {
namespace {

// An address of this many ANSI bytes or more is refused.
constexpr std::size_t kPageAddressField = 1024;
constexpr std::uint32_t kSafetyOptions =
    com::IObjectSafety::kSafeForUntrustedCaller | com::IObjectSafety::kSafeForUntrustedData;

// Both the generic dispatch id and the control's own dual interface id give the same IDispatch
// pointer.
bool IsDispatchId(const com::Guid& id) { return id == com::IDispatch::kId || id == identity::kInterfaceId; }

// The value changed to the member's type first, as automation does for a dual interface.
com::HResult PutValue(lib& core, const Member& member, const Property& property, const com::Variant& value) {
  // For a text member, takesText, when present, can reject the changed text with kOverflow before
  // anything is written.
  if (member.type == com::VarType::kBstr) {
    std::u16string text;
    const com::HResult changed = com::ChangeToText(value, text);
    if (!com::Succeeded(changed)) return changed;
    if (property.takesText && !property.takesText(core, text)) return com::kOverflow;
    property.writeText(core, text);
    return changed;
  }
  // ChangeToInteger is given the member's type; when it fails, nothing is written and its code is
  // returned.
  std::int32_t number = 0;
  const com::HResult changed = com::ChangeToInteger(value, member.type, number);
  if (com::Succeeded(changed)) property.writeInteger(core, number);
  return changed;
}

// A refused page reads as empty text or 0 without calling the property's reader. Missing or empty
// text is returned as a null string, which automation reads as empty.
com::HResult GetValue(lib& core, const Member& member, const Property& property, bool allowed, com::Variant& result) {
  result.Clear();
  if (member.type == com::VarType::kBstr) {
    const auto text = allowed ? property.readText(core) : std::nullopt;
    if (!text || text->empty()) {
      com::Variant::Own(result, nullptr);
      return com::kOk;
    }
    com::Bstr copy = com::AllocBstr(*text);
    if (copy == nullptr) return com::kOutOfMemory;
    com::Variant::Own(result, copy);
    return com::kOk;
  }
  const std::int32_t value = allowed ? property.readInteger(core) : 0;
  result.type = member.type;
  // Two-byte members keep only the low 16 bits of the value read: 70000 reads as 4464.
  if (member.type == com::VarType::kI2) {
    result.i2 = static_cast<std::int16_t>(value);
  } else {
    result.i4 = value;
  }
  return com::kOk;
}

}  // namespace

// Gives null rather than throwing when memory runs out, because nothing thrown may cross the
// interface.
Ccorvanebank2* Ccorvanebank2::Create(lib& core, PageKeeper& pages) { return new (std::nothrow) Ccorvanebank2(core, pages); }

// ObjectCreated here is paired with ObjectGone at the end of the destructor.
Ccorvanebank2::Ccorvanebank2(lib& core, PageKeeper& pages) : core_(core), pages_(pages) { ObjectCreated(); }

Ccorvanebank2::~Ccorvanebank2() {
  // The page's values are released under the same lock that InvokeMember holds while it uses them.
  if (page_ != nullptr) {
    const std::lock_guard<std::recursive_mutex> oneAtATime(core_.calls);
    page_.reset();
  }
  // Gives back the site reference taken in TakeClientSite.
  if (site_ != nullptr) site_->Release();
  ObjectGone();
}

// Each accepted id is cast to its own base and adds one reference. IUnknown is handed out through
// the IDispatch base, so it is the same pointer every time.
com::HResult Ccorvanebank2::QueryInterface(const com::Guid& id, void** out) {
  if (out == nullptr) return com::kPointer;
  *out = nullptr;
  if (id == com::IUnknown::kId || IsDispatchId(id)) {
    *out = static_cast<com::IDispatch*>(this);
  } else if (id == com::IOleObject::kId) {
    *out = static_cast<com::IOleObject*>(this);
  } else if (id == com::IObjectSafety::kId) {
    *out = static_cast<com::IObjectSafety*>(this);
  } else if (id == com::IViewObject::kId) {
    *out = static_cast<com::IViewObject*>(this);
  } else {
    return com::kNoInterface;
  }
  AddRef();
  return com::kOk;
}

std::uint32_t Ccorvanebank2::AddRef() { return ++references_; }

// left is taken from the decrement itself, so the deleting call is the one that brought the count
// to zero.
std::uint32_t Ccorvanebank2::Release() {
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

// A new description is created on each call; a null result from Create becomes kOutOfMemory.
com::HResult Ccorvanebank2::GetTypeInfo(com::ITypeInfo** out) {
  if (out == nullptr) return com::kPointer;
  *out = nullptr;
  return com::Guarded([out] {
    *out = TypeDescription::Create();
    return *out == nullptr ? com::kOutOfMemory : com::kOk;
  });
}

com::HResult Ccorvanebank2::GetIDsOfNames(const char16_t* const* names, std::uint32_t count, std::int32_t* ids) {
  return com::Guarded([&] { return NamesToIds(names, count, ids); });
}

// Only names[0] is looked up. Each further name gets -1 and turns the whole result into
// kUnknownName, while the member's id is still filled in: {"Foo", "x"} for a known Foo gives
// {Foo's id, -1} and kUnknownName.
com::HResult Ccorvanebank2::NamesToIds(const char16_t* const* names, std::uint32_t count, std::int32_t* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return com::kInvalidArgument;
  // Only the member's own name can be asked for: a member has no named arguments.
  com::HResult result = com::kOk;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Member* member = i == 0 && names[0] != nullptr ? FindMemberByName(names[0]) : nullptr;
    ids[i] = member != nullptr ? member->id : -1;
    if (member == nullptr) result = com::kUnknownName;
  }
  return result;
}

com::HResult Ccorvanebank2::Invoke(std::int32_t memberId, std::uint16_t flags, const com::DispParams& params,
                                   com::Variant* result) {
  return com::Guarded([&] { return InvokeMember(memberId, flags, params, result); });
}

com::HResult Ccorvanebank2::InvokeMember(std::int32_t memberId, std::uint16_t flags, const com::DispParams& params,
                                         com::Variant* result) {
  // One caller at a time, with the command entry's callers too.
  const std::lock_guard<std::recursive_mutex> oneAtATime(core_.calls);
  const Member* member = FindMemberById(memberId);
  if (member == nullptr) return com::kMemberNotFound;
  // Enter runs before the argument checks below, so it happens even for a call that then fails.
  if (pages_.Apart()) {
    if (page_ == nullptr) page_ = std::make_unique<PageKeeper::Page>(pages_);
    page_->Enter();
  }
  if (params.count != 0 && params.arguments == nullptr) return com::kInvalidArgument;
  const bool allowed = PageAllowed();
  if (member->kind == Member::Kind::kMethod) {
    // A method also answers a property get, so reading it as a value still runs it; a put alone is
    // refused.
    if ((flags & (com::kInvokeMethod | com::kInvokePropertyGet)) == 0) return com::kMemberNotFound;
    if (params.count != 0) return com::kBadParameterCount;
    std::int32_t ret = 0;
    // ConnectCard does its own site check. Other methods of a refused page answer kSiteRefused
    // without running, yet every method's ret is noted.
    if (member->name == "ConnectCard") {
      ret = ConnectCardFromPage();
    } else if (!allowed) {
      ret = kSiteRefused;
    } else {
      // FindMethod's result is called directly, so each method member in the member table needs an
      // entry in the method table.
      FindMethod(member->name)(core_, ret);
    }
    NoteMethod(core_, member->name, ret);
    if (result != nullptr) {
      result->Clear();
      result->type = com::VarType::kI4;
      result->i4 = ret;
    }
    return com::kOk;
  }
  const Property* property = FindProperty(member->name);
  if (property == nullptr) return com::kMemberNotFound;
  // Put is tested before get, so flags with both bits take the put path. A refused page's put
  // reports kOk without writing anything.
  if ((flags & com::kInvokePropertyPut) != 0) {
    if (!member->put) return com::kMemberNotFound;
    if (params.count != 1) return com::kBadParameterCount;
    if (!allowed) return com::kOk;
    return PutValue(core_, *member, *property, params.arguments[0]);
  }
  if ((flags & com::kInvokePropertyGet) == 0 || !member->get) return com::kMemberNotFound;
  if (params.count != 0) return com::kBadParameterCount;
  if (result == nullptr) return com::kPointer;
  // versionID can be read by any page; every other read from a refused page gives empty text or 0.
  return GetValue(core_, *member, *property, allowed || member->name == "versionID", *result);
}

std::int32_t Ccorvanebank2::ConnectCardFromPage() {
  // A refused page does nothing, not even to the shared site decision: another page's session stays.
  if (!PageAllowed()) return kSiteRefused;
  std::int32_t ret = ConnectCard(core_);
  // Only an allowed page reaches this line, so the decision recorded is always true, whatever
  // ConnectCard returned.
  RecordSiteDecision(core_, true);
  return ret;
}

// A refused address fails here before PageSiteAllowed runs; its pageAddress_ is empty anyway.
bool Ccorvanebank2::PageAllowed() const { return !addressRefused_ && PageSiteAllowed(pageAddress_); }

com::HResult Ccorvanebank2::SetClientSite(com::IOleClientSite* site) {
  return com::Guarded([&] { return TakeClientSite(site); });
}

// A site whose GetMoniker fails or gives no moniker is still taken, and the earlier address stays.
// A null site releases the old one without touching the address.
com::HResult Ccorvanebank2::TakeClientSite(com::IOleClientSite* site) {
  if (site != nullptr) {
    com::IMoniker* moniker = nullptr;
    if (com::Succeeded(site->GetMoniker(&moniker)) && moniker != nullptr) {
      const com::Held<com::IMoniker> held(moniker);
      com::HeldBstr name;
      // A container that cannot name its page leaves the control without a site.
      if (!com::Succeeded(moniker->GetDisplayName(name.Out()))) return com::kOk;
      TakePageAddress(com::BstrText(name.Get()));
    }
    // The new site is AddRef'ed before the old one is released, so passing the same site again
    // cannot free it in between.
    site->AddRef();
  }
  if (site_ != nullptr) site_->Release();
  site_ = site;
  return com::kOk;
}

// The host is read from the address exactly as the container gave it: a character without an ANSI
// form would become "?", which ends the host, and a multi-byte ANSI character can hold "\\" or "@".
// An address that has no exact ANSI form, or does not fit the 1024-byte field, is no site at all.
void Ccorvanebank2::TakePageAddress(const std::u16string& wide) {
  // The ANSI form only decides refusal; the UTF-8 form is what gets stored. A 1023-byte ANSI
  // address is kept, while a 1024-byte one is refused and stored as empty. With no exact UTF-8
  // form the address is stored empty but is not refused.
  const std::optional<std::string> ansi = Utf16ToAnsiExact(wide);
  const std::optional<std::string> utf8 = ansi ? Utf16ToUtf8Exact(wide) : std::nullopt;
  addressRefused_ = !ansi || ansi->size() >= kPageAddressField;
  pageAddress_ = addressRefused_ || !utf8 ? std::string() : *utf8;
  // The page is noted for every new address, whether refused or not.
  NotePage(core_, pageAddress_, PageAllowed());
}

// The caller gets its own reference, or null when there is no site.
com::HResult Ccorvanebank2::GetClientSite(com::IOleClientSite** out) {
  if (out == nullptr) return com::kPointer;
  *out = site_;
  if (site_ != nullptr) site_->AddRef();
  return com::kOk;
}

// Any id that QueryInterface accepts is accepted here; the reference that query adds is given
// straight back.
com::HResult Ccorvanebank2::GetInterfaceSafetyOptions(const com::Guid& id, std::uint32_t* supported,
                                                      std::uint32_t* enabled) {
  if (supported == nullptr || enabled == nullptr) return com::kPointer;
  void* known = nullptr;
  if (!com::Succeeded(QueryInterface(id, &known))) {
    *supported = *enabled = 0;
    return com::kNoInterface;
  }
  Release();
  *supported = kSafetyOptions;
  *enabled = safety_;
  return com::kOk;
}

com::HResult Ccorvanebank2::SetInterfaceSafetyOptions(const com::Guid& id, std::uint32_t mask, std::uint32_t enabled) {
  void* known = nullptr;
  if (!com::Succeeded(QueryInterface(id, &known))) return com::kNoInterface;
  Release();
  // Any bit outside the two safety options fails the whole call. Only the bits in mask change:
  // safety_ 1 with mask 2 and enabled 2 becomes 3.
  if ((mask & ~kSafetyOptions) != 0) return com::kFail;
  safety_ = (safety_ & ~mask) | (enabled & mask);
  return com::kOk;
}

// Centres the fixed text across the rectangle with its baseline at the vertical middle: left 0,
// right 200 and a width of 60 start it at x 70.
com::HResult Ccorvanebank2::Draw(int left, int top, int right, int bottom, com::DrawTarget& target) {
  return com::Guarded([&] {
    static const std::u16string kText = u"ATL 8.0";
    target.DrawText((left + right) / 2 - target.TextWidth(kText) / 2, (top + bottom) / 2, kText);
    return com::kOk;
  });
}

}  // namespace corvane
