#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {

class lib;
class TextField;

// What one payment operation brings to the frame that every payment runs (F1 to F10).
struct Payment {
  // F7: the transaction code; it goes to PCode before any input is tested.
  std::function<std::string(lib&)> code;
  // F7: the TAC data after the code, each field tested as it comes; false ends the operation.
  std::function<bool(lib&, std::string& data, std::int32_t& ret)> data;
  // F8: the confirmation text, ANSI lines each ending with CR LF.
  std::function<std::string(lib&)> confirmation;
  // The text is also left in ConfirmData.
  bool keepsText = false;
  // A missing permit, a failed pull-and-plug check before the dialog and a cancel (1015) also forget
  // the receiving bank and account (AcceptNo, ImprtAccnt, the chosen flag).
  bool resetsSelection = false;
  // Every failure of the pull-and-plug check before the dialog reads as 1015.
  bool everyPullPlugFailureCancels = false;
  // The dialog runs the pull-and-plug check for a reader not exempt, whatever the host.
  bool dialogPullPlugsInEveryHost = false;
};

void RunPayment(lib& core, const Payment& payment, std::int32_t& ret);

// The fields every payment to an account starts with after its code: the amount (1008), FdId as
// the TAC data carries it (1009), the check code and the date (1006).
bool AppendAmountToDate(lib& core, std::string& data, std::int32_t& ret);

// Appends a field of exactly `length` characters (ANSI bytes), or refuses with `detail`.
bool AppendField(lib& core, std::string& data, const TextField& field, std::size_t length, std::int32_t detail,
                 std::int32_t& ret);

// The confirmation text, a line at a time: its pieces (labels made with Label, ANSI values as they are
// stored) as ANSI, each line ending with CR LF. A line is shown whole (the dialog's text scrolls),
// except where it is assembled in a 100-byte area: there it is at most 99 bytes with its CR LF, cut on
// a character boundary. An amount's label may stand outside its area.
class ConfirmationText {
 public:
  ConfirmationText& Line(std::initializer_list<std::string_view> pieces);
  ConfirmationText& AreaLine(std::initializer_list<std::string_view> pieces);
  ConfirmationText& AreaLineAfter(std::string_view label, std::initializer_list<std::string_view> pieces);
  static std::string Label(std::string_view utf8);
  const std::string& Ansi() const { return text_; }

 private:
  std::string text_;
};

}  // namespace corvane
