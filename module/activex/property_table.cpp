/*
 * Keeps a table, built once, through which the front-ends read and write the core object's
 * properties by name. Each entry holds its type, whether the command entry may get or set it, and
 * functions that reach the lib's fields or its Put… setters. TableBuilder's helpers fill most
 * entries from a member pointer or a field accessor. The rest give their own read and write
 * lambdas where a value is masked, tracked, derived or checked. Properties() holds the vector in a
 * function-local static, and FindProperty looks names up in a map that points into that same
 * vector.
 */
#include "activex/property_table.h"

#include <unordered_map>
#include <vector>

#include "card/host_check.h"
#include "core/lib.h"

namespace corvane {
namespace {

using Text = std::optional<std::u16string>;

struct Access {
  bool commandGet;
  bool commandSet;
};
constexpr Access kGetSet{true, true};
// kSetOnly and kNeither leave commandGet false, so the command entry answers no read of those
// properties even though each entry still has a readText function.
constexpr Access kSetOnly{false, true};
constexpr Access kGetOnly{true, false};
constexpr Access kNeither{false, false};

// Reads never give out a PIN: every character becomes "*".
std::u16string Masked(const TextField& field) { return std::u16string(field.Wide().size(), u'*'); }

// A text that was never written reads as nullopt rather than empty, so a caller can tell an unset
// property from one set to an empty string.
Text Tracked(const TextField& field) { return field.EverSet() ? Text(field.Wide()) : std::nullopt; }

class TableBuilder {
 public:
  void Integer(std::string name, Access access, std::function<std::int32_t(lib&)> read,
               std::function<void(lib&, std::int32_t)> write) {
    // Positional initialization follows Property's member order: name, type, the two access flags,
    // unsigned16 false, then the integer reader and writer, with the text functions and takesText
    // left null.
    entries_.push_back({std::move(name), Property::Type::Integer, access.commandGet, access.commandSet, false, std::move(read),
                        std::move(write), nullptr, nullptr, nullptr});
  }

  void PlainInteger(std::string name, std::int32_t lib::*member) {
    Integer(std::move(name), kGetSet, [member](lib& l) { return l.*member; }, [member](lib& l, std::int32_t v) { l.*member = v; });
  }

  void Text(std::string name, Access access, std::function<corvane::Text(lib&)> read,
            std::function<void(lib&, const std::u16string&)> write) {
    entries_.push_back({std::move(name), Property::Type::Text, access.commandGet, access.commandSet, false, nullptr, nullptr,
                        std::move(read), std::move(write), nullptr});
  }

  void PlainText(std::string name, Access access, std::function<TextField&(lib&)> field) {
    // This form always reads a value, never nullopt, and writes through lib::PutText rather than
    // assigning the field.
    Text(
        std::move(name), access, [field](lib& l) { return corvane::Text(field(l).Wide()); },
        [field](lib& l, const std::u16string& v) { l.PutText(field(l), v); });
  }

  void PlainText(std::string name, TextField lib::*member) {
    PlainText(std::move(name), kGetSet, [member](lib& l) -> TextField& { return l.*member; });
  }

  void TextArray(const char* prefix, int first, std::size_t count, std::function<TextField&(lib&, std::size_t)> field) {
    for (std::size_t i = 0; i < count; ++i) {
      // Names count up from prefix plus first while slot i stays zero-based. caReader with first 1
      // and count 10 gives caReader1 to caReader10 for caReader[0] to caReader[9]. account with
      // first 0 gives account0 to account7 for slots 0 to 7.
      PlainText(prefix + std::to_string(first + static_cast<int>(i)), kGetSet, [field, i](lib& l) -> TextField& { return field(l, i); });
    }
  }

  // Reaches the entry just added, so a call to Last() must directly follow the Integer or Text
  // call it changes; BuildTable relies on this for bPq and newPinPadReader.
  Property& Last() { return entries_.back(); }
  std::vector<Property> Take() { return std::move(entries_); }

 private:
  std::vector<Property> entries_;
};

std::vector<Property> BuildTable() {
  TableBuilder t;
  t.PlainInteger("iNoR", &lib::iNoR);
  t.TextArray("caReader", 1, 10, [](lib& l, std::size_t i) -> TextField& { return l.caReader[i]; });
  t.Text(
      "baReaderName", kGetSet, [](lib& l) { return Tracked(l.GetBaReaderName()); },
      [](lib& l, const std::u16string& v) { l.PutBaReaderName(v); });
  t.Integer(
      "iDisConnectType", kGetSet, [](lib& l) { return l.iDisConnectType; },
      [](lib& l, std::int32_t v) { l.PutIDisConnectType(v); });
  t.PlainInteger("ulProtocol", &lib::ulProtocol);
  t.PlainInteger("ulState", &lib::ulState);
  t.PlainInteger("ulLen", &lib::ulLen);
  t.PlainText("baATR", &lib::baATR);
  t.TextArray("account", 0, 8, [](lib& l, std::size_t i) -> TextField& { return l.account[i]; });
  t.TextArray("importaccount", 0, 8, [](lib& l, std::size_t i) -> TextField& { return l.importaccount[i]; });
  t.PlainText("issueNo", &lib::issueNo);
  t.PlainText("Remark", &lib::Remark);
  // bPq keeps only the low 16 bits on write. Writing 65535 (0xFFFF) stores int16 -1, which reads
  // back as int32 -1, and unsigned16 makes the command entry answer 65535 instead; writing 65537
  // stores 1.
  t.Integer(
      "bPq", kGetSet, [](lib& l) { return std::int32_t{l.bPq}; },
      [](lib& l, std::int32_t v) { l.bPq = static_cast<std::int16_t>(v & 0xFFFF); });
  t.Last().unsigned16 = true;
  // baBuf and Pin read back as one asterisk per stored character, so "1234" reads as "****". Pin
  // also reads nullopt until first written, and its writes go through PutPin, not PutText.
  t.Text(
      "baBuf", kGetSet, [](lib& l) { return Text(Masked(l.baBuf)); },
      [](lib& l, const std::u16string& v) { l.PutText(l.baBuf, v); });
  t.Text(
      "Pin", kGetSet, [](lib& l) { return l.Pin.EverSet() ? Text(Masked(l.Pin)) : std::nullopt; },
      [](lib& l, const std::u16string& v) { l.PutPin(v); });
  t.PlainText("FdId", &lib::FdId);
  t.PlainText("FdChkCode", &lib::FdChkCode);
  t.Integer(
      "curAccntIndex", kGetSet, [](lib& l) { return l.curAccntIndex; },
      [](lib& l, std::int32_t v) { l.PutCurAccntIndex(v); });
  t.Text(
      "Account", kGetSet, [](lib& l) { return Tracked(l.Account); },
      [](lib& l, const std::u16string& v) { l.PutText(l.Account, v); });
  t.PlainText("ICC", &lib::ICC);
  t.PlainText("TACLen", &lib::TACLen);
  t.PlainText("TAC", &lib::TAC);
  t.PlainText("PCode", &lib::PCode);
  t.Text(
      "money", kGetSet, [](lib& l) { return Text(l.money.Wide()); },
      [](lib& l, const std::u16string& v) { l.PutMoney(v); });
  t.Text(
      "AcceptNo", kGetSet, [](lib& l) { return Tracked(l.AcceptNo); },
      [](lib& l, const std::u16string& v) { l.PutAcceptNo(v); });
  // Whether the property was ever set is judged on the ImprtAccnt field, but the text returned
  // comes from GetImprtAccnt rather than from the field itself.
  t.Text(
      "ImprtAccnt", kGetSet,
      [](lib& l) { return l.ImprtAccnt.EverSet() ? Text(l.GetImprtAccnt()) : std::nullopt; },
      [](lib& l, const std::u16string& v) { l.PutImprtAccnt(v); });
  t.PlainText("DateTime", &lib::DateTime);
  t.PlainText("AgencyNo", &lib::AgencyNo);
  t.PlainInteger("uiSW12", &lib::uiSW12);
  t.PlainText("PaymentType", &lib::PaymentType);
  t.PlainText("CancelNo", &lib::CancelNo);
  t.Text(
      "MerchantID", kSetOnly, [](lib& l) { return Text(l.MerchantID.Wide()); },
      [](lib& l, const std::u16string& v) { l.PutMerchantID(v); });
  t.PlainInteger("CheckPINLength", &lib::CheckPINLength);
  t.PlainInteger("CheckPINType", &lib::CheckPINType);
  t.PlainInteger("dwAttrId", &lib::dwAttrId);
  // pbAttr is reachable neither way through the command entry, yet it stays in the table and
  // FindProperty still finds it.
  t.PlainText("pbAttr", kNeither, [](lib& l) -> TextField& { return l.pbAttr; });
  t.PlainInteger("pcbAttrLen", &lib::pcbAttrLen);
  t.Integer(
      "iResetType", kGetSet, [](lib& l) { return l.iResetType; }, [](lib& l, std::int32_t v) { l.PutIResetType(v); });
  t.PlainText("InquiryTxnID", &lib::InquiryTxnID);
  t.PlainText("TransferTxnID", &lib::TransferTxnID);
  t.TextArray("tradeLog", 1, 10, [](lib& l, std::size_t i) -> TextField& { return l.tradeLog[i]; });
  t.Text(
      "OptionData1", kGetSet, [](lib& l) { return Text(l.OptionData1.Wide()); },
      [](lib& l, const std::u16string& v) { l.PutOptionData1(v); });
  t.PlainText("exportName", &lib::exportName);
  t.PlainText("importName", &lib::importName);
  t.PlainText("WorkInquiryTxnID", &lib::WorkInquiryTxnID);
  t.Text(
      "newPinPadReader", kGetSet, [](lib& l) { return Text(l.newPinPadReader.Wide()); },
      [](lib& l, const std::u16string& v) { l.PutNewPinPadReader(v); });
  // takesText asks the lib whether newPinPadReader accepts a text; every other entry leaves it
  // null, meaning any text is taken.
  t.Last().takesText = [](lib& l, const std::u16string& v) { return l.TakesNewPinPadReader(v); };
  // isPinPadReader and isPullPlugReader are worked out from the lib's state as "True" or "False";
  // their writers accept a write and change nothing.
  t.Text(
      "isPinPadReader", kGetSet, [](lib& l) { return Text(l.IsPinPadReader() ? u"True" : u"False"); },
      [](lib&, const std::u16string&) {});
  t.PlainText("WorkInquiryTxnID3", &lib::WorkInquiryTxnID3);
  t.Integer(
      "tokenKey", kSetOnly, [](lib& l) { return l.tokenKey; }, [](lib& l, std::int32_t v) { l.PutTokenKey(v); });
  t.Text(
      "versionID", kGetOnly, [](lib& l) { return Text(l.versionID.Wide()); }, [](lib&, const std::u16string&) {});
  t.PlainText("ConfirmName", kSetOnly, [](lib& l) -> TextField& { return l.ConfirmName; });
  t.PlainText("ConfirmData", kSetOnly, [](lib& l) -> TextField& { return l.ConfirmData; });
  t.PlainText("taxType", kSetOnly, [](lib& l) -> TextField& { return l.taxType; });
  t.PlainText("paymentDesc", kSetOnly, [](lib& l) -> TextField& { return l.paymentDesc; });
  t.PlainText("deadLine", kSetOnly, [](lib& l) -> TextField& { return l.deadLine; });
  t.PlainText("inspectOrg", kSetOnly, [](lib& l) -> TextField& { return l.inspectOrg; });
  t.PlainText("InvoiceNo", kSetOnly, [](lib& l) -> TextField& { return l.InvoiceNo; });
  t.Text(
      "noPullPlugReader", kGetSet, [](lib& l) { return Tracked(l.noPullPlugReader); },
      [](lib& l, const std::u16string& v) { l.PutText(l.noPullPlugReader, v); });
  t.Text(
      "isPullPlugReader", kGetSet, [](lib& l) { return Text(IsPullPlugReader(l) ? u"True" : u"False"); },
      [](lib&, const std::u16string&) {});
  t.PlainText("Currency", kSetOnly, [](lib& l) -> TextField& { return l.Currency; });
  t.PlainText("VMTmoney", kSetOnly, [](lib& l) -> TextField& { return l.VMTmoney; });
  t.PlainText("bankCodeNames", kSetOnly, [](lib& l) -> TextField& { return l.bankCodeNames; });
  t.PlainText("initInfos", kSetOnly, [](lib& l) -> TextField& { return l.initInfos; });
  // comboIndex is get-only for the command entry, though PlainText still gives it a working
  // writer.
  t.PlainText("comboIndex", kGetOnly, [](lib& l) -> TextField& { return l.comboIndex; });
  t.PlainText("ID", kSetOnly, [](lib& l) -> TextField& { return l.ID; });
  return t.Take();
}

}  // namespace

const std::vector<Property>& Properties() {
  // Built on the first call: C++ initializes a function-local static once even when first calls
  // race. The vector never changes afterwards, so pointers and string_views into it stay valid.
  static const std::vector<Property> table = BuildTable();
  return table;
}

const Property* FindProperty(std::string_view name) {
  // The map's keys are string_views into the table's own names, which live as long as the program.
  // Names match exactly, case included, and emplace keeps the first entry of any duplicate name.
  static const std::unordered_map<std::string_view, const Property*> index = [] {
    std::unordered_map<std::string_view, const Property*> byName;
    for (const Property& property : Properties()) byName.emplace(property.name, &property);
    return byName;
  }();
  const auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace corvane
