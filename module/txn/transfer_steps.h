#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class lib;
class ConfirmTransferDialog;

// The steps the transfer family shares (GenTransferData, GenNBTfrData, GenTransferData2).

// FiscListAccounts, again while it fails, up to 6 times 20 ms apart; the outcome is not examined.
void RefreshAccountsPatiently(lib& core);

// Tests the transfer's fields in their order (money 1008, FdId 1009, DateTime 1006, the receiving
// account 1007 and the transaction account 1005, both padded with "0" to 16 and stored back). With
// decodeChosen, a receiving account chosen in a picker is decoded first. On success *fdId is the FdId
// as the TAC data carries it; without fdId (a form that does not sign it) only an FdId longer than 8
// is refused.
bool CheckTransferFields(lib& core, bool decodeChosen, std::string* fdId, std::int32_t& ret);

// The transfer's TAC data after its code: amount, FdId, check code, date, receiving and transaction
// account (80 bytes with the code, once CheckTransferFields passed).
std::string TransferFields(const lib& core, const std::string& fdId);

// The transfer dialog's contents: both banks, both accounts and the amount.
void FillTransferDialog(lib& core, ConfirmTransferDialog& dialog);

}  // namespace corvane
