#include "host/nmhost/reader_watch.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <chrono>
#include <map>
#include <vector>

namespace corvane::native {
namespace {

constexpr char kPnp[] = "\\\\?PnP?\\Notification";
constexpr DWORD kLookMs = 1000;

std::vector<std::string> ReaderNames(SCARDCONTEXT context) {
  DWORD length = 0;
  if (SCardListReaders(context, nullptr, nullptr, &length) != SCARD_S_SUCCESS || length == 0) return {};
  std::string buffer(length, '\0');
  if (SCardListReaders(context, nullptr, buffer.data(), &length) != SCARD_S_SUCCESS) return {};
  std::vector<std::string> names;
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != '\0'; at += names.back().size() + 1) names.emplace_back(buffer.c_str() + at);
  return names;
}

}  // namespace

ReaderWatch::ReaderWatch(Tell tell) : tell_(std::move(tell)), thread_(&ReaderWatch::Run, this) {}

ReaderWatch::~ReaderWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    if (context_ != 0) SCardCancel(static_cast<SCARDCONTEXT>(context_));
  }
  changed_.notify_all();
  thread_.join();
}

void ReaderWatch::Watch(bool on) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (on_ == on) return;
  on_ = on;
  if (!on && context_ != 0) SCardCancel(static_cast<SCARDCONTEXT>(context_));
  changed_.notify_all();
}

void ReaderWatch::Run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!on_) Forget();  // watching again later starts from what is there then
      changed_.wait(lock, [this] { return on_ || ending_; });
      if (ending_) return;
    }
    if (!Follow()) {
      // No smart-card service now: look again in a while.
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(3), [this] { return ending_ || !on_; });
    }
  }
}

bool ReaderWatch::Follow() {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
    if (!serviceLost_) tell_("service-lost", "");
    serviceLost_ = true;
    return false;
  }
  if (serviceLost_) tell_("service-back", "");
  serviceLost_ = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (ending_ || !on_) {
      SCardReleaseContext(context);
      return true;
    }
    context_ = static_cast<long>(context);
  }
  for (;;) {
    const std::vector<std::string> names = ReaderNames(context);
    std::map<std::string, bool> now;
    std::vector<SCARD_READERSTATE> states(names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
      states[i].szReader = names[i].c_str();
      states[i].dwCurrentState = SCARD_STATE_UNAWARE;
    }
    states.back().szReader = kPnp;
    states.back().dwCurrentState = static_cast<DWORD>(names.size()) << 16;
    // The readers' states now, without waiting.
    SCardGetStatusChange(context, 0, states.data(), static_cast<DWORD>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) now[names[i]] = (states[i].dwEventState & SCARD_STATE_PRESENT) != 0;
    // What was there when watching began is no change: only what comes after is told. A service
    // that was started again is compared with what the last one had.
    if (known_) {
      for (const auto& [name, card] : present_)
        if (!now.count(name)) {
          if (card) tell_("card-removed", name);
          tell_("reader-removed", name);
        }
      for (const auto& [name, card] : now) {
        const auto before = present_.find(name);
        if (before == present_.end()) tell_("reader-added", name);
        const bool had = before != present_.end() && before->second;
        if (card && !had) tell_("card-inserted", name);
        if (!card && had) tell_("card-removed", name);
      }
    }
    known_ = true;
    present_ = now;
    for (std::size_t i = 0; i < names.size(); ++i) states[i].dwCurrentState = states[i].dwEventState & ~SCARD_STATE_CHANGED;
    // Waits a second at a time: a cancel that came just before the wait began would be lost.
    LONG waited = SCARD_E_TIMEOUT;
    bool stop = false;
    while (waited == SCARD_E_TIMEOUT && !stop) {
      waited = SCardGetStatusChange(context, kLookMs, states.data(), static_cast<DWORD>(states.size()));
      const std::lock_guard<std::mutex> lock(mutex_);
      stop = ending_ || !on_;
    }
    if (stop || (waited != SCARD_S_SUCCESS && waited != SCARD_E_UNKNOWN_READER)) {
      const std::lock_guard<std::mutex> lock(mutex_);
      context_ = 0;
    }
    if (stop) break;
    if (waited != SCARD_S_SUCCESS && waited != SCARD_E_UNKNOWN_READER) {
      // The service went away under us (or another failure): look again after a while.
      SCardReleaseContext(context);
      if (waited == SCARD_E_NO_SERVICE || waited == SCARD_E_SERVICE_STOPPED) {
        tell_("service-lost", "");
        serviceLost_ = true;
      }
      return false;
    }
    // A card pulled and inserted again between two looks still counts as both.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool card = (states[i].dwEventState & SCARD_STATE_PRESENT) != 0;
      const DWORD before = states[i].dwCurrentState >> 16, after = states[i].dwEventState >> 16;
      if (card && present_[names[i]] && after > before + 1) {
        tell_("card-removed", names[i]);
        tell_("card-inserted", names[i]);
      }
    }
  }
  SCardReleaseContext(context);
  return true;
}

void ReaderWatch::Forget() {
  known_ = false;
  present_.clear();
  serviceLost_ = false;
}

}  // namespace corvane::native
