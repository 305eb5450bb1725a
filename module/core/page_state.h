#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/text_field.h"

namespace corvane {

class lib;

// What one page writes and what its calls produce, apart from what the card session holds (the
// reader, the connection, the kept PIN and what the card says about itself). A host that serves many
// pages at once keeps one of these per page and swaps it into the core object around each call.
class PageState {
 public:
  using Value = std::variant<TextField, std::int32_t, std::int16_t, bool, std::string>;
  using Values = std::vector<Value>;

  // The values a new page starts with: those of a core object that no page has used.
  static Values Fresh(lib& core);

  explicit PageState(lib& core);
  // A page that goes takes its values with it; the core keeps no trace of them.
  ~PageState();
  PageState(const PageState&) = delete;
  PageState& operator=(const PageState&) = delete;

  // Makes this page's values the core's (the page that had them before keeps its own). Under the
  // core's call lock.
  void Enter();

 private:
  void SwapWithCore();

  lib& core_;
  Values values_;
};

}  // namespace corvane
