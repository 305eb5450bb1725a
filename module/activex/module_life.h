#pragma once

namespace corvane {

// What keeps the module loaded: its live objects and the hosts' locks on the class object.
void ObjectCreated();
void ObjectGone();
void LockModule(bool lock);
bool ModuleCanUnload();

}  // namespace corvane
