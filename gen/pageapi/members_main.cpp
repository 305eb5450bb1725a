// Prints the module's member table as JSON (a method with its inputs, outputs and refusals), for what is made from it outside C++: the page
// library's declarations and table, and the README's member reference.
#include <iostream>
#include <string_view>

#include "activex/member_table.h"

namespace {

template <typename List>
void PrintList(const char* key, const List& list, bool quoted) {
  std::cout << ", \"" << key << "\": [";
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::cout << (i ? ", " : "");
    if (quoted) std::cout << '"' << list[i] << '"';
    else std::cout << list[i];
  }
  std::cout << "]";
}

std::string_view TypeName(corvane::com::VarType type) {
  switch (type) {
    case corvane::com::VarType::kI4: return "long";
    case corvane::com::VarType::kI2: return "short";
    case corvane::com::VarType::kBstr: return "string";
    default: return "other";
  }
}

}  // namespace

int main() {
  std::cout << "[\n";
  bool first = true;
  for (const corvane::Member& member : corvane::Members()) {
    const bool method = member.kind == corvane::Member::Kind::kMethod;
    std::cout << (first ? "" : ",\n") << "  {\"id\": " << member.id << ", \"name\": \"" << member.name << "\", \"kind\": \""
              << (method ? "method" : "property") << "\", \"get\": " << (member.get ? "true" : "false")
              << ", \"put\": " << (member.put ? "true" : "false") << ", \"type\": \"" << TypeName(member.type)
              << "\", \"scope\": \"" << (member.scope == corvane::Member::Scope::kSession ? "session" : "page") << '"';
    // A method: what the page writes for it, what it leaves to read, the refusals it can end with.
    if (method) {
      const auto verdict = member.verdict;
      std::cout << ", \"verdict\": \""
                << (verdict == corvane::Member::Verdict::kCard ? "card" : verdict == corvane::Member::Verdict::kRecords ? "records" : "none")
                << '"';
    }
    if (method) {
      PrintList("inputs", member.inputs, true);
      PrintList("outputs", member.outputs, true);
      PrintList("refusals", member.refusals, false);
    }
    std::cout << "}";
    first = false;
  }
  std::cout << "\n]\n";
  return 0;
}
