#pragma once

#include <string>

#include "ui/crt_random.h"
#include "ui/dialog_service.h"

namespace corvane {

class lib;

// End codes of the confirmation dialogs besides a failed pull-and-plug check's own result.
namespace confirm {
inline constexpr int kConfirmed = 1;
inline constexpr int kCancelled = 2;
inline constexpr int kNeverPulled = 5;
// Control ids of the templates.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kDecoy1 = 226;
inline constexpr int kDecoy2 = 213;
inline constexpr int kDataName = 237;  // the data dialog's name line and text box
inline constexpr int kDataText = 236;
}  // namespace confirm

// What both confirmation dialogs share: the hidden OK button, the decoys, the misses.
class ConfirmDialogBase : public FormController {
 public:
  ConfirmDialogBase(lib& core, const char* caption);
  bool pullPlug = false;  // run the pull-and-plug check before showing anything
  int misses = 0;

  void Initialise() override;
  void BackgroundPressed() override { Miss(); }
  void Clicked(int id) override;

 protected:
  virtual void Fill() = 0;
  void PlaceAtRandom(int id);
  void Hide(int id);
  void SetCaption(int id, std::string text) { form[id].text = std::move(text); }
  void SeedWithTheSecond(int extra);
  CrtRandom random_;

 private:
  void Miss();
  lib& core_;
};

// CConfirmDlg: a funds transfer, both banks, both accounts and the amount.
class ConfirmTransferDialog : public ConfirmDialogBase {
 public:
  explicit ConfirmTransferDialog(lib& core);
  std::string outBank, outAccount, inBank, inAccount, amount;  // UTF-8
  bool armed = false;
  void MouseMoved(int x, int y) override;

 private:
  void Fill() override;
};

// CConfirmDlg2: any other transaction, a name line and a text.
class ConfirmDataDialog : public ConfirmDialogBase {
 public:
  explicit ConfirmDataDialog(lib& core);
  std::string name, text;  // UTF-8, lines joined by CR LF
  void MouseMoved(int x, int y) override;

 private:
  void Fill() override;
};

}  // namespace corvane
