#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class lib;

// One property of the core object, as the front-ends reach it by name.
struct Property {
  enum class Type { Integer, Text };

  std::string name;
  Type type;
  bool commandGet;  // readable through the command entry
  bool commandSet;  // writable through the command entry
  bool unsigned16 = false;  // answered by the command entry as an unsigned 16-bit number

  std::function<std::int32_t(lib&)> readInteger;
  std::function<void(lib&, std::int32_t)> writeInteger;
  // nullopt: the property has never had a value at all.
  std::function<std::optional<std::u16string>(lib&)> readText;
  std::function<void(lib&, const std::u16string&)> writeText;
  // A text the property does not take (a write past its bound); null: it takes any.
  std::function<bool(lib&, const std::u16string&)> takesText;
};

const Property* FindProperty(std::string_view name);
const std::vector<Property>& Properties();

}  // namespace corvane
