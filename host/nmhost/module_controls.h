#pragma once

#include <string>

#include "activex/module_entries.h"

namespace corvane::native {

// What the loaded module offers a host that serves a whole browser, found through its declared
// entries; an entry the module lacks (an older module) does nothing.
class ModuleControls {
 public:
  // The module at path, which this process has loaded already.
  explicit ModuleControls(const std::string& path);
  bool DialogShowing() const { return showing_ != nullptr && showing_() != 0; }
  void CancelDialogs() const;
  void ResumeDialogs() const;
  void KeepPagesApart() const;
  bool LetGoOfPulledCard() const { return letGoOfPulledCard_ != nullptr && letGoOfPulledCard_() != 0; }
  // The module's version as its version block gives it; "" without one.
  std::string Version() const;

 private:
  decltype(&::CorvaneDialogShowing) showing_ = nullptr;
  decltype(&::CorvaneCancelDialogs) cancel_ = nullptr;
  decltype(&::CorvaneResumeDialogs) resume_ = nullptr;
  decltype(&::CorvaneKeepPagesApart) keepPagesApart_ = nullptr;
  decltype(&::CorvaneLetGoOfPulledCard) letGoOfPulledCard_ = nullptr;
  decltype(&::CorvaneVersionBlock) version_ = nullptr;
};

}  // namespace corvane::native
