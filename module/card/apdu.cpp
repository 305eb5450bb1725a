/*
 * Builds the fixed card commands as hexadecimal text fields in the order CLA, INS, P1, P2, Lc,
 * data, Le. An Lc or Le left as nullopt is omitted from the bytes sent. Destruction wipes the data
 * field whatever command it belongs to.
 */
#include "card/apdu.h"

#include "core/hex.h"
#include "core/secure_wipe.h"

namespace corvane {

Apdu::~Apdu() { SecureWipe(data.data(), data.size()); }

// Only the low byte of value is kept, as two hex digits; for example, 5 gives "05".
std::string HexByte(unsigned value) {
  const auto byte = static_cast<std::uint8_t>(value);
  return BytesToHex(&byte, 1);
}

Apdu Apdu::SelectApplication() { return {"00", "A4", "04", "00", "08", kFiscApplicationId, "00"}; }

Apdu Apdu::SelectFile(std::string_view fileId) { return {"00", "A4", "02", "00", "02", std::string(fileId), std::nullopt}; }

// The record number travels in P1: record 3 gives "03".
Apdu Apdu::ReadRecord(int recordNumber) {
  return {"00", "B2", HexByte(static_cast<unsigned>(recordNumber)), "04", std::nullopt, "", "00"};
}

Apdu Apdu::ReadBinary() { return {"00", "B0", "00", "00", std::nullopt, "", "10"}; }

Apdu Apdu::Verify(std::uint8_t reference, std::string_view pinBlock) {
  return {"00", "20", "00", HexByte(reference), "08", std::string(pinBlock), std::nullopt};
}

Apdu Apdu::WriteRecord(std::string_view pinBlock) {
  return {"00", "D2", "01", "04", "08", std::string(pinBlock), std::nullopt};
}

Apdu Apdu::TacRequest(std::string_view dataHex, std::size_t length) {
  return {"00", "E2", "10", "80", HexByte(static_cast<unsigned>(length)), std::string(dataHex), "00"};
}

}  // namespace corvane
