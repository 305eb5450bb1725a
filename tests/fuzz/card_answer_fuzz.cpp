// The card answering every command with the fuzzer's bytes (short, long, odd status words, TAC
// answers of any length) under every operation that reads a card answer.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "tests/fuzz/fuzz_session.h"

using namespace corvane::testing;

// The command answers and every choice below come from one input, consumed in order. The same
// bytes therefore replay the same sequence exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzSession s(input);
  // Each command gets 0 to 300 bytes of whatever remains, which can include empty, truncated or
  // oversized answers.
  s.pcsc.answerAll = [&input](const std::vector<std::uint8_t>&) {
    return input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 300));
  };
  s.driver.Call("ConnectReader");
  s.driver.Set("baReaderName", kReader);
  // The reader is connected and the bank page attached before any operation runs.
  s.driver.Connect(kBankPage);
  const char* const operations[] = {
      "FiscListAccounts", "FiscListImportAccounts", "FiscListTradeLog", "GetCardStatus",      "CheckCardInsert",
      "GetReaderStatus",  "ReConnectCard",          "VerifyPIN",        "ChangePIN",          "GenLoginData",
      "GenInquiryData",   "GenWorkInquiryData",     "GenWorkInquiryData3", "GenTWNCHInquiryData", "GenTransferData",
      "GenTransferData2", "GenNBTfrData",           "GenConfirmData",   "GenTaxData",         "GenCreditCardData",
      "GenYUBData",       "GenPAYData",             "GenCHTPAYData",    "GenDonateData",      "GenFIXDEPData",
      "GenVMTData",       "GenSubVMTData",          "GenAesData",       "GenAesTaxData",      "CardDetectPullPlug"};
  s.driver.Set("noPullPlugReader", kReader);
  s.driver.Set("baReaderName", kReader);
  // Runs at most 12 operations, and stops early once the input is used up.
  for (int i = 0; i < 12 && input.remaining_bytes() > 0; ++i) {
    s.driver.Set("bPq", "16");
    s.driver.Set("baBuf", "1234");
    s.driver.Set("Pin", "123456");
    // The inputs are set again every round. FdChkCode changes each round; round 3 gives 10000003.
    s.driver.Set("FdChkCode", std::to_string(10000000 + i));
    s.driver.Set("money", "1234500");
    s.driver.Set("FdId", "ABCDEFGH");
    s.driver.Set("DateTime", "20261212093000");
    s.driver.Set("AcceptNo", "812");
    // The fuzzer picks either a 16-digit import account or a short one.
    s.driver.Set("ImprtAccnt", input.ConsumeBool() ? "8120000000000077" : "123456");
    s.driver.Set("PaymentType", "15001");
    s.driver.Set("CancelNo", "1234567890123456");
    s.driver.Set("ID", "A123456789");
    s.driver.Set("curAccntIndex", std::to_string(input.ConsumeIntegralInRange(0, 9)));
    s.driver.Call(operations[input.ConsumeIntegralInRange<std::size_t>(0, std::size(operations) - 1)]);
    // Reads the outputs after every call, so the getters run on whatever state the operation left.
    for (const char* output : {"TAC", "ICC", "OptionData1", "account0", "tradeLog1", "issueNo", "Remark"}) s.driver.Get(output);
  }
  return 0;
}
