// What the confirmation dialog shows of long fields: a line is shown whole, except in the 100-byte
// areas of the payee payments, the donation and the deposit and remittances, where a line is at most
// 99 bytes with its CR LF (an amount's label standing outside its area).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/text_codec.h"
#include "tests/support/payment_session.h"

namespace corvane::testing {
namespace {

// The shown text's lines in CP950, each with its CR LF.
std::vector<std::string> AnsiLines(const std::string& utf8) {
  const std::string ansi = Utf16ToAnsi(Utf8ToUtf16(utf8));
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < ansi.size();) {
    const std::size_t end = ansi.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(ansi.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ConfirmationText, LinesAreShownWholeExceptInTheirAreas) {
  const std::string longName = Repeated("臺灣", 40);  // 160 bytes in CP950
  struct Case {
    const char* method;
    std::function<void(PaymentSession&)> fill;
    std::size_t line;  // from 0
    std::function<void(const std::string&)> check;
  };
  auto whole = [](std::size_t bytes) { return [bytes](const std::string& line) { EXPECT_EQ(line.size(), bytes + 2); }; };
  // Two-byte characters cut on a boundary: 96 bytes of text and CR LF.
  auto area = [](const std::string& line) { EXPECT_EQ(line.size(), 98u); };
  const Case cases[] = {
      {"GenTaxData",
       [&](PaymentSession& s) {
         s.driver.Set("PaymentType", "15001");
         s.driver.Set("CancelNo", "1234567890123456");
         s.driver.Set("paymentDesc", Repeated("綜合所得稅", 12));  // 60 characters
       },
       1, whole(std::string("繳 款 類  別: 15001-").size() - 4 + 120)},
      {"GenCreditCardData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "0090401123456789");
         s.driver.Set("exportName", longName);
       },
       0, whole(160 + 1 + 16)},
      {"GenPAYData", [&](PaymentSession& s) { s.driver.Set("exportName", longName); }, 0, area},
      {"GenYUBData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "0090401123456789");
         s.driver.Set("importName", longName);
       },
       1, area},
      {"GenDonateData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "99999123456789010");
         s.driver.Set("exportName", longName);
       },
       0, whole(160 + 1 + 16)},
      {"GenDonateData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "99999123456789010");
         s.driver.Set("importName", longName);
       },
       1, area},
      {"GenFIXDEPData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "123456");
         s.driver.Set("importName", longName);
       },
       1, area},
      // The label stands outside the amount's area: 90 digits keep their unit.
      {"GenVMTData",
       [&](PaymentSession& s) {
         s.driver.Set("ImprtAccnt", "8120000000000077");
         s.driver.Set("VMTmoney", std::string(90, '9'));
       },
       3,
       [](const std::string& line) {
         const std::string unit = Utf16ToAnsi(u"  元\r\n");
         EXPECT_EQ(line.substr(line.size() - unit.size()), unit);
         EXPECT_NE(line.find(std::string(90, '9')), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    PaymentSession s;
    c.fill(s);
    ASSERT_EQ(s.driver.Call(c.method), "0");
    const auto lines = AnsiLines(s.shownText);
    ASSERT_GT(lines.size(), c.line);
    c.check(lines[c.line]);
  }
}

}  // namespace
}  // namespace corvane::testing
