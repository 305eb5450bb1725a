#pragma once

#include <cstdint>
#include <string>

#include "activex/com/com_types.h"

namespace corvane::com {

// A value changed to the type a member takes, the way automation changes the arguments of a dual
// interface described by a type library: empty is 0 or "", a flag is -1 or 0, a double is rounded
// half to even, a string is read as a number (spaces around it, a sign, "," between thousands, a
// fraction and an exponent allowed). A string that is no number gives kTypeMismatch, a value outside
// the target's range kOverflow; null and unknown types kTypeMismatch.
HResult ChangeToInteger(const Variant& value, VarType target, std::int32_t& out);  // target kI2 or kI4
HResult ChangeToText(const Variant& value, std::u16string& out);

}  // namespace corvane::com
