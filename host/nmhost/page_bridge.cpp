#include "host/nmhost/page_bridge.h"

#include <string.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "activex/com/coercion.h"
#include "activex/member_table.h"
#include "build_settings.h"
#include "core/result_codes.h"
#include "core/site_check.h"
#include "core/text_codec.h"
#include "host/common/pcsc_explain.h"
#include "host/nmhost/outcome.h"
#include "page_codes.h"

namespace corvane::native {
namespace {

using json = Message;

// A control keeps its page's values; beyond this many pages the least recently used control goes
// (a browser left open for weeks must not grow the host without bound), and its page is told so at
// its next request, as long as the host remembers it among the last kMaxForgotten that went.
constexpr std::size_t kMaxPages = 32;
constexpr std::size_t kMaxForgotten = 1024;
// The members whose values stay as the module gave them for its whole life.
constexpr std::u16string_view kFixedMembers[] = {u"versionID"};

// The words come when the answer leaves, in the language of the request (Speak).
json Failure(const json& id, const Outcome& outcome) {
  return json{{"id", id}, {"ok", false}, {"error", outcome.code}, {"kind", outcome.kind}, {"values", outcome.values}};
}

Language LanguageOf(const json& request) {
  const bool given = request.is_object() && request.contains("lang") && request["lang"].is_string();
  return LanguageOfTag(given ? request["lang"].get<std::string>() : "");
}

// A failure's words in the page's language, its placeholders filled.
std::string Speak(json answer, Language language) {
  if (answer.contains("values")) {
    if (answer.contains("error")) {
      std::map<std::string, std::string> values;
      for (const auto& [name, value] : answer["values"].items()) values[name] = value.get<std::string>();
      answer["message"] = Say("code." + answer["error"].get<std::string>(), language, values);
    }
    answer.erase("values");
  }
  return answer.dump();
}

json Failure(const json& id, std::string_view code, const std::string& name = "") {
  return Failure(id, Named(code, {{"name", name}}));
}

json Refused(const json& id, const std::string& name, com::HResult result) {
  if (result == com::kTypeMismatch || result == com::kOverflow) return Failure(id, "bad-value", name);
  if (result == com::kMemberNotFound) return Failure(id, "not-allowed", name);
  return Failure(id, "internal");
}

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
    // The control's texts end at a NUL: what follows would be dropped while the page is told it was written.
    if (value.get_ref<const std::string&>().find('\0') != std::string::npos) return false;
    com::Variant::Own(out, com::AllocBstr(Utf8ToUtf16(value.get<std::string>())));
    return true;
  }
  if (value.is_boolean()) {
    out.type = com::VarType::kBool;
    out.boolean = value.get<bool>() ? com::kVariantTrue : com::kVariantFalse;
    return true;
  }
  if (value.is_number_float()) {
    out.type = com::VarType::kR8;
    out.r8 = value.get<double>();
    return true;
  }
  const bool inRange = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                           : value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                 value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!inRange) return false;
  out.type = com::VarType::kI4;
  out.i4 = static_cast<std::int32_t>(value.get<std::int64_t>());
  return true;
}

// A written value may be a PIN: its parsed copy is wiped before it is freed.
void WipeText(json& value) {
  if (!value.is_string()) return;
  std::string& text = value.get_ref<std::string&>();
  explicit_bzero(text.data(), text.size());
}

enum class Use { kSet, kGet, kCall };

// The member a page names for a use, or the refusal. Reads of methods are refused here: the
// control, as automation allows, would run them.
const Member* MemberFor(const json& id, const std::string& name, Use use, std::optional<json>& refusal) {
  const Member* member = FindMemberByName(Utf8ToUtf16(name));
  if (member == nullptr) {
    // The page's own text is not spoken back in the words.
    refusal = Failure(id, "unknown-name");
  } else if (use == Use::kCall && member->kind != Member::Kind::kMethod) {
    refusal = Failure(id, "not-a-method", name);
  } else if (use != Use::kCall && member->kind != Member::Kind::kProperty) {
    refusal = Failure(id, "not-a-property", name);
  } else if ((use == Use::kSet && !member->put) || (use == Use::kGet && !member->get)) {
    refusal = Failure(id, "not-allowed", name);
  } else {
    return member;
  }
  return nullptr;
}

// A write's value must be one the control changes to the member's type and, for a text, within the
// module's limit: on this path a text too long is refused, never dropped while the page is told it
// was written. Checked before anything is written, as the control would change it.
std::optional<json> CheckValue(const json& id, const Member& member, const std::string& name, const json& value, com::Variant& out) {
  if (!ToVariant(value, out)) return Failure(id, "bad-value", name);
  if (member.type != com::VarType::kBstr) {
    std::int32_t number = 0;
    if (!com::Succeeded(com::ChangeToInteger(out, member.type, number))) return Failure(id, "bad-value", name);
    return std::nullopt;
  }
  std::u16string text;
  if (!com::Succeeded(com::ChangeToText(out, text))) return Failure(id, "bad-value", name);
  if (CharacterCount(text) > page_codes::kMaxTextBytes || Utf16ToAnsi(text).size() > page_codes::kMaxTextBytes) return Failure(id, "too-long", name);
  explicit_bzero(text.data(), text.size() * sizeof(char16_t));
  return std::nullopt;
}

com::HResult Put(com::IDispatch& control, const Member& member, com::Variant& value) {
  const std::int32_t putId = com::kPropertyPutId;
  return control.Invoke(member.id, com::kInvokePropertyPut, com::DispParams{&value, 1, &putId, 1}, nullptr);
}

com::HResult Get(com::IDispatch& control, const Member& member, com::Variant& result) {
  return control.Invoke(member.id, com::kInvokePropertyGet, com::DispParams{}, &result);
}

std::int32_t Call(com::IDispatch& control, const Member& member) {
  com::Variant result;
  control.Invoke(member.id, com::kInvokeMethod, com::DispParams{}, &result);
  return result.type == com::VarType::kI4 ? result.i4 : 0;
}

bool IsText(const json& request, const char* field) { return request.contains(field) && request[field].is_string(); }

}  // namespace

PageBridge::~PageBridge() {
  for (PageControl& page : controls_) page.control->Release();
}

std::string PageBridge::Greeting(const std::string& moduleVersion, const std::string& session) {
  return json{{"type", "hello"}, {"host", "com.corvane.bank"}, {"version", settings::kVersion}, {"module", moduleVersion},
              {"session", session}}
      .dump();
}

std::string PageBridge::Refusal(const std::string& code, const std::string& words) {
  json refusal = Failure(nullptr, code);
  if (words.empty()) return Speak(refusal, Language::kEnglish);
  refusal.erase("values");
  refusal["message"] = words;
  return refusal.dump();
}

std::string PageBridge::Busy(const json& request, bool ownDialog) {
  const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
  const Language language = LanguageOf(request);
  json busy = Failure(id, Named("busy", {{"whose", Say(ownDialog ? "whose.this-page" : "whose.another-page", language)}}));
  busy["dialog"] = ownDialog ? "this-page" : "another-page";
  return Speak(busy, language);
}

std::string PageBridge::Stalled(const json& request, std::int64_t seconds) {
  const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
  return Speak(Failure(id, Named("reader-stalled", {{"seconds", std::to_string(seconds)}})), LanguageOf(request));
}

std::string PageBridge::SendAgain(const json& request) {
  const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
  return json{{"id", id}, {"again", true}}.dump();
}

std::string PageBridge::PageOf(const json& request) {
  if (!request.is_object()) return "";
  if (IsText(request, "doc")) return "doc:" + request["doc"].get<std::string>();
  return IsText(request, "page") ? request["page"].get<std::string>() : "";
}

void PageBridge::WipeValues(json& request) {
  if (!request.is_object()) return;
  if (request.contains("value")) WipeText(request["value"]);
  if (request.contains("inputs") && request["inputs"].is_object())
    for (auto& [name, value] : request["inputs"].items()) WipeText(value);
}

com::IDispatch* PageBridge::ControlFor(const std::string& doc, const std::string& page) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->doc != doc) continue;
    controls_.splice(controls_.begin(), controls_, it);
    return it->control;
  }
  com::IDispatch* control = maker_(page);
  if (control == nullptr) return nullptr;
  if (fixed_.empty()) {
    // Read once, on this thread (the only one that writes them): a read of them while another call
    // runs needs the module no more.
    std::map<std::string, json> read;
    for (const std::u16string_view name : kFixedMembers) {
      com::Variant value;
      if (com::Succeeded(Get(*control, *FindMemberByName(name), value))) read[Utf16ToUtf8(std::u16string(name))] = FromVariant(value);
    }
    const std::lock_guard<std::mutex> hold(known_);
    fixed_.swap(read);
  }
  controls_.push_front({doc, control});
  if (controls_.size() > kMaxPages) {
    controls_.back().control->Release();
    const std::lock_guard<std::mutex> hold(known_);
    forgotten_.push_back(std::move(controls_.back().doc));
    controls_.pop_back();
    if (forgotten_.size() > kMaxForgotten) forgotten_.pop_front();
  }
  return control;
}

void PageBridge::Leave(const std::string& doc) {
  {
    const std::lock_guard<std::mutex> hold(known_);
    std::erase(forgotten_, doc);
  }
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->doc != doc) continue;
    it->control->Release();
    controls_.erase(it);
    return;
  }
}

std::string PageBridge::Answer(const std::string& message) {
  json request = json::parse(message, nullptr, false);
  return Answer(request);
}

std::string PageBridge::Answer(json& request) {
  json answer;
  try {
    answer = AnswerRequest(request);
  } catch (const std::exception&) {
    answer = Failure(request.is_object() && request.contains("id") ? request["id"] : json(nullptr), "internal");
  }
  WipeValues(request);
  return Speak(answer, LanguageOf(request));
}

void PageBridge::LetGoOfCard() {
  if (!lastPage_.empty()) {
    // The pages may all have left: a control of our own, sited on the last page, lets go.
    com::IDispatch* control = maker_(lastPage_);
    if (control != nullptr) {
      Call(*control, *FindMemberByName(u"DisConnectReader"));
      control->Release();
    }
  }
  lastPage_.clear();
  for (PageControl& page : controls_) page.control->Release();
  controls_.clear();
}

std::optional<std::string> PageBridge::AnswerAtOnce(const json& request) {
  if (request.is_object() && IsText(request, "op") && request["op"] == "leave") return std::nullopt;
  const Member* member = nullptr;
  std::optional<json> answer;
  try {
    answer = Screen(request, member);
  } catch (const std::exception&) {
    return std::nullopt;  // the calling thread answers it
  }
  if (!answer && request["op"] == "get") {
    const std::lock_guard<std::mutex> hold(known_);
    const auto known = fixed_.find(std::string(member->name));
    if (known == fixed_.end()) return std::nullopt;
    answer = json{{"id", request.contains("id") ? request["id"] : json(nullptr)}, {"ok", true}, {"value", known->second}};
  }
  if (!answer) return std::nullopt;
  return Speak(*answer, LanguageOf(request));
}

std::optional<json> PageBridge::Screen(const json& request, const Member*& member) {
  if (request.is_discarded() || !request.is_object()) return Failure(nullptr, Named("bad-request"));
  const json id = request.contains("id") ? request["id"] : json(nullptr);
  if (!IsText(request, "page") || !IsText(request, "op") || !IsText(request, "name")) return Failure(id, "bad-request");
  const std::string page = request["page"], op = request["op"], name = request["name"];
  if (page.size() > page_codes::kMaxPageAddress) return Failure(id, "address-too-long");
  // Every message, not only ConnectCard: the host knows which page sent it and checks it each time.
  if (!PageSiteAllowed(page)) {
    json refused = Failure(id, "refused-origin");
    refused["code"] = kSiteRefused;
    return refused;
  }
  const Use use = op == "set" ? Use::kSet : op == "get" ? Use::kGet : Use::kCall;
  if (op != "set" && op != "get" && op != "mth" && op != "run") return Failure(id, "unknown-op");
  std::optional<json> refusal;
  member = MemberFor(id, name, use, refusal);
  if (member == nullptr) return refusal;
  // Fresh values in place of those the page wrote would sign what the page never meant.
  const std::lock_guard<std::mutex> hold(known_);
  if (std::find(forgotten_.begin(), forgotten_.end(), PageOf(request)) != forgotten_.end()) return Failure(id, "page-forgotten");
  return std::nullopt;
}

json PageBridge::AnswerRequest(const json& request) {
  const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
  if (request.is_object() && IsText(request, "op") && request["op"] == "leave") {
    Leave(PageOf(request));
    return json{{"id", id}, {"ok", true}, {"value", nullptr}};
  }
  const Member* member = nullptr;
  if (auto refusal = Screen(request, member)) return *refusal;
  const std::string page = request["page"], op = request["op"], name = request["name"];
  const Use use = op == "set" ? Use::kSet : op == "get" ? Use::kGet : Use::kCall;
  com::IDispatch* control = ControlFor(PageOf(request), page);
  if (control == nullptr) return Failure(id, "internal");
  lastPage_ = page;
  if (op == "run") return Run(id, *control, request);

  com::Variant value, result;
  if (use == Use::kSet) {
    if (!request.contains("value")) return Failure(id, "bad-value", name);
    if (auto bad = CheckValue(id, *member, name, request["value"], value)) return *bad;
    const com::HResult outcome = Put(*control, *member, value);
    if (!com::Succeeded(outcome)) return Refused(id, name, outcome);
    return json{{"id", id}, {"ok", true}, {"value", nullptr}};
  }
  if (use == Use::kGet) {
    const com::HResult outcome = Get(*control, *member, result);
    if (!com::Succeeded(outcome)) return Refused(id, name, outcome);
    return json{{"id", id}, {"ok", true}, {"value", FromVariant(result)}};
  }
  const std::int32_t ret = Call(*control, *member);
  json answer{{"id", id}, {"ok", true}, {"value", ret}};
  const Language language = LanguageOf(request);
  std::string explained = ExplainPcscResult(std::to_string(ret), language);
  // A refusal has no PC/SC words: its detail in uiSW12 names it.
  if (explained.empty() && ret == kRefused) {
    com::Variant status;
    Get(*control, *FindMemberByName(u"uiSW12"), status);
    const Outcome outcome = OfMethod(name, ret, status.i4);
    explained = Say("pcsc.explained", language, {{"words", outcome.Words(language)}, {"name", outcome.code}});
  }
  if (!explained.empty()) answer["explain"] = explained;
  return answer;
}

// The inputs written, the method called and the outputs read as one unit, on the page's own values:
// nothing of another page can come between them. Every name and value is checked before anything
// is written.
json PageBridge::Run(const json& id, com::IDispatch& control, const json& request) {
  const std::string method = request["name"];
  // By reference: a copy would hold the PIN beyond the request, which is wiped after the answer.
  static const json kNone = json::object(), kNoOutputs = json::array();
  const json& inputs = request.contains("inputs") ? request["inputs"] : kNone;
  const json& outputs = request.contains("outputs") ? request["outputs"] : kNoOutputs;
  if (!inputs.is_object() || !outputs.is_array()) return Failure(id, "bad-request");
  std::optional<json> refusal;
  std::vector<std::pair<const Member*, com::Variant>> writes(inputs.size());
  std::size_t next = 0;
  for (const auto& [name, value] : inputs.items()) {
    const Member* member = MemberFor(id, name, Use::kSet, refusal);
    if (member == nullptr) return *refusal;
    writes[next].first = member;
    if (auto bad = CheckValue(id, *member, name, value, writes[next].second)) return *bad;
    ++next;
  }
  std::vector<const Member*> reads;
  for (const json& name : outputs) {
    if (!name.is_string()) return Failure(id, "bad-request");
    const Member* member = MemberFor(id, name.get<std::string>(), Use::kGet, refusal);
    if (member == nullptr) return *refusal;
    reads.push_back(member);
  }
  // The module decodes a PIN with the key as it is when the PIN is written: the key goes first,
  // the rest in the page's order.
  for (const bool keys : {true, false}) {
    for (auto& [member, value] : writes) {
      if ((member->name == "tokenKey") != keys) continue;
      const com::HResult outcome = Put(control, *member, value);
      if (!com::Succeeded(outcome)) return Refused(id, std::string(member->name), outcome);
    }
  }
  const Member* callee = FindMemberByName(Utf8ToUtf16(method));
  const std::int32_t ret = Call(control, *callee);
  com::Variant status;
  Get(control, *FindMemberByName(u"uiSW12"), status);
  json answer{{"id", id}, {"ok", true}, {"ret", ret}, {"uiSW12", status.i4}, {"outputs", json::object()}};
  for (const Member* member : reads) {
    com::Variant value;
    Get(control, *member, value);
    answer["outputs"][std::string(member->name)] = FromVariant(value);
  }
  const Outcome outcome = OfMethod(callee->name, ret, status.i4);
  if (outcome.Failed()) {
    answer["ok"] = false;
    answer["error"] = outcome.code;
    answer["kind"] = outcome.kind;
    answer["values"] = outcome.values;
  }
  return answer;
}

}  // namespace corvane::native
