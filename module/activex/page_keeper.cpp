#include "activex/page_keeper.h"

#include <utility>

#include "activex/member_table.h"
#include "activex/page_fields.h"
#include "core/lib.h"

namespace corvane {
namespace {

// Every field of a page, in the member table's order: the page-scope properties' own fields and the
// hidden ones beside them.
template <class Visit>
void ForEachPageField(lib& core, Visit&& visit) {
  for (const Member& member : Members())
    for (const PageField& field : PageFieldsOf(member))
      std::visit([&core, &visit](auto pointer) { visit(core.*pointer); }, field);
}

}  // namespace

PageKeeper::PageKeeper(lib& core) : core_(core) {
  ForEachPageField(core_, [this](auto& field) { fresh_.emplace_back(field); });
}

PageKeeper::Page::Page(PageKeeper& keeper) : keeper_(keeper), values_(keeper.fresh_) {}

PageKeeper::Page::~Page() {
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

void PageKeeper::Page::SwapWithCore() {
  std::size_t index = 0;
  ForEachPageField(keeper_.core_, [this, &index](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    std::swap(field, std::get<Field>(values_[index++]));
  });
}

}  // namespace corvane
