#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "activex/com/com_types.h"

namespace corvane {

// One member of the control's interface: the one list that the dispatch interface, its type
// description and the command entry's names are held to.
struct Member {
  enum class Kind { kMethod, kProperty };
  std::int32_t id;
  std::string_view name;
  Kind kind;
  bool get;           // a property that can be read
  bool put;           // a property that can be written
  com::VarType type;  // a property's type; a method gives its ret, a long
};

// The 135 members in the order of their ids, 1 to 135.
std::span<const Member> Members();
const Member* FindMemberById(std::int32_t id);
// Names compare as automation compares them: ignoring the case of ASCII letters.
const Member* FindMemberByName(std::u16string_view name);

}  // namespace corvane
