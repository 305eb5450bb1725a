// A host process whose module core uses the POSIX shared block under the name given as the first
// argument, so that tests running at the same time each have a block of their own. Commands come on
// standard input, one per line, as for the host program.
#include <iostream>
#include <memory>

#include "activex/command_entry.h"
#include "core/lib.h"
#include "platform/gtk_dialog_loader.h"
#include "platform/linux_process.h"
#include "platform/standard_time.h"
#include "platform/pcsclite_pcsc.h"
#include "platform/posix_shared_block.h"
#include "testkit/nphost/host_session.h"

namespace {

std::unique_ptr<corvane::PosixSharedBlock> storage;
corvane::LinuxHostProcess hostProcess;
corvane::SteadyClock steadyClock;
corvane::PcscLite pcscLite;
corvane::GtkDialogLoader dialogs;
corvane::ThreadTimers timers;
std::unique_ptr<corvane::lib> core;

std::int32_t LocalMainFun(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen) {
  return corvane::RunCommand(*core, argv, argc, out, outLen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: block_peer BLOCK_NAME\n";
    return 2;
  }
  storage = std::make_unique<corvane::PosixSharedBlock>(argv[1]);
  core = std::make_unique<corvane::lib>(corvane::Services{*storage, hostProcess, steadyClock, pcscLite, dialogs, timers});
  const int bad = corvane::RunSession(std::cin, std::cout, LocalMainFun, {});
  core.reset();
  storage.reset();
  return bad == 0 ? 0 : 1;
}
