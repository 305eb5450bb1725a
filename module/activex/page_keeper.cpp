#include "activex/page_keeper.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "activex/member_table.h"
#include "activex/page_fields.h"
#include "core/lib.h"

namespace corvane {
namespace {

// Every field of a page, in the member table's order: the page-scope properties' own fields and the
// hidden ones beside them; `visit` gets the core's member pointer.
template <class Visit>
void ForEachPageFieldOf(Visit&& visit) {
  for (const Member& member : Members())
    for (const PageField& field : PageFieldsOf(member)) std::visit(visit, field);
}

template <class Visit>
void ForEachPageField(lib& core, Visit&& visit) {
  ForEachPageFieldOf([&core, &visit](auto pointer) { visit(core.*pointer); });
}

}  // namespace

PageKeeper::PageKeeper(lib& core) : core_(core) {
  ForEachPageField(core_, [this](auto& field) { fresh_.emplace_back(field); });
  // The core forgets the PIN texts of the page whose values it holds; the others' are here.
  core_.forgetOtherPagesPins = [this] {
    for (Page* page : pages_)
      if (page != active_) page->ForgetPins();
  };
}

PageKeeper::~PageKeeper() { core_.forgetOtherPagesPins = nullptr; }

PageKeeper::Page::Page(PageKeeper& keeper) : keeper_(keeper), values_(keeper.fresh_) { keeper_.pages_.push_back(this); }

PageKeeper::Page::~Page() {
  std::erase(keeper_.pages_, this);
  // The core holds this page's values: it gets back those it had before any page came.
  if (keeper_.active_ == this) {
    SwapWithCore();
    keeper_.active_ = nullptr;
  }
}

void PageKeeper::Page::Enter() {
  if (keeper_.active_ == this) return;
  if (keeper_.active_ != nullptr) keeper_.active_->SwapWithCore();
  SwapWithCore();
  keeper_.active_ = this;
}

void PageKeeper::Page::ForgetPins() {
  std::size_t index = 0;
  ForEachPageFieldOf([this, &index](auto pointer) {
    using Field = std::remove_reference_t<decltype(keeper_.core_.*pointer)>;
    Value& value = values_[index++];
    if constexpr (std::is_same_v<Field, TextField>) {
      if (pointer == &lib::baBuf || pointer == &lib::Pin) value = TextField();
    } else if constexpr (std::is_same_v<Field, PinFault>) {
      if (pointer == &lib::pinFault) value = PinFault::None;
    } else if constexpr (std::is_same_v<Field, std::uint32_t>) {
      if (pointer == &lib::pinLength) value = std::uint32_t{0};
    }
  });
}

void PageKeeper::Page::SwapWithCore() {
  std::size_t index = 0;
  ForEachPageField(keeper_.core_, [this, &index](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    std::swap(field, std::get<Field>(values_[index++]));
  });
}

}  // namespace corvane
