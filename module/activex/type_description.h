#pragma once

#include <vector>

#include "activex/com/counted.h"

namespace corvane {

// The type description of Icorvanebank2, made from the member table: a method's entry, or a
// property's "get" before its "put", in the order of the ids.
class TypeDescription final : public com::Counted<com::ITypeInfo> {
 public:
  static TypeDescription* Create();  // one reference, held by the caller

  std::uint32_t FuncCount() override;
  com::HResult GetFuncDesc(std::uint32_t index, com::FuncDesc* out) override;
  com::HResult GetDocumentation(std::int32_t memberId, com::Bstr* name, com::Bstr* documentation) override;

 private:
  TypeDescription();
  ~TypeDescription() override;
  std::vector<com::FuncDesc> functions_;
};

}  // namespace corvane
