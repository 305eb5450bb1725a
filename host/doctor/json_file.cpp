/*
 * Opens the file and parses it without exceptions; a value comes back only when the whole text is
 * one JSON object.
 */
#include "host/doctor/json_file.h"

#include <fstream>

namespace corvane::doctor {

std::optional<nlohmann::json> ReadJsonObject(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

}  // namespace corvane::doctor
