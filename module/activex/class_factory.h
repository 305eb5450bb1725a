#pragma once

#include "activex/com/counted.h"

namespace corvane {

class lib;
class PageKeeper;

// The control's class object: makes controls on the one core object.
class ControlFactory final : public com::Counted<com::IClassFactory> {
 public:
  // One reference, held by the caller; its controls keep their pages' values with `pages`.
  static ControlFactory* Create(lib& core, PageKeeper& pages);

  // Aggregation is refused: no host of ours builds a control into an object of its own.
  com::HResult CreateInstance(com::IUnknown* outer, const com::Guid& id, void** out) override;
  com::HResult LockServer(bool lock) override;

 private:
  ControlFactory(lib& core, PageKeeper& pages);
  ~ControlFactory() override;
  lib& core_;
  PageKeeper& pages_;
};

}  // namespace corvane
