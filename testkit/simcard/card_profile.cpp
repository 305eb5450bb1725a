/*
 * Turns key = value text into a CardProfile, starting from the struct's defaults and overwriting
 * only the fields that a line names. ParseProfile drops comments and blank lines, splits each line
 * at its first "=" and hands the key and value to ApplyLine. ApplyLine picks the field by key and
 * checks the value with the hex and fixed-width helpers. The first bad line stops parsing, and its
 * number is put in front of the message. LoadProfile only reads the file into text for
 * ParseProfile.
 */
#include "testkit/simcard/card_profile.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace corvane::sim {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so an all-blank string becomes empty.
std::string Trim(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Two digits make each byte, so an odd length fails. For example, "6985" gives 0x69, 0x85.
std::optional<std::vector<std::uint8_t>> ParseHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(Trim(part));
  return parts;
}

// Takes a value of exactly the right width, or the word "zeros" or "spaces" to fill the width. For
// width 8, "zeros" gives "00000000".
bool SetFixedText(std::string& field, const std::string& value, std::size_t width, const std::string& key, std::string* error) {
  if (value == "zeros") {
    field = std::string(width, '0');
  } else if (value == "spaces") {
    field = std::string(width, ' ');
  } else if (value.size() == width) {
    field = value;
  } else {
    *error = key + " needs " + std::to_string(width) + " characters, \"zeros\" or \"spaces\"";
    return false;
  }
  return true;
}

bool ApplyLine(CardProfile& profile, const std::string& key, const std::string& value, std::string* error) {
  // A size of 0 lets hex of any even length through. Otherwise the byte count must match, so
  // remark needs 60 digits for its 30 bytes.
  auto hex = [&](std::vector<std::uint8_t>& field, std::size_t size) {
    const auto bytes = ParseHex(value);
    if (!bytes || (size != 0 && bytes->size() != size)) {
      *error = key + " needs " + (size ? std::to_string(2 * size) + " " : "") + "hexadecimal digits";
      return false;
    }
    field = *bytes;
    return true;
  };
  if (key == "issue_no") return SetFixedText(profile.issueNo, value, 8, key, error);
  if (key == "remark") return hex(profile.remark, 30);
  // account1 to account8 pick index 0 to 7. "account9" or "account10" fall through to the
  // unknown-key error.
  if (key.rfind("account", 0) == 0 && key.size() == 8 && key[7] >= '1' && key[7] <= '8')
    return SetFixedText(profile.accounts[static_cast<std::size_t>(key[7] - '1')], value, 16, key, error);
  if (key.rfind("import", 0) == 0 && key.size() == 7 && key[6] >= '1' && key[6] <= '8')
    return SetFixedText(profile.importAccounts[static_cast<std::size_t>(key[6] - '1')], value, 24, key, error);
  // Each trade_log line appends one raw record, so the line order is the record order.
  if (key == "trade_log") {
    std::vector<std::uint8_t> record;
    if (!hex(record, 0)) return false;
    profile.tradeLog.push_back(record);
    return true;
  }
  if (key == "pin") return (profile.pin = value, true);
  // std::stoi throws on text that is not a number, and ParseProfile catches that as "not a
  // number".
  if (key == "pin_tries") return (profile.pinTries = std::stoi(value), true);
  if (key == "pad_pin") return (profile.padPin = value, true);
  if (key == "identity") return hex(profile.identity, 16);
  if (key == "icc") return SetFixedText(profile.icc, value, 8, key, error);
  if (key == "tac_key") return (profile.tacKey = value, true);
  if (key == "atr") return hex(profile.atr, 0);
  // Four digits become two bytes, stored high byte first, so "0008" gives 0x0008.
  if (key == "tac_length") {
    std::vector<std::uint8_t> bcd;
    if (!hex(bcd, 2)) return false;
    profile.claimedTacLength = static_cast<std::uint16_t>(bcd[0] << 8 | bcd[1]);
    return true;
  }
  if (key == "no_application") return (profile.noApplication = value == "yes", true);
  if (key == "missing_files") {
    for (const auto& file : Split(value, ',')) profile.missingFiles.insert(file);
    return true;
  }
  if (key == "status_only") {  // INS=SW, e.g. E2=6985
    for (const auto& entry : Split(value, ',')) {
      const auto parts = Split(entry, '=');
      const auto ins = parts.size() == 2 ? ParseHex(parts[0]) : std::nullopt;
      const auto sw = parts.size() == 2 ? ParseHex(parts[1]) : std::nullopt;
      if (!ins || ins->size() != 1 || !sw || sw->size() != 2) {
        *error = "status_only needs INS=SW entries such as E2=6985";
        return false;
      }
      // A later entry for the same instruction overwrites an earlier one. E2=6985 stores 0x6985
      // under 0xE2.
      profile.statusOnly[(*ins)[0]] = static_cast<std::uint16_t>((*sw)[0] << 8 | (*sw)[1]);
    }
    return true;
  }
  if (key == "short_record") {  // FILE:RECORD:BYTES, e.g. 1001:3:5
    const auto parts = Split(value, ':');
    if (parts.size() != 3) {
      *error = "short_record needs FILE:RECORD:BYTES";
      return false;
    }
    // RECORD and BYTES go through stoi and stoul, so bad numbers are reported as "not a number".
    // The map key pairs the file text with the record number.
    profile.shortRecords[{parts[0], std::stoi(parts[1])}] = static_cast<std::size_t>(std::stoul(parts[2]));
    return true;
  }
  *error = "unknown key " + key;
  return false;
}

}  // namespace

std::optional<CardProfile> ParseProfile(const std::string& text, std::string* error) {
  CardProfile profile;
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Everything from the first "#" is dropped before trimming, so a "#" inside a value also cuts
    // it off.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      *error = "line " + std::to_string(number) + ": no \"=\"";
      return std::nullopt;
    }
    // Every exception thrown inside ApplyLine is reported as "not a number".
    try {
      if (!ApplyLine(profile, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), error)) {
        *error = "line " + std::to_string(number) + ": " + *error;
        return std::nullopt;
      }
    } catch (const std::exception&) {
      *error = "line " + std::to_string(number) + ": not a number";
      return std::nullopt;
    }
  }
  return profile;
}

std::optional<CardProfile> LoadProfile(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  return ParseProfile(text.str(), error);
}

}  // namespace corvane::sim
