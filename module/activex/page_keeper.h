#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/pin_decoding.h"
#include "core/text_field.h"

namespace corvane {

class lib;

// Where a host serves many pages at once (the browser's), each page's control keeps what that page
// writes and what its calls produce apart from every other page's, and swaps it into the core object
// around each of its calls; the card session (the reader, the connection, the kept PIN, what the card
// says about itself) stays the core's. Which fields are a page's is the member table's scope column.
class PageKeeper {
 public:
  // Takes the values a new page starts with from the core object, which no page has used yet.
  explicit PageKeeper(lib& core);
  ~PageKeeper();
  PageKeeper(const PageKeeper&) = delete;
  PageKeeper& operator=(const PageKeeper&) = delete;

  // From now on pages are kept apart. Under the core's call lock.
  void KeepApart() { apart_ = true; }
  bool Apart() const { return apart_; }

  using Value = std::variant<TextField, std::int32_t, std::int16_t, bool, std::string, std::uint32_t, PinFault>;
  using Values = std::vector<Value>;

  // One page's values.
  class Page {
   public:
    explicit Page(PageKeeper& keeper);
    // A page that goes takes its values with it; the core keeps no trace of them.
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Makes this page's values the core's (the page that had them before keeps its own). Under the
    // core's call lock.
    void Enter();

   private:
    friend class PageKeeper;
    void SwapWithCore();
    // Empties what the page wrote of a PIN while its values are kept here (not the core's).
    void ForgetPins();

    PageKeeper& keeper_;
    Values values_;
  };

  // The page whose values the core holds now; null when none.
  const Page* Active() const { return active_; }

 private:
  lib& core_;
  bool apart_ = false;
  Values fresh_;
  Page* active_ = nullptr;
  std::vector<Page*> pages_;  // every page that lives now
};

}  // namespace corvane
