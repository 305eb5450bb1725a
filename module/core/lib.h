#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/event_log.h"
#include "core/pcsc.h"
#include "core/pin_decoding.h"
#include "core/reader_features.h"
#include "core/platform.h"
#include "core/shared_block.h"
#include "core/text_field.h"
#include "crypto/rijndael.h"

namespace corvane {

class DialogService;

struct Services {
  SharedBlockStorage& blockStorage;
  HostProcess& host;
  Clock& clock;
  Pcsc& pcsc;
  DialogService& dialogs;
  TimerService& timers;
  EventLog* log = nullptr;  // nothing is noted without one
};

// The one object that holds the whole state: every property a page sets or reads, the hidden
// fields of the operations, and the values that are one per process (there is one object per
// process, so they live here too). Operations live beside it in their subsystems.
class lib {
 public:
  explicit lib(Services services);
  virtual ~lib() = default;
  lib(const lib&) = delete;
  lib& operator=(const lib&) = delete;

  Services platform;
  SharedBlock block;

  // Properties with plain storage.
  std::int32_t iNoR = 0;
  std::array<TextField, 10> caReader;
  std::int32_t ulProtocol = 0;
  std::int32_t ulState = 0;
  std::int32_t ulLen = 0;
  TextField baATR;
  std::array<TextField, 8> account;
  std::array<TextField, 8> importaccount;
  TextField issueNo, Remark;
  std::int16_t bPq = 0;
  TextField baBuf, FdId, FdChkCode, Account, ICC, TACLen, TAC, PCode, DateTime, AgencyNo;
  std::int32_t uiSW12 = 0;
  TextField PaymentType, CancelNo;
  std::int32_t CheckPINLength = 1;
  std::int32_t CheckPINType = 1;
  std::int32_t dwAttrId = 0;
  TextField pbAttr;
  std::int32_t pcbAttrLen = 0;
  TextField InquiryTxnID, WorkInquiryTxnID, WorkInquiryTxnID3, TransferTxnID;
  std::array<TextField, 10> tradeLog;
  TextField exportName, importName, newPinPadReader, versionID;
  TextField ConfirmName, ConfirmData, taxType, paymentDesc, deadLine, inspectOrg, InvoiceNo;
  TextField noPullPlugReader, Currency, VMTmoney, bankCodeNames, initInfos, comboIndex, ID;

  // Properties whose writes do more than store; see the Put operations.
  TextField baReaderName, Pin, money, AcceptNo, ImprtAccnt, OptionData1, MerchantID;
  std::int32_t iDisConnectType = 0;
  std::int32_t iResetType = 0;
  std::int32_t curAccntIndex = 0;
  std::int32_t tokenKey = 0;

  // Hidden fields.
  bool siteAllowed = false;
  std::uint32_t dwShareMode = 2;
  std::uint32_t dwPreferredProtocols = 0;
  bool importAccountChosen = false;
  std::string moneyDisplay;
  std::uint32_t pinLength = 0;
  PinFault pinFault = PinFault::None;
  TextField TaxTxnID, DonateTxnID, CHTPAYTxnID, FIXDEPTxnID, VMTTxnID, SubVMTTxnID;
  std::string pinPadReaderList;
  CRijndael cipher;

  // The card exchange: the last response (data, then SW1 SW2) and how many bytes it holds.
  static constexpr std::uint32_t kResponseSize = 272;
  std::uint8_t response[kResponseSize] = {};
  std::uint32_t receivedLength = 0;
  ReaderState readerState;

  // One value per process.
  PcscHandle context = 0;
  PcscHandle card = 0;
  TextField selectedReaderName;
  bool pinPadFlag = false;
  ReaderFeatures readerFeatures;  // what the connected card's reader offers (PC/SC part 10)
  KeypadProperties keypadProperties;  // and what it says of its keypad
  std::string cardReader;             // the reader of the card connection
  bool noPullPlugFlag = false;
  bool pinPermit = false;
  bool pinVerifiedHere = false;  // the card took a PIN from us in this connection
  // The PIN the card took last (a verified one, or a new one written), kept to present again for the
  // countdown's card and other browser processes; the session's, where Pin is the page's own.
  TextField keptPin;
  std::string keptPinCard;  // identity (hexadecimal READ BINARY answer) of the card keptPin was verified on
  bool hostIsInternetExplorer = false;
  bool ownState = true;
  std::string lastCheckCode;
  std::string tokenKeyText;
  std::string curAccntIndexText;
  std::string loginRecord1, loginRecord2;

  // The kept PIN, its card and the pages' PIN key stay in this process, out of the shared block (a
  // host that is the browser's only process has nobody to hand them to).
  bool keptPinStaysHere = false;

  // What pages wrote of a PIN (baBuf, Pin, and the blocks VerifyPIN left there) lives no longer than
  // the card session: forgets this object's now, and every other page's through the page keeper,
  // which sets forgetOtherPagesPins where pages are kept apart.
  std::function<void()> forgetOtherPagesPins;
  void ForgetPagePins();

  // Property writes and reads with behaviour beyond storage. Text writes whose ANSI form is longer
  // than kMaxTextBytes are ignored; PutText reports whether the write was taken.
  static constexpr std::size_t kMaxTextBytes = 2500;
  bool PutText(TextField& field, const std::u16string& text);
  void PutBaReaderName(const std::u16string& text);
  const TextField& GetBaReaderName() const;
  void PutPin(const std::u16string& text);
  void PutMoney(const std::u16string& text);
  void PutAcceptNo(const std::u16string& text);
  void PutImprtAccnt(const std::u16string& text);
  std::u16string GetImprtAccnt() const;
  void PutOptionData1(const std::u16string& text);
  void PutMerchantID(const std::u16string& text);
  // The PIN-pad reader list keeps each name once and at most kMaxPinPadReaders of them: a page
  // writing names in a loop must not grow the process without bound.
  static constexpr std::size_t kMaxPinPadReaders = 32;
  bool TakesNewPinPadReader(const std::u16string& text) const;
  void PutNewPinPadReader(const std::u16string& text);
  void PutIDisConnectType(std::int32_t value);
  void PutIResetType(std::int32_t value);
  void PutCurAccntIndex(std::int32_t value);
  void PutTokenKey(std::int32_t value);
  // The key's decimal text for other browser processes; a host that is the browser's only one keeps
  // it to itself.
  void ShareTokenKey(const std::string& text);
  bool IsPinPadReader();

  // The object serves one call at a time: the front-ends hold this for each call, so a call from
  // another thread waits until the running one, a dialog included, has ended. Recursive, as a
  // toolkit's loop may call in again on the same thread.
  std::recursive_mutex calls;

  // A refusal by the module's own checks: the detail code goes to uiSW12; answers kRefused.
  std::int32_t Refuse(std::int32_t detail);
};

}  // namespace corvane
