#pragma once

#include "activex/com/counted.h"

namespace corvane {

class lib;

// The control's class object: makes controls on the one core object.
class ControlFactory final : public com::Counted<com::IClassFactory> {
 public:
  static ControlFactory* Create(lib& core);  // one reference, held by the caller

  // Aggregation is refused: no host of ours builds a control into an object of its own.
  com::HResult CreateInstance(com::IUnknown* outer, const com::Guid& id, void** out) override;
  com::HResult LockServer(bool lock) override;

 private:
  explicit ControlFactory(lib& core);
  ~ControlFactory() override;
  lib& core_;
};

}  // namespace corvane
