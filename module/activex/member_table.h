#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "activex/com/com_types.h"

namespace corvane {

// One member of the control's interface with every fact of it: the one table that the dispatch
// interface, its type description, the command entry's names, a page's own values, the page API's
// declarations and its documents are made from.
struct Member {
  enum class Kind { kMethod, kProperty };
  // Whose value a property is where pages are kept apart: one page's (what it writes and what its
  // calls produce), or the card session's, shared by every page (the reader, the kept PIN, what the
  // card says about itself). A method runs on its page's values.
  enum class Scope { kPage, kSession };
  // What a method's uiSW12 says of it when its ret is 0: nothing (the module's own work), the card's
  // verdict on its command, or the verdict on the records it read (where "no such record", 6A83,
  // ends a list and is no failure).
  enum class Verdict { kNone, kCard, kRecords };
  std::int32_t id;
  std::string_view name;
  Kind kind;
  bool get;           // a property that can be read
  bool put;           // a property that can be written
  com::VarType type;  // a property's type; a method gives its ret, a long
  Scope scope;
  Verdict verdict;
  // A method's operation: the properties a page writes for it, those it leaves to read, and the
  // refusal details (uiSW12 with ret -1001) it can end with.
  std::vector<std::string_view> inputs;
  std::vector<std::string_view> outputs;
  std::vector<std::int32_t> refusals;
};

// The 135 members in the order of their ids, 1 to 135.
std::span<const Member> Members();
const Member* FindMemberById(std::int32_t id);
// Names compare as automation compares them: ignoring the case of ASCII letters.
const Member* FindMemberByName(std::u16string_view name);

}  // namespace corvane
