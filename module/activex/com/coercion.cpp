/*
 * Changes automation values into 32-bit integers or UTF-16 text. Integers go through RoundInto,
 * which rounds first and checks the target's range after. Strings first pass ParseNumber, which
 * copies a checked number into a plain ASCII form that strtod reads. Text formats numbers with
 * snprintf and widens the result.
 */
#include "activex/com/coercion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace corvane::com {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number a string holds, or nothing. Only ASCII: automation's parser takes no other digits.
std::optional<double> ParseNumber(const std::u16string& text) {
  // Example: " 1,234.5e2 " is trimmed and becomes "1234.5e2", which is 123450. Grouping is not
  // checked, so "1,2" is 12; a leading "," as in ",5" stops the loop with no digits and gives
  // nothing.
  std::size_t at = 0, end = text.size();
  while (at < end && IsSpace(text[at])) ++at;
  while (end > at && IsSpace(text[end - 1])) --end;
  std::string plain;
  // One sign only, before the digits: "--1" stops at the second sign and is refused.
  if (at < end && (text[at] == u'+' || text[at] == u'-')) plain += static_cast<char>(text[at++]);
  bool digits = false;
  for (; at < end && (IsDigit(text[at]) || (text[at] == u',' && digits)); ++at)
    if (text[at] != u',') plain += static_cast<char>(text[at]), digits = true;
  if (at < end && text[at] == u'.') {
    plain += '.';
    // Digits after the point also count, so ".5" is 0.5, while "." alone has no digits and is
    // refused.
    for (++at; at < end && IsDigit(text[at]); ++at) plain += static_cast<char>(text[at]), digits = true;
  }
  if (!digits) return std::nullopt;
  if (at < end && (text[at] == u'e' || text[at] == u'E')) {
    plain += 'e';
    ++at;
    if (at < end && (text[at] == u'+' || text[at] == u'-')) plain += static_cast<char>(text[at++]);
    // A marker needs at least one digit after it, so "1e" and "1e+" are refused.
    if (at == end || !IsDigit(text[at])) return std::nullopt;
    for (; at < end && IsDigit(text[at]); ++at) plain += static_cast<char>(text[at]);
  }
  if (at != end) return std::nullopt;
  // A huge exponent such as "1e400" gives infinity here, which RoundInto reports as kOverflow.
  return std::strtod(plain.c_str(), nullptr);
}

HResult RoundInto(double value, VarType target, std::int32_t& out) {
  // Under that default, 2.5 becomes 2, 3.5 becomes 4 and -0.5 becomes -0.
  const double rounded = std::nearbyint(value);  // the default mode rounds half to even
  const double low = target == VarType::kI2 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
  const double high = target == VarType::kI2 ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
  // The range is checked after rounding: for kI2, 32767.4 gives 32767, while 32767.5 rounds to
  // 32768 and overflows. NaN fails both comparisons.
  if (!(rounded >= low && rounded <= high)) return kOverflow;  // NaN too
  out = static_cast<std::int32_t>(rounded);
  return kOk;
}

// Each byte is widened as it is, so this serves only the ASCII that snprintf writes.
std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

}  // namespace

HResult ChangeToInteger(const Variant& value, VarType target, std::int32_t& out) {
  switch (value.type) {
    case VarType::kEmpty: out = 0; return kOk;
    case VarType::kI2: return RoundInto(value.i2, target, out);
    case VarType::kI4: return RoundInto(value.i4, target, out);
    // Any nonzero flag is true and becomes -1.
    case VarType::kBool: out = value.boolean != kVariantFalse ? -1 : 0; return kOk;
    case VarType::kR8: return RoundInto(value.r8, target, out);
    case VarType::kBstr: {
      const auto number = ParseNumber(BstrText(value.bstr));
      return number ? RoundInto(*number, target, out) : kTypeMismatch;
    }
    default: return kTypeMismatch;
  }
}

HResult ChangeToText(const Variant& value, std::u16string& out) {
  char buffer[32];
  switch (value.type) {
    case VarType::kEmpty: out.clear(); return kOk;
    case VarType::kBstr: out = BstrText(value.bstr); return kOk;
    case VarType::kI2: std::snprintf(buffer, sizeof buffer, "%d", value.i2); break;
    case VarType::kI4: std::snprintf(buffer, sizeof buffer, "%d", value.i4); break;
    // Flags print as "-1" or "0", the same numbers the integer change gives.
    case VarType::kBool: std::snprintf(buffer, sizeof buffer, "%d", value.boolean != kVariantFalse ? -1 : 0); break;
    case VarType::kR8:
      // Fifteen significant digits, as automation writes a double.
      std::snprintf(buffer, sizeof buffer, "%.15G", value.r8);
      break;
    default: return kTypeMismatch;
  }
  out = Ascii(buffer);
  return kOk;
}

}  // namespace corvane::com
