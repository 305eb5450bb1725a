/*
 * Maps a method name to its function by exact, case-sensitive lookup; an absent name gives
 * nullptr.
 */
#include "core/method_table.h"

#include <unordered_map>

namespace corvane {

Method FindMethod(std::string_view name) {
  static const std::unordered_map<std::string_view, Method> methods = {};
  const auto found = methods.find(name);
  return found == methods.end() ? nullptr : found->second;
}

}  // namespace corvane
