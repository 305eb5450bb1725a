/*
 * Atomic counts of live objects and module locks; the module may unload only when both are zero.
 */
#include "activex/module_life.h"

#include <atomic>

namespace corvane {
namespace {

std::atomic<long> objects{0};
std::atomic<long> locks{0};

}  // namespace

void ObjectCreated() { ++objects; }
void ObjectGone() { --objects; }
void LockModule(bool lock) { lock ? ++locks : --locks; }
bool ModuleCanUnload() { return objects == 0 && locks == 0; }

}  // namespace corvane
