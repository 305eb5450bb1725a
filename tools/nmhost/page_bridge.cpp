/*
 * Answers page requests by calling members of a per-page scripting control. AnswerRequest checks
 * the JSON message and the page's site, finds or makes the page's control through ControlFor, and
 * maps op to a property put, a property get or a method call, converting values both ways with
 * ToVariant and FromVariant. Controls live in controls_, most recently used first, and are
 * released on eviction, in LetGoOfCard and in the destructor. Every answer carries the request's
 * id, and every failure uses the one shape built by Failure.
 */
#include "tools/nmhost/page_bridge.h"

#include <string.h>

#include <nlohmann/json.hpp>

#include <limits>

#include "build_settings.h"
#include "core/site_check.h"
#include "core/text_codec.h"
#include "tools/host/pcsc_explain.h"

namespace corvane::native {
namespace {

using nlohmann::json;

// A control keeps its page; beyond this many pages the least recently used control goes.
constexpr std::size_t kMaxPages = 32;

// Every failure has this shape; the id is echoed as sent, or null when the request had none, so
// the extension can pair each answer with its request.
json Failure(const json& id, const std::string& code, const std::string& words) {
  return json{{"id", id}, {"ok", false}, {"error", code}, {"message", words}};
}

// Eight upper-case hex digits after "0x": eleven characters with the terminator, well inside the
// buffer.
std::string Hex(com::HResult result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
  return text;
}

json Refused(const json& id, const std::string& name, com::HResult result) {
  if (result == com::kTypeMismatch) return Failure(id, "bad-value", name + " does not take a value of that type");
  if (result == com::kOverflow) return Failure(id, "bad-value", "the value is out of the range of " + name);
  if (result == com::kMemberNotFound) return Failure(id, "not-allowed", name + " cannot be used that way");
  return Failure(id, "control", "the control refused " + name + " (" + Hex(result) + ")");
}

// Only 16-bit and 32-bit integers and texts carry a value back; any other variant type becomes
// null.
json FromVariant(const com::Variant& value) {
  switch (value.type) {
    case com::VarType::kI2: return value.i2;
    case com::VarType::kI4: return value.i4;
    case com::VarType::kBstr: return Utf16ToUtf8(com::BstrText(value.bstr));
    default: return nullptr;
  }
}

// The value of a write as a script engine passes it to the control (which changes it to the
// member's type); false for a value of no such type. Whole numbers beyond 32 bits are refused here:
// JSON's unsigned 64-bit numbers would otherwise wrap to negative ones.
bool ToVariant(const json& value, com::Variant& out) {
  if (value.is_string()) {
    com::Variant::Own(out, com::AllocBstr(Utf8ToUtf16(value.get<std::string>())));
    return true;
  }
  if (value.is_boolean()) {
    out.type = com::VarType::kBool;
    out.boolean = value.get<bool>() ? com::kVariantTrue : com::kVariantFalse;
    return true;
  }
  // Checked before the integer test, so 2.5 is passed as a double while 7 is passed as a 32-bit
  // integer.
  if (value.is_number_float()) {
    out.type = com::VarType::kR8;
    out.r8 = value.get<double>();
    return true;
  }
  // For example, 4294967295 (unsigned) and -3000000000 are refused, while -5 and 2147483647 pass;
  // null, arrays and objects fail every test and are refused too.
  const bool inRange = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                           : value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                 value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!inRange) return false;
  out.type = com::VarType::kI4;
  out.i4 = static_cast<std::int32_t>(value.get<std::int64_t>());
  return true;
}

}  // namespace

PageBridge::~PageBridge() {
  for (auto& [page, control] : controls_) control->Release();
}

std::string PageBridge::Greeting(const std::string& moduleVersion) {
  return json{{"type", "hello"}, {"host", "com.corvane.bank"}, {"version", settings::kVersion}, {"module", moduleVersion}}.dump();
}

std::string PageBridge::Refusal(const std::string& code, const std::string& words) {
  return Failure(nullptr, code, words).dump();
}

com::IDispatch* PageBridge::ControlFor(const std::string& page) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->first != page) continue;
    // splice moves the node without invalidating it, so it->second is still this page's control.
    controls_.splice(controls_.begin(), controls_, it);
    return it->second;
  }
  com::IDispatch* control = maker_(page);
  // A failed make is not cached: the page's next request tries again.
  if (control == nullptr) return nullptr;
  controls_.emplace_front(page, control);
  // The 33rd distinct page releases and drops the control that has gone unused longest.
  if (controls_.size() > kMaxPages) {
    controls_.back().second->Release();
    controls_.pop_back();
  }
  return control;
}

namespace {

// A written value may be a PIN: its parsed copy is wiped before it is freed.
void WipeValue(json& request) {
  // Only a string value is wiped; numbers and flags are left as they are.
  if (!request.is_object() || !request.contains("value") || !request["value"].is_string()) return;
  std::string& value = request["value"].get_ref<std::string&>();
  explicit_bzero(value.data(), value.size());
}

}  // namespace

std::string PageBridge::Answer(const std::string& message) {
  // Parsed without exceptions: broken JSON becomes a discarded value that AnswerRequest refuses as
  // bad-json, and the value is wiped only after the answer is built.
  json request = json::parse(message, nullptr, false);
  const std::string answer = AnswerRequest(request);
  WipeValue(request);
  return answer;
}

std::string PageBridge::Busy(const std::string& message) {
  json request = json::parse(message, nullptr, false);
  const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
  WipeValue(request);
  return Failure(id, "busy", "the card is in use by a dialog on another page").dump();
}

void PageBridge::LetGoOfCard() {
  // DisConnectReader goes only to the most recently used control, and its outcome is ignored;
  // every control is then released, so the next request builds a fresh one.
  if (!controls_.empty()) {
    const std::u16string name = u"DisConnectReader";
    const char16_t* names[] = {name.c_str()};
    std::int32_t member = -1;
    com::IDispatch* control = controls_.front().second;
    com::Variant result;
    if (com::Succeeded(control->GetIDsOfNames(names, 1, &member)))
      control->Invoke(member, com::kInvokeMethod, com::DispParams{}, &result);
  }
  for (auto& [page, control] : controls_) control->Release();
  controls_.clear();
}

std::string PageBridge::AnswerRequest(const json& request) {
  if (request.is_discarded() || !request.is_object()) return Refusal("bad-json", "the message is not a JSON object");
  const json id = request.contains("id") ? request["id"] : json(nullptr);
  // The extension's own word: how many bank pages are open now.
  if (request.contains("op") && request["op"] == "pages") {
    if (!request.contains("count") || !request["count"].is_number_unsigned())
      return Failure(id, "bad-request", "\"pages\" needs a \"count\"").dump();
    // Only whether any page is open is kept: a count of 5 stores 1, and a count of 0 stores 0.
    openPages_ = request["count"].get<std::uint64_t>() > 0 ? 1 : 0;
    return json{{"id", id}, {"ok", true}, {"value", nullptr}}.dump();
  }
  // Conversions inside may still throw; any exception becomes an "internal" failure carrying its
  // message instead of escaping to the caller.
  try {
    if (!request.contains("page") || !request["page"].is_string() || !request.contains("op") || !request["op"].is_string() ||
        !request.contains("name") || !request["name"].is_string())
      return Failure(id, "bad-request", "a message needs \"page\", \"op\" and \"name\" as texts").dump();
    const std::string page = request["page"], op = request["op"], name = request["name"];
    if (page.size() > kMaxPageAddress)
      return Failure(id, "address-too-long", "the page's address is longer than 1023 characters").dump();
    // Every message, not only ConnectCard: the host knows which page sent it and checks it each time.
    if (!PageSiteAllowed(page)) {
      json refused = Failure(id, "refused-origin", "only https pages of the bank's sites may use the card");
      refused["code"] = 1016;
      return refused.dump();
    }
    // An op other than the three leaves flags at 0 and is refused before any control is made for
    // the page.
    std::uint16_t flags = 0;
    if (op == "set") flags = com::kInvokePropertyPut;
    if (op == "get") flags = com::kInvokePropertyGet;
    if (op == "mth") flags = com::kInvokeMethod;
    if (flags == 0) return Failure(id, "unknown-op", "\"op\" is \"set\", \"get\" or \"mth\", not \"" + op + "\"").dump();

    com::IDispatch* control = ControlFor(page);
    if (control == nullptr) return Failure(id, "module", "the card module made no control").dump();
    const std::u16string wide = Utf8ToUtf16(name);
    const char16_t* names[] = {wide.c_str()};
    std::int32_t member = -1;
    if (!com::Succeeded(control->GetIDsOfNames(names, 1, &member)))
      return Failure(id, "unknown-name", "the card module has no member \"" + name + "\"").dump();

    // For get and mth, params stays empty, so the member is called without arguments.
    com::Variant argument, result;
    com::DispParams params;
    // A put's single argument is marked as the property value; params points at putId, so putId
    // has to outlive Invoke.
    const std::int32_t putId = com::kPropertyPutId;
    if (flags == com::kInvokePropertyPut) {
      if (!request.contains("value") || !ToVariant(request["value"], argument))
        return Failure(id, "bad-value", "\"value\" is a text, a flag or a number (whole numbers within 32 bits)").dump();
      params = {&argument, 1, &putId, 1};
    }
    const com::HResult outcome = control->Invoke(member, flags, params, &result);
    if (!com::Succeeded(outcome)) return Refused(id, name, outcome).dump();
    json answer{{"id", id}, {"ok", true}, {"value", flags == com::kInvokePropertyPut ? json(nullptr) : FromVariant(result)}};
    if (flags == com::kInvokeMethod) {
      // The result's i4 is read as decimal for every method call; only a value that names a known
      // PC/SC code adds an "explain" field.
      const std::string explained = ExplainPcscResult(std::to_string(result.i4));
      if (!explained.empty()) answer["explain"] = explained;
    }
    return answer.dump();
  } catch (const std::exception& failure) {
    return Failure(id, "internal", failure.what()).dump();
  }
}

}  // namespace corvane::native
