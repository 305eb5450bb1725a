/*
 * Carries out text commands. RunCommand checks its arguments, blanks the answer buffer, takes the
 * core's call lock and sends "mth", "set" or "get" to CallMethod, SetProperty or GetProperty,
 * which find members in the method and property tables. Each of those three answers through
 * Answer, which cuts the text so that it fits the buffer with its NUL. ConnectCard is handled
 * apart: the page address decides whether the site is allowed, and that decision is noted and
 * recorded on the core before any connection is tried.
 */
#include "activex/command_entry.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "card/reader_connection.h"
#include "core/command_values.h"
#include "core/lib.h"
#include "activex/method_table.h"
#include "activex/property_table.h"
#include "core/result_codes.h"
#include "core/site_check.h"
#include "core/text_codec.h"

namespace corvane {
namespace {

// Every character takes at least one ANSI byte and at most four UTF-8 bytes: a longer value can never
// pass the length rule, so it is dropped before any conversion.
constexpr std::size_t kMaxDecodedBytes = 4 * lib::kMaxTextBytes;

// Copies at most kMaxAnswerBytes - 1 bytes, so the NUL always fits: a 2000-byte answer becomes at
// most 1095 bytes plus the NUL. outLen gets the byte count without the NUL.
void Answer(std::string_view ansi, char* out, std::uint32_t* outLen) {
  const std::string_view cut = CutAnsi(ansi, kMaxAnswerBytes - 1);
  std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = '\0';
  if (outLen != nullptr) *outLen = static_cast<std::uint32_t>(cut.size());
}

// With argc 2 there is no address, so the page is refused, and the empty string is noted in place
// of a null pointer. The page note and the site decision are both written whether or not the site
// is allowed.
std::int32_t ConnectCardFromPage(lib& core, const char* const* argv, std::int32_t argc) {
  const char* address = argc >= 3 ? argv[argc - 1] : nullptr;
  const bool allowed = address != nullptr && PageSiteAllowed(address);
  NotePage(core, address != nullptr ? address : "", allowed);
  RecordSiteDecision(core, allowed);
  return allowed ? ConnectCard(core) : kSiteRefused;
}

void CallMethod(lib& core, const char* const* argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  const std::string_view name = argv[1];
  std::int32_t ret = 0;
  if (name == "ConnectCard") {
    ret = ConnectCardFromPage(core, argv, argc);
  } else if (Method method = FindMethod(name)) {
    method(core, ret);
  }
  // Only known names are noted, ConnectCard included; an unknown name still answers "0" because
  // ret stays 0.
  if (name == "ConnectCard" || FindMethod(name) != nullptr) NoteMethod(core, name, ret);
  Answer(std::to_string(ret), out, outLen);
}

// Writes only to properties open to command writes, and only when a value is given. Integers are
// parsed as decimal; text that fails to decode within the byte limit is dropped. The answer is "0"
// either way, so a refused write looks the same as a done one.
void SetProperty(lib& core, const char* const* argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  const Property* property = FindProperty(argv[1]);
  const char* value = argc >= 3 ? argv[2] : nullptr;
  if (property != nullptr && property->commandSet && value != nullptr) {
    if (property->type == Property::Type::Integer) {
      property->writeInteger(core, ParseDecimal(value));
    } else if (const auto text = DecodeWrittenText(value, kMaxDecodedBytes)) {
      property->writeText(core, Utf8ToUtf16(*text));
    }
  }
  Answer("0", out, outLen);
}

void GetProperty(lib& core, const char* const* argv, char* out) {
  const Property* property = FindProperty(argv[1]);
  if (property == nullptr || !property->commandGet) {
    Answer("0", out, nullptr);
  } else if (property->type == Property::Type::Integer) {
    const std::int32_t value = property->readInteger(core);
    // A property marked unsigned16 shows its low 16 bits as unsigned: a stored -1 answers "65535".
    Answer(std::to_string(property->unsigned16 ? static_cast<std::uint16_t>(value) : value), out, nullptr);
  } else {
    const auto text = property->readText(core);
    // A missing text answers "0", the same as an unknown property.
    Answer(text ? Utf16ToAnsi(*text) : "0", out, nullptr);
  }
}

}  // namespace

std::int32_t RunCommand(lib& core, const char* const* argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  // A missing argument or buffer returns before anything is written, so out is left as it was.
  if (argv == nullptr || argc < 2 || argv[0] == nullptr || argv[1] == nullptr || out == nullptr) return 0;
  const std::string_view selector = argv[0];
  // An answer is always text: whatever happens below, out starts as an empty one.
  if (selector == "mth" || selector == "set" || selector == "get") {
    out[0] = '\0';
    // A get never writes outLen, here or in GetProperty.
    if (outLen != nullptr && selector != "get") *outLen = 0;
  }
  // One caller at a time: a call from another thread waits until this one (its dialog included) ends.
  const std::lock_guard<std::recursive_mutex> oneAtATime(core.calls);
  if (selector == "mth") {
    CallMethod(core, argv, argc, out, outLen);
  } else if (selector == "set") {
    SetProperty(core, argv, argc, out, outLen);
  } else if (selector == "get") {
    GetProperty(core, argv, out);
  }
  // An unknown selector does nothing and leaves out untouched; the result is 0 whatever happened.
  return 0;
}

}  // namespace corvane
