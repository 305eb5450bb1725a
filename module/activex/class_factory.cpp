/*
 * Makes controls for callers of the class object. Each CreateInstance builds a new control on the
 * shared core and page keeper and hands back the asked-for interface. The factory's own creation
 * and destruction are reported with ObjectCreated and ObjectGone, and LockServer goes to
 * LockModule.
 */
#include "activex/class_factory.h"

#include <new>

#include "activex/control.h"
#include "activex/module_life.h"

namespace corvane {

ControlFactory* ControlFactory::Create(lib& core, PageKeeper& pages) { return new (std::nothrow) ControlFactory(core, pages); }

ControlFactory::ControlFactory(lib& core, PageKeeper& pages) : core_(core), pages_(pages) { ObjectCreated(); }

ControlFactory::~ControlFactory() { ObjectGone(); }

com::HResult ControlFactory::CreateInstance(com::IUnknown* outer, const com::Guid& id, void** out) {
  if (out == nullptr) return com::kPointer;
  *out = nullptr;
  if (outer != nullptr) return com::kNoAggregation;
  Ccorvanebank2* control = Ccorvanebank2::Create(core_, pages_);
  if (control == nullptr) return com::kOutOfMemory;
  // Create gave one reference and QueryInterface adds the caller's, so Release leaves the control
  // alive only for the caller.
  const com::HResult result = control->QueryInterface(id, out);
  control->Release();
  return result;
}

com::HResult ControlFactory::LockServer(bool lock) {
  LockModule(lock);
  return com::kOk;
}

}  // namespace corvane
