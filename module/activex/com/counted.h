#pragma once

#include <atomic>
#include <cstdint>

#include "activex/com/interfaces.h"

namespace corvane::com {

// An object of one interface that counts its references and frees itself at the last release.
template <typename Interface>
class Counted : public Interface {
 public:
  HResult QueryInterface(const Guid& id, void** out) override {
    if (out == nullptr) return kPointer;
    *out = nullptr;
    if (!(id == IUnknown::kId) && !(id == Interface::kId)) return kNoInterface;
    *out = static_cast<Interface*>(this);
    AddRef();
    return kOk;
  }
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  Counted() = default;
  virtual ~Counted() = default;

 private:
  std::atomic<std::uint32_t> references_{1};
};

// Holds one reference, given up when it goes out of scope, whatever way that is.
template <typename Interface>
class Held {
 public:
  explicit Held(Interface* held) : held_(held) {}
  ~Held() {
    if (held_ != nullptr) held_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Interface* operator->() const { return held_; }

 private:
  Interface* held_;
};

// A string freed when it goes out of scope.
class HeldBstr {
 public:
  HeldBstr() = default;
  ~HeldBstr() { FreeBstr(text_); }
  HeldBstr(const HeldBstr&) = delete;
  HeldBstr& operator=(const HeldBstr&) = delete;
  Bstr* Out() { return &text_; }
  Bstr Get() const { return text_; }

 private:
  Bstr text_ = nullptr;
};

}  // namespace corvane::com
