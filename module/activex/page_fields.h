#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "activex/member_table.h"
#include "core/pin_decoding.h"
#include "core/text_field.h"

namespace corvane {

class lib;

// A field of the core object that holds a page's value: a page-scope property's own, or a hidden one
// that goes with it (the check-code guard with FdChkCode, the display form with money, …).
using PageField = std::variant<TextField lib::*, std::int32_t lib::*, std::int16_t lib::*, bool lib::*, std::string lib::*,
                               std::uint32_t lib::*, PinFault lib::*>;

// The fields of a member, as its row in the member table names them (none for the session's).
std::span<const PageField> PageFieldsOf(const Member& member);

}  // namespace corvane
