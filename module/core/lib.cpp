/*
 * Carries out the core object's property writes that do more than store. Each text write passes
 * PutText's size check first and is dropped whole when refused. Some values are then decoded or
 * padded, and some are copied into slots of the shared block. The constructor sets the default
 * transaction codes and keys the cipher once.
 */
#include "core/lib.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "core/money.h"
#include "core/result_codes.h"
#include "core/text_codec.h"

namespace corvane {
namespace {

// The cipher key is 16 characters of the 26-character constant, starting at index 7, so it ends at
// index 23, inside the constant.
constexpr std::size_t kKeyOffset = 7;
constexpr std::size_t kKeyLength = 16;
constexpr int kSealBlockSize = 32;

// The chain argument is read for a whole block: the 16-character chain string, then zero bytes.
void KeyCipher(CRijndael& cipher) {
  static_assert(sizeof settings::kSealKeyConstant == 27, "the key constant has 26 characters");
  static_assert(sizeof settings::kSealChain == 17, "the chain string has 16 characters");
  char chain[kSealBlockSize] = {};
  std::string_view(settings::kSealChain).copy(chain, 16);
  cipher.MakeKey(settings::kSealKeyConstant + kKeyOffset, chain, static_cast<int>(kKeyLength), kSealBlockSize);
}

// Does the ANSI text contain name at any position (case-sensitive)? An empty name matches any
// non-empty text.
bool ListContains(std::string_view list, std::string_view name) {
  if (list.empty()) return false;
  return list.find(name) != std::string_view::npos;
}

// The list's names: it starts with a comma, so each name follows one.
std::vector<std::string_view> ListNames(std::string_view list) {
  std::vector<std::string_view> names;
  // Text before the first comma is never taken. For ",A,B" the first pass reads "A" between
  // positions 0 and 2, and the second reads "B" to the end. Two adjacent commas give an empty
  // name.
  for (std::size_t at = list.find(','); at != std::string_view::npos;) {
    const std::size_t next = list.find(',', at + 1);
    names.push_back(list.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    at = next;
  }
  return names;
}

}  // namespace

lib::lib(Services services) : platform(services), block(services.blockStorage) {
  InquiryTxnID.Assign(u"2500");
  WorkInquiryTxnID.Assign(u"2500");
  WorkInquiryTxnID3.Assign(u"2500");
  TransferTxnID.Assign(u"2523");
  versionID.Assign(u"1,0,0,2");
  TaxTxnID.Assign(u"2531");
  DonateTxnID.Assign(u"2563");
  CHTPAYTxnID.Assign(u"2563");
  FIXDEPTxnID.Assign(u"2590");
  VMTTxnID.Assign(u"2560");
  SubVMTTxnID.Assign(u"2560");
  KeyCipher(cipher);
}

bool lib::PutText(TextField& field, const std::u16string& text) {
  // Each character takes at least one ANSI byte: a text with more characters than the rule's bytes
  // is refused before any conversion.
  if (CharacterCount(text) > kMaxTextBytes || Utf16ToAnsi(text).size() > kMaxTextBytes) return false;
  field.Assign(text);
  return true;
}

void lib::PutBaReaderName(const std::u16string& text) {
  if (!PutText(baReaderName, text)) return;
  // selectedReaderName keeps the last accepted name, so GetBaReaderName still answers it after
  // baReaderName is emptied.
  selectedReaderName = baReaderName;
  const std::string& name = baReaderName.Ansi();
  // The match is by substring, so a reader whose name appears inside a longer listed name also
  // counts as a PIN-pad reader.
  pinPadFlag = ListContains(pinPadReaderList, name);
  noPullPlugFlag = ListContains(noPullPlugReader.Ansi(), name);
  block.WriteFlag(slot::kNoPullPlug, noPullPlugFlag);
  block.WriteFlag(slot::kPinPad, pinPadFlag);
}

const TextField& lib::GetBaReaderName() const {
  return baReaderName.Empty() ? selectedReaderName : baReaderName;
}

void lib::PutPin(const std::u16string& text) {
  TextField given;
  if (!PutText(given, text)) return;
  const DecodedPin decoded = DecodePinInput(given.Ansi(), tokenKey);
  Pin.AssignAnsi(decoded.block);
  pinFault = decoded.fault;
  // Counts the characters the page sent, before decoding and before the block is cut or padded to
  // 16.
  pinLength = static_cast<std::uint32_t>(given.Wide().size());
}

void lib::PutMoney(const std::u16string& text) {
  TextField given;
  if (!PutText(given, text)) return;
  MoneyForms forms = ConvertMoney(given.Ansi());
  money.AssignAnsi(forms.stored);
  moneyDisplay = std::move(forms.display);
}

void lib::PutAcceptNo(const std::u16string& text) {
  // While an import account is chosen, AcceptNo writes are ignored; PutImprtAccnt clears that
  // choice.
  if (importAccountChosen) return;
  PutText(AcceptNo, text);
}

void lib::PutImprtAccnt(const std::u16string& text) {
  if (!PutText(ImprtAccnt, text)) return;
  block.WriteText(slot::kImprtAccnt, ImprtAccnt.Ansi());
  importAccountChosen = false;
  block.WriteFlag(slot::kImportChosen, false);
}

std::u16string lib::GetImprtAccnt() const {
  const std::u16string& stored = ImprtAccnt.Wide();
  // A 48-character value is read as every third character (indices 0, 3, …, 45), giving 16; any
  // other length comes back as stored.
  if (stored.size() != 48) return stored;
  std::u16string every3rd;
  for (std::size_t i = 0; i < stored.size(); i += 3) every3rd += stored[i];
  return every3rd;
}

void lib::PutOptionData1(const std::u16string& text) {
  if (!PutText(OptionData1, text)) return;
  block.WriteText(slot::kOptionData1, OptionData1.Ansi());
}

void lib::PutMerchantID(const std::u16string& text) {
  TextField given;
  if (!PutText(given, text)) return;
  // Stored right-aligned in 30 characters, so "123" becomes 27 zeros followed by "123".
  MerchantID.AssignAnsi(ZeroPadLeft(given.Ansi(), 30));
}

bool lib::TakesNewPinPadReader(const std::u16string& text) const {
  const auto names = ListNames(pinPadReaderList);
  // A name is refused only when the list already holds 32 names and this one is not among them. An
  // already listed name passes here and is dropped as a duplicate by the caller.
  return names.size() < kMaxPinPadReaders || std::find(names.begin(), names.end(), Utf16ToAnsi(text)) != names.end();
}

void lib::PutNewPinPadReader(const std::u16string& text) {
  if (!TakesNewPinPadReader(text) || !PutText(newPinPadReader, text)) return;
  const auto names = ListNames(pinPadReaderList);
  if (std::find(names.begin(), names.end(), newPinPadReader.Ansi()) != names.end()) return;
  pinPadReaderList += ',';
  pinPadReaderList += newPinPadReader.Ansi();
}

// 0, 1 and 2 are kept; every other value, negatives included, becomes 3.
void lib::PutIDisConnectType(std::int32_t value) { iDisConnectType = (value >= 0 && value <= 2) ? value : 3; }

void lib::PutIResetType(std::int32_t value) {
  // The page's 0 is stored as 2 and 1 as 1; any other value becomes 0.
  iResetType = value == 0 ? 2 : value == 1 ? 1 : 0;
}

void lib::PutCurAccntIndex(std::int32_t value) {
  curAccntIndex = value;
  curAccntIndexText = std::to_string(value);
  block.WriteText(slot::kCurAccntIndex, curAccntIndexText);
}

void lib::PutTokenKey(std::int32_t value) {
  tokenKey = value;
  tokenKeyText = std::to_string(value);
  ShareTokenKey(tokenKeyText);
}

void lib::ShareTokenKey(const std::string& text) {
  // Wiping keeps the slot from holding an earlier key while the key stays in this process.
  if (keptPinStaysHere) block.Wipe(slot::kTokenKey);
  else block.WriteText(slot::kTokenKey, text);
}

void lib::ForgetPagePins() {
  baBuf = TextField();
  Pin = TextField();
  pinFault = PinFault::None;
  pinLength = 0;
  if (forgetOtherPagesPins) forgetOtherPagesPins();
}

std::int32_t lib::Refuse(std::int32_t detail) {
  uiSW12 = detail;
  return kRefused;
}

bool lib::IsPinPadReader() {
  // When ownState is false, the cached flag is replaced by the shared block's on every call.
  // Otherwise the value set by PutBaReaderName stands.
  if (!ownState) pinPadFlag = block.ReadFlag(slot::kPinPad);
  return pinPadFlag;
}

}  // namespace corvane
