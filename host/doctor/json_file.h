#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace corvane::doctor {

// A file that holds one JSON object (a manifest, a browser's entry); nothing when it cannot be read
// or holds anything else.
std::optional<nlohmann::json> ReadJsonObject(const std::filesystem::path& file);

}  // namespace corvane::doctor
