#pragma once

// The module's exported entries, declared once for both sides: the module defines them
// (module_exports.cpp) and the programs that load it (the hosts, the doctor, regsvr) find them with
// FindEntry, typed by these declarations rather than by names spelled again.
#include <dlfcn.h>

#include <cstdint>

#include "activex/com/com_types.h"
#include "activex/exports.h"

// Exported from the module whatever its default visibility.
#define CORVANE_ENTRY __attribute__((visibility("default")))

extern "C" {
// The class object's entries and the registration, as any control module has them.
CORVANE_ENTRY corvane::com::HResult DllGetClassObject(const corvane::com::Guid* classId, const corvane::com::Guid* interfaceId, void** out);
CORVANE_ENTRY corvane::com::HResult DllCanUnloadNow();
CORVANE_ENTRY corvane::com::HResult DllRegisterServer();
CORVANE_ENTRY corvane::com::HResult DllUnregisterServer();
CORVANE_ENTRY const char* NP_GetMIMEDescription();
// The page's command entry: argv holds the command's words, out its answer.
CORVANE_ENTRY std::int32_t MainFun(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen);
CORVANE_ENTRY const corvane::VersionBlock* CorvaneVersionBlock();

// For a host that serves a whole browser (the native messaging host), from any thread: whether a
// dialog is on screen now; ending every dialog as cancelled when the browser or the dialog's page
// has gone; letting the next pages' dialogs show again.
CORVANE_ENTRY int CorvaneDialogShowing();
CORVANE_ENTRY void CorvaneCancelDialogs();
CORVANE_ENTRY void CorvaneResumeDialogs();
// From now on each control keeps its page's own values, and the kept PIN stays in this process.
CORVANE_ENTRY void CorvaneKeepPagesApart();
// Between calls, when a card left a reader: the connection to it lets go. 1 when it did.
CORVANE_ENTRY int CorvaneLetGoOfPulledCard();
}

namespace corvane {

// The entry of a loaded module, typed as declared above; null when the module lacks it.
#define CORVANE_FIND_ENTRY(module, entry) reinterpret_cast<decltype(&::entry)>(dlsym((module), #entry))

}  // namespace corvane
