/*
 * Builds the smart-card part of the doctor report: the PC/SC service first, then each reader and
 * its card. The service's version comes from running its program. The service state and each
 * reader's feature request are asked inside Bounded calls with their own time limits, and each
 * answer comes back as JSON text that is parsed here, so a call that hangs costs only its wait.
 * CheckSmartCardService adds the service finding, then one finding per reader from CheckReader,
 * then a single problem when no reader holds a card. A reader found held or slow to answer is
 * traced to this user's card host, found by scanning /proc.
 */
#include "host/doctor/pcsc_checks.h"

#include <PCSC/winscard.h>
#include <PCSC/reader.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/reader_features.h"
#include "core/hex.h"
#include "host/doctor/bounded.h"
#include "host/common/pcsc_explain.h"

namespace corvane::doctor {
namespace {

// "pcsc-lite version 1.9.9." from the service's own program, when it is installed where Debian puts it.
std::string ServiceVersion() {
  // Runs the service's program through a shell and keeps only its first line, at most 127
  // characters; nothing when the program could not be started.
  FILE* out = popen("/usr/sbin/pcscd --version 2>/dev/null", "r");
  if (out == nullptr) return {};
  char line[128] = {};
  const bool read = fgets(line, sizeof line, out) != nullptr;
  pclose(out);
  std::string text = read ? line : "";
  const auto at = text.find("version ");
  if (at == std::string::npos) return {};
  // Everything after "version " is kept, then trailing newlines and dots are cut: "pcsc-lite
  // version 1.9.9.\n" gives "1.9.9". A line without "version " gives an empty text.
  text = text.substr(at + 8);
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  return text;
}

// Every PC/SC wait is bounded: a call can wait without end (pcsc-lite blocks a connection to a reader
// that another program holds after a reconnect), and the report must still come.
constexpr std::chrono::seconds kServiceWait{5};
constexpr std::chrono::seconds kReaderWait{3};

using nlohmann::json;

// The readers and what each holds, asked in a process of its own.
std::optional<json> ServiceState() {
  // The lambda's answer is JSON text, not a json value. It is parsed back here, and a wait past
  // kServiceWait or a text that does not parse gives nothing.
  const auto answer = Bounded(kServiceWait, [] {
    SCARDCONTEXT context = 0;
    const LONG established = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
    // A refused context yields only its result, so the caller finds no "readers" or "listed".
    if (established != SCARD_S_SUCCESS) return json{{"established", established}}.dump();
    json state{{"established", 0}, {"readers", json::array()}};
    DWORD length = 0;
    // The first call, with no buffer, only asks how many bytes the names need; the second call
    // fills them.
    LONG listed = SCardListReaders(context, nullptr, nullptr, &length);
    // When listing fails the buffer stays empty, so the loop below runs no turn and "readers"
    // stays an empty array, with the failure kept in "listed".
    std::string names(listed == SCARD_S_SUCCESS ? length : 0, '\0');
    if (listed == SCARD_S_SUCCESS) listed = SCardListReaders(context, nullptr, names.data(), &length);
    state["listed"] = listed;
    // The names are texts each ended by a NUL, and the list is ended by an empty one: "A\0B\0\0"
    // gives "A" at 0, "B" at 2, and stops at 4.
    for (std::size_t at = 0; listed == SCARD_S_SUCCESS && at < names.size() && names[at] != '\0';) {
      const std::string reader = names.c_str() + at;
      at += reader.size() + 1;
      SCARD_READERSTATE seen{};
      seen.szReader = reader.c_str();
      // Unaware as the known state, with a zero timeout, makes the call report the reader's
      // current state at once instead of waiting for a change.
      seen.dwCurrentState = SCARD_STATE_UNAWARE;
      const bool asked = SCardGetStatusChange(context, 0, &seen, 1) == SCARD_S_SUCCESS;
      // A failed status query counts as no card and as not exclusive.
      const bool present = asked && (seen.dwEventState & SCARD_STATE_PRESENT) != 0;
      state["readers"].push_back({{"name", reader},
                                  {"present", present},
                                  {"exclusive", asked && (seen.dwEventState & SCARD_STATE_EXCLUSIVE) != 0},
                                  {"atr", present ? BytesToHex(seen.rgbAtr, seen.cbAtr) : ""}});
    }
    SCardReleaseContext(context);
    return state.dump();
  });
  if (!answer) return std::nullopt;
  json state = json::parse(*answer, nullptr, false);
  if (state.is_discarded()) return std::nullopt;
  return state;
}

// The reader's features, through a direct connection that needs no card and leaves one alone: the
// connection's result and the reader's answer; nothing when the reader did not let us ask in time.
std::optional<json> FeatureRequest(const std::string& reader) {
  const auto answer = Bounded(kReaderWait, [&reader] {
    SCARDCONTEXT context = 0;
    LONG result = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
    if (result != SCARD_S_SUCCESS) return json{{"connected", result}}.dump();
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    // A direct share with no protocol reaches the reader itself, so it works with no card and does
    // not take over a card that is there.
    result = SCardConnect(context, reader.c_str(), SCARD_SHARE_DIRECT, 0, &card, &protocol);
    json probe{{"connected", result}};
    if (result == SCARD_S_SUCCESS) {
      unsigned char bytes[256];
      DWORD length = 0;
      // The control call's result is kept as "asked". Only a successful call's length is turned
      // into hex, so a refused request gives an empty answer.
      probe["asked"] = SCardControl(card, SCARD_CTL_CODE(feature::kGetFeatureRequest), nullptr, 0, bytes, sizeof bytes, &length);
      probe["answer"] = BytesToHex(bytes, probe["asked"] == SCARD_S_SUCCESS ? length : 0);
      SCardDisconnect(card, SCARD_LEAVE_CARD);
    }
    SCardReleaseContext(context);
    return probe.dump();
  });
  if (!answer) return std::nullopt;
  json probe = json::parse(*answer, nullptr, false);
  if (probe.is_discarded()) return std::nullopt;
  return probe;
}

std::string Explained(const Report& report, LONG result) {
  // The result is cast to a 32-bit signed value before it becomes decimal text, so it has the same
  // form whatever width LONG has. An empty explanation falls back to the catalogue's text that
  // just quotes that number.
  const std::string words = ExplainPcscResult(std::to_string(static_cast<std::int32_t>(result)), report.language());
  return words.empty() ? report.Say({"doctor.pcsc.result", {{"result", std::to_string(static_cast<std::int32_t>(result))}}}) : words;
}

// The bank pages' card host of this user, where one runs (its process): the program that may hold a
// reader for them.
std::string OurHolder() {
  std::error_code error;
  // The error code keeps an unreadable /proc from throwing: the loop then runs no turn and no
  // holder is found.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename();
    // Only all-digit names are processes; others, such as "self", are skipped.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    struct stat owner {};
    // comm holds at most 15 characters, and the 14 of "corvane-nmhost" fit whole. The /proc
    // entry's owner is compared with ours so another user's host is never named. The first match
    // is returned.
    if (name == "corvane-nmhost" && stat(entry.path().c_str(), &owner) == 0 && owner.st_uid == getuid())
      return pid;
  }
  return {};
}

std::string InUse(const Report& report) {
  const std::string holder = OurHolder();
  // With no holder found the words point to another program; with one they give its process id.
  return report.Say(holder.empty() ? Said{"doctor.reader.in-use-other"} : Said{"doctor.reader.in-use-ours", {{"pid", holder}}});
}

// Whether the reader holds a card.
bool CheckReader(Report& report, const json& seen) {
  const std::string reader = seen.value("name", "");
  json details = json::object();
  const bool present = seen.value("present", false);
  const std::string atr = seen.value("atr", "");
  details["card"] = present;
  details["atr"] = atr;
  const Said state = present ? Said{"doctor.reader.card", {{"atr", atr}}} : Said{"doctor.reader.no-card"};
  // The code is what was found of the card; the words add what was found of the reader.
  std::string text = report.Say(state);
  // Each add wraps the words so far into the join entry's "state" and puts the new words in
  // "more", so the text reads as a chain in the order the steps are added.
  const auto add = [&report, &text](const char* join, const std::string& words) {
    text = report.Say({join, {{"state", text}, {"more", words}}});
  };
  // Exclusive use is only mentioned when a card is present.
  if (present && seen.value("exclusive", false)) add("doctor.reader.and", InUse(report));

  const std::optional<json> probe = FeatureRequest(reader);
  // connected is only read when a probe came back; the 0 used otherwise is never looked at.
  const LONG connected = probe ? probe->value("connected", LONG{0}) : 0;
  // No probe means the bounded wait ran out, which is taken as the reader being held: in_use is
  // set and the wait's seconds go into the words.
  if (!probe) {
    details["features"] = nullptr;
    details["in_use"] = true;
    add("doctor.reader.then", report.Say({"doctor.reader.features-late",
                                          {{"seconds", std::to_string(kReaderWait.count())}, {"why", InUse(report)}}}));
  } else if (connected != SCARD_S_SUCCESS) {
    details["features"] = nullptr;
    // Only a sharing violation adds who may hold the reader; any other refusal gives just its
    // explanation.
    add("doctor.reader.then",
        connected == SCARD_E_SHARING_VIOLATION
            ? report.Say({"doctor.reader.features-refused-in-use", {{"why", Explained(report, connected)}, {"inUse", InUse(report)}}})
            : report.Say({"doctor.reader.features-refused", {{"why", Explained(report, connected)}}}));
  } else {
    const std::string hex = probe->value("answer", "");
    // The count passed is half the hex digits: a 12-digit answer asks for 6 bytes, an empty one
    // for none.
    const std::vector<std::uint8_t> bytes = HexToBytes(hex, hex.size() / 2);
    // A reader or driver that refuses the request offers none.
    const ReaderFeatures features = ReaderFeatures::Parse(bytes.data(), bytes.size());
    const std::vector<std::string> names = features.Names();
    details["features"] = names;
    details["secure_pin_entry"] = features.SecurePinEntry();
    std::string list;
    // The feature names are joined by single spaces.
    for (const auto& name : names) list += (list.empty() ? "" : " ") + name;
    // A PIN pad comes first; otherwise the words say whether the reader offered any other
    // features.
    add("doctor.reader.then", report.Say(features.SecurePinEntry() ? Said{"doctor.reader.pin-pad", {{"features", list}}}
                                         : list.empty()            ? Said{"doctor.reader.no-pin-pad"}
                                                                   : Said{"doctor.reader.no-pin-pad-features", {{"features", list}}}));
  }
  // The finding takes the card state's key as its code and is never a problem: a missing card is
  // judged once, across all readers, by the caller.
  report.Add("reader", reader, state.key, text, false, {}, details);
  return present;
}

}  // namespace

void CheckSmartCardService(Report& report) {
  const std::string version = ServiceVersion();
  const std::optional<json> state = ServiceState();
  // With no state the branch below is taken anyway, so this 0 only fills the details' "result".
  const LONG established = state ? state->value("established", LONG{0}) : 0;
  if (!state || established != SCARD_S_SUCCESS) {
    // A service that never answered is said so once; one that refused says how.
    const std::string words = state ? report.Say({"doctor.pcsc.silent", {{"why", Explained(report, established)}}})
                                    : report.Say({"doctor.pcsc.no-answer-within", {{"seconds", std::to_string(kServiceWait.count())}}});
    // A version found means the program is installed, so the advice is to start it; with no
    // version, to install it.
    report.Add("pcscd", report.Subject("service"), "doctor.pcsc.silent", words, true,
               {version.empty() ? "doctor.pcsc.install" : "doctor.pcsc.start"},
               {{"answers", false}, {"version", version}, {"result", established}});
    return;
  }
  report.Add("pcscd", report.Subject("service"),
             version.empty() ? Said{"doctor.pcsc.answers"} : Said{"doctor.pcsc.answers-version", {{"version", version}}}, false, {},
             {{"answers", true}, {"version", version}});
  const json readers = state->value("readers", json::array());
  // With no readers, the listing's result explains why, and the advice is to plug one in.
  if (readers.empty()) {
    const LONG listed = state->value("listed", LONG{0});
    report.Add("reader", report.Subject("readers"), {"doctor.pcsc.no-readers", {{"why", Explained(report, listed)}}}, true,
               {"doctor.pcsc.plug-in"}, {{"result", listed}});
  }
  bool anyCard = false;
  // CheckReader comes before ||, so every reader is checked even after a card was found.
  for (const json& reader : readers) anyCard = CheckReader(report, reader) || anyCard;
  // The no-card problem comes only when readers exist and none holds a card, so an empty reader
  // list gives one problem, not two.
  if (!readers.empty() && !anyCard)
    report.Add("reader", report.Subject("card"), {"doctor.pcsc.no-card"}, true, {"doctor.pcsc.insert"});
}

}  // namespace corvane::doctor
