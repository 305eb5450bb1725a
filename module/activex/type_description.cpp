/*
 * Builds the function table of a dual interface's type information from the member table, then
 * answers queries on it by index and by member id. The constructor walks Members() once and fills
 * functions_. FuncCount and GetFuncDesc read that vector. GetDocumentation looks members up by id
 * through FindMemberById instead. Construction and destruction are paired with ObjectCreated and
 * ObjectGone, so the module's object count covers every live description.
 */
#include "activex/type_description.h"

#include <new>
#include <string>

#include "activex/identity.h"
#include "activex/member_table.h"
#include "activex/module_life.h"

namespace corvane {
namespace {

// The dual interface's own slots come first: the three of IUnknown and the four of IDispatch.
constexpr std::uint32_t kFirstMemberSlot = 7;

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Fills one out-string; false when it could not be allocated.
bool Give(com::Bstr* out, std::string_view text) {
  // A null out-pointer means the caller did not ask for this string, so it counts as success.
  if (out == nullptr) return true;
  *out = com::AllocBstr(Wide(text));
  return *out != nullptr;
}

}  // namespace

// The nothrow form of new yields null on allocation failure instead of throwing out of Create.
TypeDescription* TypeDescription::Create() { return new (std::nothrow) TypeDescription(); }

TypeDescription::TypeDescription() {
  ObjectCreated();
  // Slots are numbered in table order. For example, a method followed by a property with both
  // accessors gets slot 7 for the method, 8 for its get and 9 for its put. A property with only a
  // get takes one slot.
  std::uint32_t slot = kFirstMemberSlot;
  for (const Member& member : Members()) {
    if (member.kind == Member::Kind::kMethod) {
      functions_.push_back({member.id, com::kInvokeMethod, member.type, slot++});
      continue;
    }
    if (member.get) functions_.push_back({member.id, com::kInvokePropertyGet, member.type, slot++});
    if (member.put) functions_.push_back({member.id, com::kInvokePropertyPut, member.type, slot++});
  }
}

TypeDescription::~TypeDescription() { ObjectGone(); }

std::uint32_t TypeDescription::FuncCount() { return static_cast<std::uint32_t>(functions_.size()); }

com::HResult TypeDescription::GetFuncDesc(std::uint32_t index, com::FuncDesc* out) {
  if (out == nullptr) return com::kPointer;
  // The index is unsigned, so only the upper bound needs checking.
  if (index >= functions_.size()) return com::kElementNotFound;
  *out = functions_[index];
  return com::kOk;
}

com::HResult TypeDescription::GetDocumentation(std::int32_t memberId, com::Bstr* name, com::Bstr* documentation) {
  // Both out-strings are nulled first, so every failure path leaves nothing stale for the caller
  // to free.
  if (name != nullptr) *name = nullptr;
  if (documentation != nullptr) *documentation = nullptr;
  std::string memberName, text;
  // Id -1 asks about the interface itself: its name and the class description.
  if (memberId == -1) {
    memberName = identity::kInterfaceName;
    text = identity::kClassDescription;
  } else if (const Member* member = FindMemberById(memberId)) {
    memberName = member->name;
    text = (member->kind == Member::Kind::kMethod ? "method " : "property ") + memberName;
  } else {
    return com::kElementNotFound;
  }
  // Because of the short-circuit, documentation is not attempted when name fails. When name
  // succeeded but documentation did not, the name already allocated is freed before reporting
  // out-of-memory.
  if (Give(name, memberName) && Give(documentation, text)) return com::kOk;
  if (name != nullptr) com::FreeBstr(*name);
  return com::kOutOfMemory;
}

}  // namespace corvane
