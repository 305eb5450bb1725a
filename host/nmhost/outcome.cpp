/*
 * Turns a method's ret and the card's status word into a page code, using the tables in
 * page_codes. OfMethod checks in a fixed order: site refusal, then a refusal's detail, then a
 * negative PC/SC result, then the status word.
 */
#include "host/nmhost/outcome.h"

#include <cstdio>

#include "activex/member_table.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "page_codes.h"

namespace corvane::native {
namespace {

constexpr std::int32_t kStatusOk = 0x9000;

constexpr std::int32_t kRecordNotFound = 0x6A83;

// Upper case and zero-padded to digits: Hex(0x1F, 4) gives "001F".
std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

Outcome Named(std::string_view code, const std::map<std::string, std::string>& values) {
  for (const page_codes::Code& known : page_codes::kCodes)
    if (known.code == code) return {std::string(code), std::string(known.kind), values};
  // "internal" must be in kCodes, or this call never ends.
  return Named("internal");
}

Outcome OfMethod(std::string_view method, std::int32_t ret, std::int32_t uiSW12) {
  if (ret == kSiteRefused) return Named("refused-origin");
  if (ret == kRefused) {
    // Details for this method are tried before the general ones, so one detail can name a
    // different code for one method.
    for (const page_codes::MethodDetail& known : page_codes::kMethodDetails)
      if (known.method == method && known.detail == uiSW12) return Named(known.code, {{"detail", std::to_string(uiSW12)}});
    for (const page_codes::Detail& known : page_codes::kDetails)
      if (known.detail == uiSW12) return Named(known.code, {{"detail", std::to_string(uiSW12)}});
    return Named("bad-input", {{"detail", std::to_string(uiSW12)}});
  }
  // An unknown negative ret goes out as its bits in eight hex digits: -1 gives pcsc "0xFFFFFFFF".
  if (ret < 0) {
    for (const page_codes::Pcsc& known : page_codes::kPcscResults)
      if (static_cast<std::int32_t>(known.result) == ret) return Named(known.code);
    return Named(page_codes::kOtherPcscResult, {{"pcsc", "0x" + Hex(static_cast<std::uint32_t>(ret), 8)}});
  }
  const Member* member = FindMemberByName(Utf8ToUtf16(method));
  const Member::Verdict verdict = member != nullptr ? member->verdict : Member::Verdict::kNone;
  // An unknown method, or one with no verdict, never fails on its status word; kStatusOk is
  // success for every method.
  if (verdict == Member::Verdict::kNone || uiSW12 == kStatusOk) return {};
  if (verdict == Member::Verdict::kRecords && uiSW12 == kRecordNotFound) return {};
  for (const page_codes::StatusWord& known : page_codes::kStatusWords)
    if ((uiSW12 & known.mask) == known.sw) return Named(known.code, {{"tries", std::to_string(uiSW12 & 0x0F)}});
  return Named(page_codes::kOtherStatusWord, {{"sw", Hex(static_cast<std::uint32_t>(uiSW12) & 0xFFFF, 4)}});
}

}  // namespace corvane::native
