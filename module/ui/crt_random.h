#pragma once

#include <cstdint>

namespace corvane {

// The C library's generator the dialogs' places are drawn with: x ← x × 214013 + 2531011 (mod 2^32),
// each draw giving bits 16 to 30 of the new x.
class CrtRandom {
 public:
  void Seed(std::uint32_t seed) { state_ = seed; }
  int Draw() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_ = 1;
};

}  // namespace corvane
