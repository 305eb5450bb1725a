/*
 * Simulates a smart card that answers command APDUs from a CardProfile and keeps session state:
 * whether the application is selected, the current file and PIN verification. Process logs each
 * command, checks the header and class, applies status-only overrides, takes out the Lc data and
 * hands the command to one handler. Each handler returns data followed by a two-byte status word.
 * Files and TACs need the application to be selected, and records need a selected file. A PIN
 * change needs file 00C2 and a verified PIN. Reset clears the session state but keeps the profile,
 * including its PIN and tries.
 */
#include "testkit/simcard/sim_card.h"

#include <algorithm>

namespace corvane::sim {
namespace {

enum StatusWord : std::uint16_t {
  kOk = 0x9000,
  kWrongLength = 0x6700,
  kSecurityNotSatisfied = 0x6982,
  kPinBlocked = 0x6983,
  kNoCurrentFile = 0x6986,
  kFileNotFound = 0x6A82,
  kRecordNotFound = 0x6A83,
  kInstructionUnknown = 0x6D00,
  kClassUnknown = 0x6E00,
};

std::vector<std::uint8_t> Status(std::uint16_t sw) { return {static_cast<std::uint8_t>(sw >> 8), static_cast<std::uint8_t>(sw)}; }

std::vector<std::uint8_t> WithStatus(std::vector<std::uint8_t> data, std::uint16_t sw = kOk) {
  data.push_back(static_cast<std::uint8_t>(sw >> 8));
  data.push_back(static_cast<std::uint8_t>(sw));
  return data;
}

const std::vector<std::uint8_t> kApplicationId = {0xA0, 0x00, 0x00, 0x01, 0x72, 0x95, 0x00, 0x01};

// Gives uppercase hex text, the same form that missingFiles and shortRecords use. {0x10, 0x01}
// gives "1001".
std::string FileName(const std::vector<std::uint8_t>& id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string name;
  for (auto b : id) {
    name += digits[b >> 4];
    name += digits[b & 15];
  }
  return name;
}

// Every record starts with two bytes the module skips: a tag and the length of what follows.
std::vector<std::uint8_t> Record(const std::vector<std::uint8_t>& field) {
  std::vector<std::uint8_t> record(field.size() + 2);
  record[0] = 0x01;
  record[1] = static_cast<std::uint8_t>(field.size());
  std::copy(field.begin(), field.end(), record.begin() + 2);
  return record;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The PIN block: the digits, then "F" nibbles up to 8 bytes.
std::vector<std::uint8_t> PinBlock(const std::string& pin) {
  // Pads to 16 nibbles with 'F' and packs them in pairs, so "1234" gives 12 34 FF FF FF FF FF FF.
  // Digits past 16 are dropped.
  std::string nibbles = pin;
  nibbles.resize(16, 'F');
  std::vector<std::uint8_t> block;
  auto value = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); };
  for (std::size_t i = 0; i < 16; i += 2) block.push_back(static_cast<std::uint8_t>(value(nibbles[i]) << 4 | value(nibbles[i + 1])));
  return block;
}

// Reads the high nibble, then the low one, and stops at the first nibble above 9. The F padding
// therefore ends the PIN, and 12 34 FF … gives "1234".
std::string PinFromBlock(const std::vector<std::uint8_t>& block) {
  std::string pin;
  for (auto b : block) {
    for (int nibble : {b >> 4, b & 15}) {
      if (nibble > 9) return pin;
      pin += static_cast<char>('0' + nibble);
    }
  }
  return pin;
}

}  // namespace

// Mixes each key byte, then a zero separator byte, then each data byte into a 64-bit state with an
// XOR-then-multiply step. It returns the state as 8 bytes, most significant first.
std::vector<std::uint8_t> ComputeTac(const std::string& key, const std::vector<std::uint8_t>& data) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  };
  for (char c : key) mix(static_cast<std::uint8_t>(c));
  mix(0);
  for (auto b : data) mix(b);
  std::vector<std::uint8_t> tac(8);
  for (int i = 0; i < 8; ++i) tac[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hash >> (56 - 8 * i));
  return tac;
}

void SimCard::Reset() {
  applicationSelected_ = false;
  currentFile_.clear();
  pinVerified_ = false;
}

std::vector<std::uint8_t> SimCard::Process(const std::vector<std::uint8_t>& command) {
  received_.push_back(command);
  if (command.size() < 4) return Status(kWrongLength);
  const std::uint8_t cla = command[0], ins = command[1], p1 = command[2], p2 = command[3];
  if (cla != 0x00) return Status(kClassUnknown);
  const auto found = profile_.statusOnly.find(ins);
  // A status-only override answers before any parsing or state check, whatever the parameters and
  // data are.
  if (found != profile_.statusOnly.end()) return Status(found->second);

  // Case 3 and 4 commands carry Lc and data after the header.
  std::vector<std::uint8_t> data;
  // A 5-byte command is the header plus Le, with no data. A longer command reads byte 4 as Lc and
  // takes exactly that many data bytes.
  if (command.size() > 5) {
    const std::size_t lc = command[4];
    if (command.size() < 5 + lc) return Status(kWrongLength);
    data.assign(command.begin() + 5, command.begin() + 5 + static_cast<long>(lc));
  }

  if (ins == 0xA4 && p1 == 0x04 && p2 == 0x00) return SelectApplication(data);
  if (ins == 0xA4 && p1 == 0x02 && p2 == 0x00) return SelectFile(data);
  // P1 is the record number, and the command must be exactly the header plus one byte.
  if (ins == 0xB2 && p2 == 0x04 && command.size() == 5) return ReadRecord(p1);
  if (ins == 0xB0 && p1 == 0x00 && p2 == 0x00 && command.size() == 5) return WithStatus(profile_.identity);
  if (ins == 0x20 && p1 == 0x00 && data.size() == 8) return Verify(data);
  if (ins == 0xD2 && p1 == 0x01 && p2 == 0x04 && data.size() == 8) return WriteRecord(data);
  // Needs the header, Lc, the data and exactly one more byte after the data.
  if (ins == 0xE2 && p1 == 0x10 && p2 == 0x80 && command.size() == 6 + data.size()) return TacRequest(data);
  if (unknown_) unknown_(command);
  return Status(kInstructionUnknown);
}

std::vector<std::uint8_t> SimCard::SelectApplication(const std::vector<std::uint8_t>& data) {
  if (profile_.noApplication || data != kApplicationId) return Status(kFileNotFound);
  applicationSelected_ = true;
  // Selecting the application drops the current file, so a file has to be selected again
  // afterwards.
  currentFile_.clear();
  std::vector<std::uint8_t> fci = {0x6F, 0x0A, 0x84, 0x08};
  fci.insert(fci.end(), kApplicationId.begin(), kApplicationId.end());
  return WithStatus(fci);
}

std::vector<std::uint8_t> SimCard::SelectFile(const std::vector<std::uint8_t>& data) {
  const std::string file = FileName(data);
  const bool known = file == "1001" || file == "1002" || file == "1080" || file == "00C2";
  // Only four identifiers are known, and missingFiles can hide any of them. Unknown and hidden
  // files get the same 6A82 answer.
  if (!applicationSelected_ || !known || profile_.missingFiles.count(file)) return Status(kFileNotFound);
  currentFile_ = file;
  return Status(kOk);
}

std::vector<std::vector<std::uint8_t>> SimCard::RecordsOf(const std::string& file) const {
  std::vector<std::vector<std::uint8_t>> records;
  if (file == "1001") {
    records.push_back(Record(Bytes(profile_.issueNo)));
    records.push_back(Record(profile_.remark));
    for (const auto& account : profile_.accounts) records.push_back(Record(Bytes(account)));
  } else if (file == "1002") {
    for (const auto& account : profile_.importAccounts) records.push_back(Record(Bytes(account)));
  } else if (file == "1080") {
    // Trade log records come back as stored, without the tag-and-length prefix. 00C2 and any other
    // file have no records.
    records = profile_.tradeLog;
  }
  return records;
}

std::vector<std::uint8_t> SimCard::ReadRecord(int record) {
  if (currentFile_.empty() || currentFile_ == "00C2") return Status(kNoCurrentFile);
  auto records = RecordsOf(currentFile_);
  if (record < 1 || static_cast<std::size_t>(record) > records.size()) return Status(kRecordNotFound);
  std::vector<std::uint8_t> data = records[static_cast<std::size_t>(record - 1)];
  const auto cut = profile_.shortRecords.find({currentFile_, record});
  // A short-record entry can only shorten a record. For 1001:3:5, the third record keeps its first
  // 5 bytes, and a length at or above the record's size leaves it whole.
  if (cut != profile_.shortRecords.end() && cut->second < data.size()) data.resize(cut->second);
  return WithStatus(data);
}

// With tries at 0 or below, the answer is blocked and nothing is compared. On a PIN pad, an all-FF
// block stands for what the holder types, taken from padPin.
std::vector<std::uint8_t> SimCard::Verify(const std::vector<std::uint8_t>& block) {
  if (profile_.pinTries <= 0) return Status(kPinBlocked);
  std::vector<std::uint8_t> presented = block;
  if (onPinPad_ && block == std::vector<std::uint8_t>(8, 0xFF)) presented = PinBlock(profile_.padPin);
  if (presented == PinBlock(profile_.pin)) {
    // A correct PIN resets tries to 3. A wrong PIN clears verification and counts down from 3,
    // answering 63C2, then 63C1, then 6983 when the count reaches 0.
    profile_.pinTries = 3;
    pinVerified_ = true;
    return Status(kOk);
  }
  pinVerified_ = false;
  if (--profile_.pinTries == 0) return Status(kPinBlocked);
  return Status(static_cast<std::uint16_t>(0x63C0 | profile_.pinTries));
}

std::vector<std::uint8_t> SimCard::WriteRecord(const std::vector<std::uint8_t>& block) {
  if (currentFile_ != "00C2") return Status(kNoCurrentFile);
  if (!pinVerified_) return Status(kSecurityNotSatisfied);
  profile_.pin = PinFromBlock(block);
  return Status(kOk);
}

std::vector<std::uint8_t> SimCard::TacRequest(const std::vector<std::uint8_t>& data) {
  if (!applicationSelected_) return Status(kNoCurrentFile);
  const auto tac = ComputeTac(profile_.tacKey, data);
  // The answer is a 00 byte, the ICC text bytes, the claimed length high byte first, then the 8
  // TAC bytes, followed by 9000.
  std::vector<std::uint8_t> answer = {0x00};
  answer.insert(answer.end(), profile_.icc.begin(), profile_.icc.end());
  answer.push_back(static_cast<std::uint8_t>(profile_.claimedTacLength >> 8));  // binary-coded decimal
  answer.push_back(static_cast<std::uint8_t>(profile_.claimedTacLength));
  answer.insert(answer.end(), tac.begin(), tac.end());
  return WithStatus(answer);
}

}  // namespace corvane::sim
