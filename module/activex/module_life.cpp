#include "activex/module_life.h"

#include <atomic>

namespace corvane {
namespace {

std::atomic<long> objects{0};
std::atomic<long> locks{0};

}  // namespace

void ObjectCreated() { ++objects; }
void ObjectGone() { --objects; }
void LockModule(bool lock) {
  if (lock) {
    ++locks;
    return;
  }
  // An unbalanced unlock is ignored: the count never goes below zero.
  long held = locks.load();
  while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
  }
}
bool ModuleCanUnload() { return objects == 0 && locks == 0; }

}  // namespace corvane
