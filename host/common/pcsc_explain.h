#pragma once

#include <string>
#include <string_view>

#include "host/common/words.h"

namespace corvane {

// For a method's answer that is a PC/SC result: its name, and for the common ones words a person can act
// on with the name after them ("the smart-card service pcscd is not running (SCARD_E_NO_SERVICE)"), in
// the language given. Empty for any other answer.
std::string ExplainPcscResult(std::string_view answer, Language language = Language::kEnglish);

}  // namespace corvane
