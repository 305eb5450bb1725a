#pragma once

#include <functional>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/nmhost/message.h"

#include "activex/com/interfaces.h"
#include "activex/member_table.h"

namespace corvane::native {

// Answers the extension's messages by driving, through the dispatch interface, one control per page
// (one document in one tab, named by the extension's "doc"): each control is sited on that page's
// address, which the extension took from the browser, and keeps that page's own values.
// A message: {"id", "page", "doc", "op": "set"|"get"|"mth", "name", "value"} or
// {"id", "page", "doc", "op": "run", "name": method, "inputs": {member: value}, "outputs": [member]}.
// An answer: {"id", "ok": true, "value"} (set, get, mth), {"id", "ok", "ret", "uiSW12", "outputs"} (run),
// and where something did not work {"ok": false, "error": code, "kind", "message": words}.
class PageBridge {
 public:
  // Makes a control sited on a page (one reference for the bridge); null when it cannot.
  using ControlMaker = std::function<com::IDispatch*(const std::string& page)>;

  explicit PageBridge(ControlMaker maker) : maker_(std::move(maker)) {}
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Answers a request; its written values (a PIN among them) are wiped afterwards.
  std::string Answer(const std::string& message);
  std::string Answer(Message& request);
  // The answer to a request that needs neither the card nor the module's thread, on any thread and
  // while another call runs: a request refused by its form, its site or its member alone, a page
  // forgotten, or a read of a value that never changes once the module gave it (versionID). None
  // when the request needs the module.
  std::optional<std::string> AnswerAtOnce(const Message& request);
  // The answer to a frame that could not be read as a message.
  static std::string Refusal(const std::string& code, const std::string& words);
  // The answer to a request that came while a dialog is on screen: the dialog of its own page, or of
  // another. The page may try again once the dialog is closed.
  static std::string Busy(const Message& request, bool ownDialog);
  // The answer to a request while a call has had no answer from the card or its reader for longer
  // than any of them needs (seconds): the call's own, and every other that comes meanwhile.
  static std::string Stalled(const Message& request, std::int64_t seconds);
  // The answer to a request this host will not do because it is ending (its package changed): the
  // extension sends it again to the host installed now. Nothing of it was done.
  static std::string SendAgain(const Message& request);
  // The page left: its control and its own values go (after any call of it that runs now).
  void Leave(const std::string& doc);
  // Lets go of the card and the PC/SC context (a card that took our PIN is reset) and forgets the
  // kept PIN, through a control on the last page that used the card; then lets go of every control.
  void LetGoOfCard();
  // Whether a page used the card session since it was last let go of (it may hold the card).
  bool HoldsSession() const { return !lastPage_.empty(); }
  // The hello: the host's version, the module's as its version block gives it ("" without one), and
  // this host's session, which no other host process shares.
  static std::string Greeting(const std::string& moduleVersion, const std::string& session);
  // Who a request is from: its "doc", or its page's address when the extension named no document.
  static std::string PageOf(const Message& request);
  // Wipes the written values of a request (its "value" and its "inputs").
  static void WipeValues(Message& request);

 private:
  struct PageControl {
    std::string doc;
    com::IDispatch* control;
  };
  com::IDispatch* ControlFor(const std::string& doc, const std::string& page);
  // The refusal of a request that its form, its site, its member or its forgotten page decides, or
  // none, with the member named.
  std::optional<Message> Screen(const Message& request, const Member*& member);
  Message AnswerRequest(const Message& request);
  Message Run(const Message& id, com::IDispatch& control, const Message& request);

  ControlMaker maker_;
  std::list<PageControl> controls_;  // most recently used first
  // What AnswerAtOnce reads while the calling thread may change it.
  std::mutex known_;
  std::deque<std::string> forgotten_;  // pages whose values went to make room, oldest first
  std::map<std::string, Message> fixed_;  // the values that never change, read from the first control
  std::string lastPage_;             // the address of the last page that used the session
};

}  // namespace corvane::native
