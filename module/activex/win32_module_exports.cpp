// The module as a Windows DLL: the core object on Windows' adapters, and the five exports of
// npcorvane.def. The class object and the registration are still to come on Windows: until then
// their exports say so with a failure (regsvr32 reports it) instead of pretending.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>

#include <cstdint>

#include "activex/command_entry.h"
#include "activex/module_life.h"
#include "core/lib.h"
#include "platform/pcsclite_pcsc.h"
#include "platform/standard_time.h"
#include "platform/windows/win32_dialogs.h"
#include "platform/windows/win32_process.h"
#include "platform/windows/win32_shared_block.h"

namespace {

using namespace corvane;

// The adapters outlive every call; the block's mapping stays open until the process ends.
Win32SharedBlock blockStorage(Win32SharedBlock::PerUserName());
Win32HostProcess hostProcess;
SteadyClock steadyClock;
PcscLite winscard;
Win32Dialogs dialogs;
ThreadTimers timers;

// Created while the module loads, kept until the process ends.
lib* const theLib = new lib(Services{blockStorage, hostProcess, steadyClock, winscard, dialogs, timers, nullptr});

}  // namespace

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return ModuleCanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return E_NOTIMPL; }

STDAPI DllUnregisterServer() { return E_NOTIMPL; }

extern "C" std::int32_t MainFun(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  try {
    return RunCommand(*theLib, argv, argc, out, outLen);
  } catch (...) {
    return 0;
  }
}
