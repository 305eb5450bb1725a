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

// Appends one line of the confirmation text: its pieces (UTF-8 labels, ANSI values as they are
// stored) as ANSI, cut to 99 bytes on a character boundary, then CR LF.
class ConfirmationText {
 public:
  ConfirmationText& Line(std::initializer_list<std::string_view> labelsAndValues);
  static std::string Label(std::string_view utf8);
  const std::string& Ansi() const { return text_; }

 private:
  std::string text_;
};

}  // namespace corvane
