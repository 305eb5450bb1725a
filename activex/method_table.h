#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane {

class lib;

using Method = void (*)(lib& core, std::int32_t& ret);

// The methods a page calls by name; nullptr for a name that is not one.
Method FindMethod(std::string_view name);
// Every name FindMethod knows.
std::vector<std::string_view> MethodNames();

}  // namespace corvane
