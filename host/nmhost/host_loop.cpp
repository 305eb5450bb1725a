#include "host/nmhost/host_loop.h"

#include <string.h>

#include "host/nmhost/framing.h"

namespace corvane::native {
namespace {

// Stale frames below the stack pointer may still hold what a call put there (a PIN in a short
// string): overwritten after each message, on the thread that read it and the one that answered it.
__attribute__((noinline)) void ScrubStack() {
  char area[64 * 1024];
  explicit_bzero(area, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

std::string OpOf(const Message& request) {
  return request.is_object() && request.contains("op") && request["op"].is_string() ? request["op"].get<std::string>() : "";
}

}  // namespace

HostLoop::HostLoop(const Settings& settings, PageBridge& bridge, const ModuleControls& module, const OwnFiles& files, EventLog* log)
    : settings_(settings),
      bridge_(bridge),
      module_(module),
      files_(files),
      log_(log),
      watch_([this](const std::string& event, const std::string& reader) {
        Send(Message{{"type", "event"}, {"event", event}, {"reader", reader}}.dump());
        if (event == "card-removed") OnCardRemoved();
      }) {}

HostLoop::~HostLoop() {
  if (reading_.joinable()) reading_.detach();
  if (callWatch_.joinable()) callWatch_.detach();
}

void HostLoop::Note(const std::string& line) const {
  if (log_ != nullptr) log_->Note(line);
}

bool HostLoop::Send(const std::string& text) {
  const std::lock_guard<std::mutex> oneFrameAtATime(output_);
  return WriteFrame(settings_.output, text);
}

HostLoop::End HostLoop::Run(const std::string& greeting) {
  if (!Send(greeting)) return End::kOutputFailed;
  reading_ = std::thread(&HostLoop::ReadFrames, this);
  callWatch_ = std::thread(&HostLoop::WatchCalls, this);
  while (Step()) {
  }
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    watching_ = false;
    watched_.notify_all();
  }
  callWatch_.join();
  // The browser has gone (or this host is ending): the card is let go of (reset when it took our
  // PIN) and the kept PIN forgotten.
  bridge_.LetGoOfCard();
  std::unique_lock<std::mutex> lock(mutex_);
  if (leaving_) return End::kFilesChanged;
  if (outputFailed_) return End::kOutputFailed;
  lock.unlock();
  reading_.join();
  return broken_ ? End::kInputBroken : End::kInputClosed;
}

void HostLoop::ReadFrames() {
  std::string message;
  for (;;) {
    const Frame frame = ReadFrame(settings_.input, message);
    if (frame == Frame::kTooLarge) {
      Send(PageBridge::Refusal("too-large", ""));
      continue;
    }
    Message request = frame == Frame::kMessage ? Message::parse(message, nullptr, false) : Message();
    explicit_bzero(message.data(), message.size());
    message.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    if (frame == Frame::kEnd || frame == Frame::kBroken) {
      // The end of the input ends a dialog too, so the host never outlives the browser.
      ended_ = true;
      broken_ = frame == Frame::kBroken;
      if (busy_) module_.CancelDialogs();
      changed_.notify_all();
      return;
    }
    Route(std::move(request), lock);
    if (lock.owns_lock()) lock.unlock();
    ScrubStack();
  }
}

void HostLoop::Route(Message request, std::unique_lock<std::mutex>& lock) {
  const std::string op = OpOf(request);
  const bool dialog = busy_ && module_.DialogShowing();
  if (op == "pages") return OnPageCount(request, lock);
  if (op == "leave") {
    // The page of the dialog left: the dialog ends as cancelled; its control goes after the call.
    if (dialog && PageBridge::PageOf(request) == busyPage_) {
      module_.CancelDialogs();
      Note("the page of the dialog left: the dialog ended as cancelled");
    }
  } else if (auto answer = busy_ || !requests_.empty() ? bridge_.AnswerAtOnce(request) : std::optional<std::string>()) {
    // It needs no card: answered now, whatever call runs, waits or shows a window. On an idle host it
    // takes its turn, after the check of the host's own files (an upgraded host answers nothing more).
    lock.unlock();
    Send(*answer);
    PageBridge::WipeValues(request);
    return;
  } else if (busy_ && stalled_) {
    lock.unlock();
    Send(PageBridge::Stalled(request, settings_.callBound.count()));
    PageBridge::WipeValues(request);
    return;
  } else if (dialog) {
    const bool own = PageBridge::PageOf(request) == busyPage_;
    lock.unlock();
    Send(PageBridge::Busy(request, own));
    PageBridge::WipeValues(request);
    Note(std::string("a request came while a dialog of ") + (own ? "its own page" : "another page") + " showed: answered busy");
    return;
  } else if (leaving_) {
    lock.unlock();
    Send(PageBridge::SendAgain(request));
    PageBridge::WipeValues(request);
    return;
  }
  requests_.push_back(std::move(request));
  changed_.notify_all();
}

void HostLoop::OnPageCount(const Message& request, std::unique_lock<std::mutex>& lock) {
  const bool counted = request.contains("count") && request["count"].is_number_unsigned();
  if (counted) {
    const auto count = request["count"].get<std::uint64_t>();
    pagesOpen_ = count > 0;
    watch_.Watch(pagesOpen_);
    Note("bank pages open: " + std::to_string(count));
    // The last bank page went while its dialog showed: the dialog ends as cancelled.
    if (!pagesOpen_ && busy_ && module_.DialogShowing()) {
      module_.CancelDialogs();
      Note("the last bank page went while a dialog showed: the dialog ended as cancelled");
    }
  }
  // The calling thread is woken too: the grace starts when the last page goes.
  changed_.notify_all();
  lock.unlock();
  const Message id = request.contains("id") ? request["id"] : Message(nullptr);
  Send(counted ? Message{{"id", id}, {"ok", true}, {"value", nullptr}}.dump()
               : PageBridge::Refusal("bad-request", "\"pages\" needs a \"count\""));
}

void HostLoop::OnCardRemoved() {
  const std::lock_guard<std::mutex> hold(mutex_);
  cardLeft_ = true;
  changed_.notify_all();
}

bool HostLoop::Step() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (cardLeft_) {
    // Between calls only: a pull-and-plug check takes the card out on purpose and has it back by its
    // end. An exclusive connection to a card that is gone would hold the empty reader.
    cardLeft_ = false;
    lock.unlock();
    if (module_.LetGoOfPulledCard()) Note("the card left its reader: its connection was let go of");
    return true;
  }
  const auto ready = [this] { return !requests_.empty() || ended_ || cardLeft_; };
  const bool holds = bridge_.HoldsSession();
  if (!pagesOpen_ && holds) {
    // No bank page is left: after the grace, the card and the context go, for other programs.
    if (!changed_.wait_for(lock, settings_.grace, [&] { return ready() || pagesOpen_; })) {
      lock.unlock();
      bridge_.LetGoOfCard();
      Note("no bank page for " + std::to_string(settings_.grace.count()) + " s: the card and the context were let go of");
      return true;
    }
  } else {
    const bool woken = changed_.wait_for(lock, settings_.filesCheck, [&] { return ready() || (!pagesOpen_ && holds); });
    // Between calls only: the call before has finished, the next has not started.
    if ((!woken || !requests_.empty()) && FilesChanged()) return false;
  }
  if (requests_.empty()) return !ended_;
  return AnswerNext(lock);
}

bool HostLoop::AnswerNext(std::unique_lock<std::mutex>& lock) {
  Message request = std::move(requests_.front());
  requests_.pop_front();
  busy_ = true;
  busyPage_ = PageBridge::PageOf(request);
  busyRequest_ = Message{{"id", request.contains("id") ? request["id"] : Message(nullptr)},
                         {"lang", request.contains("lang") ? request["lang"] : Message(nullptr)}};
  busySince_ = std::chrono::steady_clock::now();
  lock.unlock();
  const std::string answer = bridge_.Answer(request);
  request = Message();
  ScrubStack();
  lock.lock();
  busy_ = false;
  if (stalled_) {
    // Its page was told already: what the call answered at last goes nowhere.
    stalled_ = false;
    Note("the call that had no answer ended: its answer was not sent");
    if (!ended_) module_.ResumeDialogs();
    return true;
  }
  // Dialogs cancelled because their page went were this call's: the next page's show again.
  if (!ended_) module_.ResumeDialogs();
  if (ended_) return true;
  lock.unlock();
  if (Send(answer)) return true;
  lock.lock();
  outputFailed_ = true;
  return false;
}

void HostLoop::WatchCalls() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (watching_) {
    watched_.wait_for(lock, std::chrono::seconds(1));
    if (!busy_ || stalled_) continue;
    const auto now = std::chrono::steady_clock::now();
    // A person at a window (a confirmation, the countdown, the keypad's) takes the time it takes.
    if (module_.DialogShowing()) busySince_ = now;
    if (now - busySince_ < settings_.callBound) continue;
    stalled_ = true;
    std::deque<Message> waiting;
    waiting.swap(requests_);
    const Message call = busyRequest_;
    lock.unlock();
    Send(PageBridge::Stalled(call, settings_.callBound.count()));
    for (Message& request : waiting) {
      Send(PageBridge::Stalled(request, settings_.callBound.count()));
      PageBridge::WipeValues(request);
    }
    Note("a call had no answer from the card or its reader for " + std::to_string(settings_.callBound.count()) +
         " s: its page and every request meanwhile are answered reader-stalled");
    lock.lock();
  }
}

bool HostLoop::FilesChanged() {
  const std::string changed = files_.Changed();
  if (changed.empty()) return false;
  leaving_ = true;
  for (Message& waiting : requests_) {
    Send(PageBridge::SendAgain(waiting));
    PageBridge::WipeValues(waiting);
  }
  requests_.clear();
  Note(changed + " was upgraded or removed: this host ends, the next request starts the installed one");
  return true;
}

}  // namespace corvane::native
