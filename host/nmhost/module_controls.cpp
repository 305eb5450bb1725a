/*
 * Finds the optional control entries of a module this process has already loaded, and wraps each
 * so that a missing entry does nothing, answers false or gives an empty version.
 */
#include "host/nmhost/module_controls.h"

#include <dlfcn.h>

namespace corvane::native {

ModuleControls::ModuleControls(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD never loads the module, so one not loaded yet leaves every entry null and each
  // control then does nothing.
  if (module == nullptr) return;
  showing_ = CORVANE_FIND_ENTRY(module, CorvaneDialogShowing);
  cancel_ = CORVANE_FIND_ENTRY(module, CorvaneCancelDialogs);
  resume_ = CORVANE_FIND_ENTRY(module, CorvaneResumeDialogs);
  keepPagesApart_ = CORVANE_FIND_ENTRY(module, CorvaneKeepPagesApart);
  letGoOfPulledCard_ = CORVANE_FIND_ENTRY(module, CorvaneLetGoOfPulledCard);
  version_ = CORVANE_FIND_ENTRY(module, CorvaneVersionBlock);
  // The NOLOAD reference is ours to give back; the module stays loaded by the class object.
  dlclose(module);
}

void ModuleControls::CancelDialogs() const {
  if (cancel_ != nullptr) cancel_();
}

void ModuleControls::ResumeDialogs() const {
  if (resume_ != nullptr) resume_();
}

void ModuleControls::KeepPagesApart() const {
  if (keepPagesApart_ != nullptr) keepPagesApart_();
}

std::string ModuleControls::Version() const { return version_ != nullptr ? DottedVersion(*version_()) : ""; }

}  // namespace corvane::native
