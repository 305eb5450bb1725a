#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "host/common/words.h"

namespace corvane::native {

// What a page is told when something did not work: a stable code, its kind and what fills the
// placeholders of its words ({name}, {tries}, …), from the one table of the page API's codes. An
// empty code is success.
struct Outcome {
  std::string code;
  std::string kind;
  std::map<std::string, std::string> values;
  bool Failed() const { return !code.empty(); }
  // The words in the page's language.
  std::string Words(Language language) const { return Say("code." + code, language, values); }
};

Outcome Named(std::string_view code, const std::map<std::string, std::string>& values = {});

// The outcome of a method: its ret (a PC/SC result, a refusal with its detail in uiSW12) and, for a
// method that asks the card, the card's status word.
Outcome OfMethod(std::string_view method, std::int32_t ret, std::int32_t uiSW12);

}  // namespace corvane::native
