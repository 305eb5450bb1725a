#include "card/account_lists.h"

#include <functional>
#include <string>

#include "card/card_commands.h"
#include "card/host_check.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {
namespace {

constexpr std::size_t kRecordHeader = 2;  // every record starts with two bytes that are skipped
constexpr std::size_t kIssueNoBytes = 8;
constexpr std::size_t kRemarkBytes = 30;
constexpr std::size_t kAccountBytes = 16;
constexpr std::size_t kImportAccountBytes = 24;

// An empty slot holds all "0" or all spaces.
bool IsFilledSlot(const std::string& text, std::size_t width) {
  return !text.empty() && text != std::string(width, '0') && text != std::string(width, ' ');
}

// Selects the file, then reads records 1 to lastRecord; store takes each record that came with
// data and says whether it counts.
std::int32_t ReadFile(lib& core, const char* file, int lastRecord, const std::function<bool(int)>& store) {
  return RunWithReconnect(core, [&]() -> Attempt {
    RunHostCheck(core, HostCheckMode::kNoPinCheck);
    // A page whose site was refused reads nothing from the card.
    if (!core.siteAllowed) return {core.Refuse(kSiteNotAllowed), false};
    const std::int32_t selected = TransmitApdu(core, Apdu::SelectFile(file));
    if (selected != 0) return {selected, true};
    std::int32_t count = 0;
    for (int record = 1; record <= lastRecord; ++record) {
      const std::int32_t read = TransmitApdu(core, Apdu::ReadRecord(record));
      if (read != 0) return {read, false};
      if (!ResponseHasData(core)) continue;
      if (store(record)) ++count;
    }
    return {count, false};
  });
}

}  // namespace

void FiscListAccounts(lib& core, std::int32_t& ret) {
  ret = ReadFile(core, card_file::kAccounts, 10, [&core](int record) {
    if (record == 1) {
      core.issueNo.AssignAnsi(ResponseText(core, kRecordHeader, kIssueNoBytes));
      return false;
    }
    if (record == 2) {
      core.Remark.AssignAnsi(ResponseHex(core, kRecordHeader, kRemarkBytes));
      return false;
    }
    TextField& account = core.account[static_cast<std::size_t>(record - 3)];
    account.AssignAnsi(ResponseText(core, kRecordHeader, kAccountBytes));
    return IsFilledSlot(account.Ansi(), kAccountBytes);
  });
}

void FiscListImportAccounts(lib& core, std::int32_t& ret) {
  ret = ReadFile(core, card_file::kImportAccounts, 8, [&core](int record) {
    TextField& account = core.importaccount[static_cast<std::size_t>(record - 1)];
    account.AssignAnsi(ResponseText(core, kRecordHeader, kImportAccountBytes));
    return IsFilledSlot(account.Ansi(), kImportAccountBytes);
  });
}

}  // namespace corvane
