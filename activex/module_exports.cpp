#include <cstdint>
#include <new>

#include "activex/command_entry.h"
#include "core/lib.h"
#include "platform/gtk_dialog_loader.h"
#include "platform/linux_process.h"
#include "platform/pcsclite_pcsc.h"
#include "platform/posix_shared_block.h"

namespace {

using namespace corvane;

// The adapters outlive every call; the block adapter's destructor runs at process exit and removes
// the block when this is the last process using it.
PosixSharedBlock blockStorage(PosixSharedBlock::PerUserName());
LinuxHostProcess hostProcess;
SteadyClock steadyClock;
PcscLite pcscLite;
GtkDialogLoader dialogs;
ThreadTimers timers;

// Created while the module loads and never destroyed.
lib* const theLib = new lib(Services{blockStorage, hostProcess, steadyClock, pcscLite, dialogs, timers});

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t MainFun(char** argv, std::int32_t argc, char* out,
                                                                       std::uint32_t* outLen) {
  try {
    return RunCommand(*theLib, argv, argc, out, outLen);
  } catch (...) {
    return 0;
  }
}
