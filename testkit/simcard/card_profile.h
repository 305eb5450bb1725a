#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::sim {

// Everything a simulated card holds, and the ways it can misbehave.
struct CardProfile {
  std::string issueNo = "96100001";
  std::vector<std::uint8_t> remark = std::vector<std::uint8_t>(30, 0x20);
  std::vector<std::string> accounts = std::vector<std::string>(8, std::string(16, '0'));
  std::vector<std::string> importAccounts = std::vector<std::string>(8, std::string(24, '0'));
  std::vector<std::vector<std::uint8_t>> tradeLog;
  std::string pin = "1234";
  int pinTries = 3;
  std::string padPin;  // what the holder types on a PIN pad
  std::vector<std::uint8_t> identity = std::vector<std::uint8_t>(16, 0x11);
  std::string icc = "ICC00001";
  std::string tacKey = "simulated-tac-key";
  std::uint16_t claimedTacLength = 0x0008;  // the BCD length the answer states
  std::vector<std::uint8_t> atr = {0x3B, 0x88, 0x80, 0x01, 0x43, 0x56, 0x42, 0x4B, 0x53, 0x49, 0x4D, 0x31, 0x00};

  bool noApplication = false;                   // SELECT of the application gets a bare status word
  std::set<std::string> missingFiles;           // file identifiers as hexadecimal text, e.g. "1080"
  std::map<std::uint8_t, std::uint16_t> statusOnly;  // instruction → the status word it answers alone
  // (file, record) → the number of data bytes that record really has
  std::map<std::pair<std::string, int>, std::size_t> shortRecords;
};

// key = value lines; "#" starts a comment. Unknown keys and bad values are errors.
std::optional<CardProfile> LoadProfile(const std::string& path, std::string* error);
std::optional<CardProfile> ParseProfile(const std::string& text, std::string* error);

}  // namespace corvane::sim
