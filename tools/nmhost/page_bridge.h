#pragma once

#include <functional>
#include <list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "activex/com/interfaces.h"

namespace corvane::native {

// Answers the extension's messages by driving, through the dispatch interface, one control per page:
// each page's control is sited on that page's address, which the extension took from the browser.
// A message: {"id": any, "page": "https://…", "op": "set"|"get"|"mth", "name": "…", "value": …}.
// An answer: {"id": …, "ok": true, "value": …} or {"id": …, "ok": false, "code": …, "error": "words"}.
class PageBridge {
 public:
  // Makes a control sited on a page (one reference for the bridge); null when it cannot.
  using ControlMaker = std::function<com::IDispatch*(const std::string& page)>;

  explicit PageBridge(ControlMaker maker) : maker_(std::move(maker)) {}
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  std::string Answer(const std::string& message);
  // The answer to a frame that could not be read as a message.
  static std::string Refusal(const std::string& code, const std::string& words);
  // The answer to a message that came while a dialog of another page is on screen: the page may retry.
  static std::string Busy(const std::string& message);
  // Lets go of the card and the PC/SC context (a card that took our PIN is reset) and forgets the
  // kept PIN, through the most recent page's control; then lets go of every control.
  void LetGoOfCard();
  // False once the extension said no bank page is open (and until it says one is again).
  bool PagesOpen() const { return openPages_ != 0; }
  // Whether any page has a control (and with it, perhaps, the card).
  bool HoldsControls() const { return !controls_.empty(); }
  // What the host says first.
  // The hello: the host's version, and the module's as its version block gives it ("" without one).
  static std::string Greeting(const std::string& moduleVersion);

 private:
  com::IDispatch* ControlFor(const std::string& page);
  std::string AnswerRequest(const nlohmann::json& request);

  ControlMaker maker_;
  std::list<std::pair<std::string, com::IDispatch*>> controls_;  // most recently used first
  int openPages_ = 1;  // a host driven without the extension's word serves as if a page were open
};

}  // namespace corvane::native
