/*
 * Reads records 1 to 10 of the trade log file into tradeLog for a page whose site was allowed, as
 * one attempt passed to RunWithReconnect; a failed select returns its code with true, a failed
 * read with false.
 */
#include "card/trade_log.h"

#include "card/card_commands.h"
#include "core/hex.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {

void FiscListTradeLog(lib& core, std::int32_t& ret) {
  // A page whose site was refused reads nothing from the card.
  if (!core.siteAllowed) {
    ret = core.Refuse(kSiteNotAllowed);
    return;
  }
  ret = RunWithReconnect(core, [&core]() -> Attempt {
    const std::int32_t selected = TransmitApdu(core, Apdu::SelectFile(card_file::kTradeLog));
    if (selected != 0) return {selected, true};
    // Record n fills slot n-1; the first failing read ends the loop, and the records already read
    // stay.
    for (int record = 1; record <= 10; ++record) {
      const std::int32_t read = TransmitApdu(core, Apdu::ReadRecord(record));
      if (read != 0) return {read, false};
      // The last two received bytes are the status word, so only the bytes before them are kept; a
      // record without data leaves its slot as it was.
      if (ResponseHasData(core))
        core.tradeLog[static_cast<std::size_t>(record - 1)].AssignAnsi(BytesToHex(core.response, core.receivedLength - 2));
    }
    return {0, false};
  });
}

}  // namespace corvane
