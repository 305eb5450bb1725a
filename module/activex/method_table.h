#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane {

class lib;

using Method = void (*)(lib& core, std::int32_t& ret);

// The methods a page calls by name; nullptr for a name that is not one.
Method FindMethod(std::string_view name);
// Notes a method's result for support: its return, uiSW12 and, for a PC/SC failure, its code.
void NoteMethod(lib& core, std::string_view name, std::int32_t ret);
// Every name FindMethod knows.
std::vector<std::string_view> MethodNames();

}  // namespace corvane
