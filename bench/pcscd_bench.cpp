// Round trips through pcscd to the simulated card, and FiscListAccounts through the command entry
// against the same 11 commands sent straight through pcsc-lite. Needs pcscd running (scripts/pcscd-up).
#include <winscard.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "activex/command_entry.h"
#include "core/lib.h"
#include "platform/linux_process.h"
#include "platform/standard_time.h"
#include "platform/pcsclite_pcsc.h"
#include "tests/support/fakes.h"
#include "testkit/pcscwait/pcsc_wait.h"
#include "tests/support/peer_process.h"

namespace {

constexpr char kReader[] = "Virtual PCD 00 00";
constexpr int kRounds = 300;

// Runs the action kRounds times and returns the middle of the sorted timings in microseconds, so a
// few rounds slowed by scheduling do not move the result.
double MedianMicros(const std::function<void()>& action) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The response is discarded and the result is not checked; only the time of the round trip is
// wanted.
void Send(SCARDHANDLE card, std::vector<BYTE> command) {
  BYTE response[272];
  DWORD length = sizeof response;
  SCardTransmit(card, SCARD_PCI_T1, command.data(), static_cast<DWORD>(command.size()), nullptr, response, &length);
}

}  // namespace

int main() {
  // The profile with two accounts goes to the simulated card process started below and is removed
  // before main returns.
  const auto profile = std::filesystem::temp_directory_path() / "corvane-bench.profile";
  std::ofstream(profile) << "account1 = 0040000123456789\naccount2 = 0040000987654321\n";
  corvane::testing::PeerProcess card({SIMCARD_PATH, "--port", "35963", profile.string()});
  // Stops early when no card shows up in the reader, which usually means pcscd is not running.
  if (!corvane::WaitForCard(kReader, true)) {
    std::fprintf(stderr, "no card in %s: is pcscd running?\n", kReader);
    return 1;
  }

  // Straight through pcsc-lite.
  SCARDCONTEXT context = 0;
  SCARDHANDLE handle = 0;
  DWORD protocol = 0;
  SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
  // Exclusive T=1 access is what ConnectToCard uses too, so both halves reach the card the same
  // way.
  SCardConnect(context, kReader, SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T1, &handle, &protocol);
  // Sent once and untimed, before any measurement; the timed commands below run after it.
  Send(handle, {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00, 0x00, 0x01, 0x72, 0x95, 0x00, 0x01, 0x00});
  const double roundTrip = MedianMicros([&] { Send(handle, {0x00, 0xB0, 0x00, 0x00, 0x10}); });
  // One command plus the ten in the loop make the eleven commands compared with FiscListAccounts
  // below.
  const double direct = MedianMicros([&] {
    Send(handle, {0x00, 0xA4, 0x02, 0x00, 0x02, 0x10, 0x01});
    for (BYTE record = 1; record <= 10; ++record) Send(handle, {0x00, 0xB2, record, 0x04, 0x00});
  });
  // The exclusive connection is dropped before the core object connects; while held, it would keep
  // the second exclusive connection from succeeding.
  SCardDisconnect(handle, SCARD_LEAVE_CARD);
  SCardReleaseContext(context);

  // Through the command entry of a core object on the real PC/SC adapter.
  corvane::testing::FakeBlockStorage block;
  corvane::LinuxHostProcess host;
  corvane::SteadyClock clock;
  corvane::PcscLite pcsc;
  corvane::testing::FakeDialogs dialogs;
  corvane::testing::FakeTimers timers;
  corvane::lib core(corvane::Services{block, host, clock, pcsc, dialogs, timers});
  auto call = [&core](std::vector<const char*> argv) {
    char out[corvane::kMaxAnswerBytes];
    std::uint32_t length = 0;
    corvane::RunCommand(core, argv.data(), static_cast<std::int32_t>(argv.size()), out, &length);
  };
  // The same order a page follows: reader connection, reader name, then the card with the page
  // address; the timed call needs the connected card.
  call({"mth", "ConnectReader"});
  call({"set", "baReaderName", kReader});
  call({"mth", "ConnectCard", "https://ebank.corvane.example/"});
  const double module = MedianMicros([&] { call({"mth", "FiscListAccounts"}); });

  std::printf("one command through pcscd (median): %.3f ms\n", roundTrip / 1000);
  std::printf("11 commands straight through pcsc-lite (median): %.3f ms\n", direct / 1000);
  // The ratio sets the module's whole path against the bare commands for the same work.
  std::printf("FiscListAccounts through MainFun's entry (median): %.3f ms, %.2f times as long\n", module / 1000,
              module / direct);
  std::filesystem::remove(profile);
  return 0;
}
