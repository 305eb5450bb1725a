#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "activex/com/guarded.h"
#include "activex/command_entry.h"
#include "activex/exports.h"
#include "build_settings.h"
#include "activex/module_entries.h"
#include "activex/module_life.h"
#include "activex/page_keeper.h"
#include "card/reader_connection.h"
#include "core/lib.h"
#include "platform/file_event_log.h"
#include "platform/gtk_dialog_loader.h"
#include "platform/linux_process.h"
#include "platform/standard_time.h"
#include "platform/pcsclite_pcsc.h"
#include "platform/posix_shared_block.h"

namespace {

using namespace corvane;

// The adapters outlive every call; the block adapter's destructor runs at process exit and removes
// the block when this is the last process using it.
// The log first: the others note into it.
const std::unique_ptr<FileEventLog> moduleLog = FileEventLog::FromSettings("module");
PosixSharedBlock blockStorage(PosixSharedBlock::PerUserName());
LinuxHostProcess hostProcess;
SteadyClock steadyClock;
PcscLite pcscLite;
GtkDialogLoader dialogs(moduleLog.get());
ThreadTimers timers;

// Created while the module loads; destroyed when it is unloaded (below).
lib* const theLib = new lib(Services{blockStorage, hostProcess, steadyClock, pcscLite, dialogs, timers, moduleLog.get()});
// Each page's own values, where the host keeps pages apart.
PageKeeper* const thePages = new PageKeeper(*theLib);

// The module's own full path, as the registry names it.
std::string ThisModulePath() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&ThisModulePath), &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

// A module a host unloads (or whose process ends) lets go of its PC/SC context, and with it the
// card: a host that loads it again makes new ones, and pcscd allows each machine only so many.
// The shared block is left as it is: the next process of the browser takes the session from it.
struct LoadAndUnload {
  LoadAndUnload() {
    if (moduleLog) moduleLog->Note(std::string("version ") + settings::kVersion + " loaded by " + hostProcess.ExecutablePath());
  }
  ~LoadAndUnload() {
    if (theLib->context != 0) theLib->platform.pcsc.ReleaseContext(theLib->context);
    delete thePages;
    delete theLib;
    if (moduleLog) moduleLog->Note("unloaded");
  }
} loadAndUnload;

}  // namespace

using com::Guarded;

#define CORVANE_EXPORT extern "C" CORVANE_ENTRY

CORVANE_EXPORT com::HResult DllGetClassObject(const com::Guid* classId, const com::Guid* interfaceId, void** out) {
  return Guarded([&] { return GetClassObject(*theLib, *thePages, classId, interfaceId, out); });
}

CORVANE_EXPORT com::HResult DllCanUnloadNow() { return ModuleCanUnload() ? com::kOk : com::kFalse; }

CORVANE_EXPORT com::HResult DllRegisterServer() { return Guarded([] { return RegisterModule(ThisModulePath()); }); }

CORVANE_EXPORT com::HResult DllUnregisterServer() { return Guarded([] { return UnregisterModule(ThisModulePath()); }); }

CORVANE_EXPORT const char* NP_GetMIMEDescription() { return kMimeDescription; }

CORVANE_EXPORT int CorvaneDialogShowing() { return dialogs.Showing() ? 1 : 0; }

CORVANE_EXPORT void CorvaneCancelDialogs() { dialogs.CancelAll(); }

CORVANE_EXPORT void CorvaneResumeDialogs() { dialogs.ResumeAll(); }

CORVANE_EXPORT void CorvaneKeepPagesApart() {
  const std::lock_guard<std::recursive_mutex> oneAtATime(theLib->calls);
  thePages->KeepApart();
  theLib->keptPinStaysHere = true;
}

// A connection to a card that is gone would hold the empty reader for the bank page.
CORVANE_EXPORT int CorvaneLetGoOfPulledCard() {
  try {
    const std::lock_guard<std::recursive_mutex> oneAtATime(theLib->calls);
    return LetGoOfPulledCard(*theLib) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

CORVANE_EXPORT const VersionBlock* CorvaneVersionBlock() { return &kVersionBlock; }

CORVANE_EXPORT std::int32_t MainFun(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  try {
    return RunCommand(*theLib, argv, argc, out, outLen);
  } catch (...) {
    return 0;
  }
}
