#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog_service.h"

namespace corvane {

class lib;

// Control ids of the picker templates.
namespace picker {
inline constexpr int kCancel = 2;
inline constexpr int kOtherOk = 3;
inline constexpr int kOtherBanks = 240;
inline constexpr int kOtherAccount = 239;
inline constexpr int kOftenOk = 243;
inline constexpr int kOftenAccounts = 245;
inline constexpr int kAppointOk = 250;
inline constexpr int kAppointAccounts = 249;
}  // namespace picker

// What a confirmed picker hands back.
struct PickerChoice {
  std::string bankCode;    // ANSI
  std::string chosenForm;  // empty when the account is not to be taken
  std::string lineIndex;   // decimal text, for the account pickers
};

// The common part of the three pickers: the list input ("|!"-separated records, then the tail), the
// key, the title, the background and the two buttons.
class PickerDialog : public FormController {
 public:
  PickerDialog(DialogService& dialogs, std::string input, int image, int okId, const char* caption);
  PickerChoice choice;
  void Clicked(int id) override;

 protected:
  // OK was clicked: end the dialog with the choice, or say what is missing and stay.
  virtual void Confirm() = 0;
  void AddCombo(int id, ControlKind kind, int x, int y, int width, int height);
  void AddLabel(const char* text, int y);  // what the box beside it asks for
  void Refuse(const char* message);  // a message box over the dialog, which stays
  static std::vector<std::string> Fields(const std::string& record);
  static std::string Shown(const std::string& ansi, std::size_t maxBytes);

  std::vector<std::string> records_;  // ANSI
  std::string tail_;
  std::int32_t key_ = 0;
  int okId_;

 private:
  DialogService& dialogs_;
};

// COtherDlg: the receiving bank from a list, the account typed in.
class OtherBankDialog : public PickerDialog {
 public:
  OtherBankDialog(DialogService& dialogs, std::string input);
  void Initialise() override;
  void Confirm() override;
  void TextChanged(int id, const std::string& text) override;
  void SelectionChanged(int id, int index) override;
  int sumAtChange = 0;
  int sumAtOk = 0;
};

// COftenDlg: one of the user's often-used accounts, three lines a record.
class OftenAccountDialog : public PickerDialog {
 public:
  OftenAccountDialog(DialogService& dialogs, std::string input);
  void Initialise() override;
  void Confirm() override;
  void SelectionChanged(int id, int index) override;
};

// CAppointDlg: one of the user's pre-agreed accounts, a line a record.
class AppointAccountDialog : public PickerDialog {
 public:
  AppointAccountDialog(DialogService& dialogs, std::string input);
  void Initialise() override;
  void Confirm() override;
  void SelectionChanged(int id, int index) override;
};

void OpenOtherDlg(lib& core, std::int32_t& ret);
void OpenOftenDlg(lib& core, std::int32_t& ret);
void OpenAppointDlg(lib& core, std::int32_t& ret);

}  // namespace corvane
