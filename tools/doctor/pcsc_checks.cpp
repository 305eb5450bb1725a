/*
 * Checks the smart-card service and then each reader it lists, adding findings to the Report. One
 * PC/SC context serves every step; when it cannot be established, nothing else is asked. Each
 * reader is asked for its state without waiting, then opened in direct mode for its features, so a
 * reader with no card still tells whether it has a PIN pad.
 */
#include "tools/doctor/pcsc_checks.h"

#include <PCSC/winscard.h>
#include <PCSC/reader.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/reader_features.h"
#include "core/hex.h"
#include "tools/host/pcsc_explain.h"

namespace corvane::doctor {
namespace {

// "pcsc-lite version 1.9.9." from the service's own program, when it is installed where Debian puts it.
std::string ServiceVersion() {
  FILE* out = popen("/usr/sbin/pcscd --version 2>/dev/null", "r");
  if (out == nullptr) return {};
  char line[128] = {};
  const bool read = fgets(line, sizeof line, out) != nullptr;
  pclose(out);
  std::string text = read ? line : "";
  const auto at = text.find("version ");
  if (at == std::string::npos) return {};
  // 8 is the length of "version ". With "pcsc-lite version 1.9.9.\n", the loop below strips the
  // newline and the final dot, leaving 1.9.9.
  text = text.substr(at + 8);
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  return text;
}

std::vector<std::string> ReaderNames(SCARDCONTEXT context, LONG* result) {
  DWORD length = 0;
  *result = SCardListReaders(context, nullptr, nullptr, &length);
  if (*result != SCARD_S_SUCCESS) return {};
  std::string names(length, '\0');
  *result = SCardListReaders(context, nullptr, names.data(), &length);
  std::vector<std::string> readers;
  // The answer holds each name followed by a NUL, with one more NUL at the end: "A\0B\0\0" gives
  // A, then B, and stops at the empty string.
  for (std::size_t at = 0; *result == SCARD_S_SUCCESS && at < names.size() && names[at] != '\0';) {
    readers.emplace_back(names.c_str() + at);
    at += readers.back().size() + 1;
  }
  return readers;
}

// The reader's features, through a direct connection that needs no card and leaves one alone.
std::optional<ReaderFeatures> Features(SCARDCONTEXT context, const std::string& reader, LONG* result) {
  SCARDHANDLE card = 0;
  DWORD protocol = 0;
  *result = SCardConnect(context, reader.c_str(), SCARD_SHARE_DIRECT, 0, &card, &protocol);
  if (*result != SCARD_S_SUCCESS) return std::nullopt;
  unsigned char answer[256];
  DWORD length = 0;
  const LONG asked = SCardControl(card, feature::kGetFeatureRequest, nullptr, 0, answer, sizeof answer, &length);
  SCardDisconnect(card, SCARD_LEAVE_CARD);
  // A reader or driver that refuses the request offers none.
  return asked == SCARD_S_SUCCESS ? ReaderFeatures::Parse(answer, length) : ReaderFeatures{};
}

std::string Explained(LONG result) {
  // When ExplainPcscResult has no words for the code, the bare number is shown.
  const std::string words = ExplainPcscResult(std::to_string(static_cast<std::int32_t>(result)));
  return words.empty() ? "PC/SC result " + std::to_string(static_cast<std::int32_t>(result)) : words;
}

// Whether the reader holds a card.
bool CheckReader(Report& report, SCARDCONTEXT context, const std::string& reader) {
  Finding finding{"reader", reader, "", false, "", nlohmann::json::object()};
  SCARD_READERSTATE state{};
  state.szReader = reader.c_str();
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  // A zero timeout with an unaware current state returns the reader's present state at once,
  // without waiting for a change.
  const LONG status = SCardGetStatusChange(context, 0, &state, 1);
  const bool present = status == SCARD_S_SUCCESS && (state.dwEventState & SCARD_STATE_PRESENT) != 0;
  const std::string atr = present ? BytesToHex(state.rgbAtr, state.cbAtr) : "";
  finding.details["card"] = present;
  finding.details["atr"] = atr;
  finding.state = present ? "card present, ATR " + atr : "no card";
  // An exclusive state means another program holds the card alone.
  if (present && (state.dwEventState & SCARD_STATE_EXCLUSIVE) != 0) finding.state += ", in use by a program";

  LONG connected = 0;
  const std::optional<ReaderFeatures> features = Features(context, reader, &connected);
  if (features) {
    const std::vector<std::string> names = features->Names();
    finding.details["features"] = names;
    finding.details["secure_pin_entry"] = features->SecurePinEntry();
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : " ") + name;
    finding.state += features->SecurePinEntry() ? "; PIN pad (secure PIN entry: " + list + ")"
                                                : "; no secure PIN entry" + (list.empty() ? "" : " (features: " + list + ")");
  } else {
    finding.details["features"] = nullptr;
    // Features is empty only when the direct connection failed, so the code explained here is
    // SCardConnect's.
    finding.state += "; its features could not be asked: " + Explained(connected);
  }
  report.Add(std::move(finding));
  // The result is only card presence; a reader without secure PIN entry is described but not
  // flagged.
  return present;
}

}  // namespace

void CheckSmartCardService(Report& report) {
  const std::string version = ServiceVersion();
  SCARDCONTEXT context = 0;
  const LONG established = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
  if (established != SCARD_S_SUCCESS) {
    // The advice depends on whether the pcscd program gave a version: without one it is to be
    // installed, with one only started.
    report.Add({"pcscd", "service", "does not answer: " + Explained(established), true,
                version.empty() ? "install it: sudo apt install pcscd libccid"
                                : "start it: sudo systemctl enable --now pcscd.socket",
                {{"answers", false}, {"version", version}, {"result", established}}});
    return;
  }
  report.Add({"pcscd", "service", "answers" + (version.empty() ? std::string() : " (pcsc-lite " + version + ")"), false,
              "", {{"answers", true}, {"version", version}}});
  LONG listed = 0;
  const std::vector<std::string> readers = ReaderNames(context, &listed);
  // An empty list also covers a failed listing, whose result code is explained here.
  if (readers.empty()) {
    report.Add({"reader", "readers", "none: " + Explained(listed), true,
                "plug the card reader in (a USB reader needs the libccid package), then run this again",
                {{"result", listed}}});
  }
  bool anyCard = false;
  // CheckReader comes first in the ||, so every reader is checked even after one holds a card.
  for (const std::string& reader : readers) anyCard = CheckReader(report, context, reader) || anyCard;
  if (!readers.empty() && !anyCard)
    report.Add({"reader", "card", "no reader holds a card", true, "insert the bank card (chip first, face up)", {}});
  SCardReleaseContext(context);
}

}  // namespace corvane::doctor
