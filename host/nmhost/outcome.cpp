#include "host/nmhost/outcome.h"

#include <cstdio>

#include "core/result_codes.h"
#include "page_codes.h"

namespace corvane::native {
namespace {

constexpr std::int32_t kStatusOk = 0x9000;

// The methods whose work is a card command: their outcome is also the card's status word.
bool AsksTheCard(std::string_view method) {
  for (std::string_view name : {"VerifyPIN", "ChangePIN", "FiscListAccounts", "FiscListImportAccounts", "FiscListTradeLog",
                                "CardDetectPullPlug"})
    if (method == name) return true;
  return method.substr(0, 3) == "Gen";
}

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

Outcome Named(std::string_view code, const std::map<std::string, std::string>& values) {
  for (const page_codes::Code& known : page_codes::kCodes)
    if (known.code == code) return {std::string(code), std::string(known.kind), values};
  return Named("internal");
}

Outcome OfMethod(std::string_view method, std::int32_t ret, std::int32_t uiSW12) {
  if (ret == kSiteRefused) return Named("refused-origin");
  if (ret == kRefused) {
    for (const page_codes::Detail& known : page_codes::kDetails)
      if (known.detail == uiSW12) return Named(known.code, {{"detail", std::to_string(uiSW12)}});
    return Named("bad-input", {{"detail", std::to_string(uiSW12)}});
  }
  if (ret < 0) {
    for (const page_codes::Pcsc& known : page_codes::kPcscResults)
      if (static_cast<std::int32_t>(known.result) == ret) return Named(known.code);
    return Named(page_codes::kOtherPcscResult, {{"pcsc", "0x" + Hex(static_cast<std::uint32_t>(ret), 8)}});
  }
  if (!AsksTheCard(method) || uiSW12 == kStatusOk) return {};
  for (const page_codes::StatusWord& known : page_codes::kStatusWords)
    if ((uiSW12 & known.mask) == known.sw) return Named(known.code, {{"tries", std::to_string(uiSW12 & 0x0F)}});
  return Named(page_codes::kOtherStatusWord, {{"sw", Hex(static_cast<std::uint32_t>(uiSW12) & 0xFFFF, 4)}});
}

}  // namespace corvane::native
