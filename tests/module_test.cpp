// The shipped module, loaded the way a host loads it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix_shared_block.h"
#include "tests/support/native_host_process.h"
#include "tests/support/peer_process.h"

namespace corvane::testing {
namespace {

bool UserBlockExists() {
  const int fd = shm_open(PosixSharedBlock::PerUserName().c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The native host as the browser starts it: frames on the pipe it was given as standard output, while
// its descriptor 1 points at standard error, where a library's stray line can do no harm.
TEST(Module, TheNativeHostKeepsItsFramesApartFromStrayOutput) {
  NativeHostProcess host(NMHOST_PATH);
  EXPECT_NE(host.Receive().value_or("").find("\"hello\""), std::string::npos);
  auto target = [&host](int fd) {
    return std::filesystem::read_symlink("/proc/" + std::to_string(host.Pid()) + "/fd/" + std::to_string(fd));
  };
  EXPECT_EQ(target(1), target(2)) << "descriptor 1 is standard error now";
  EXPECT_NE(host.Ask("https://ebank.corvane.example/", "get", "versionID").find("1,0,0,2"), std::string::npos);
  EXPECT_EQ(host.CloseAndWait(30), 0);
}

// A package upgrade replaces the host's files and a removal deletes them: the host that runs from the
// old ones finishes what it does and ends, by itself when idle, or handing a request that comes back
// to the extension to send again (to the host installed now, or to be told none is). It never serves
// on with code that is no longer installed.
TEST(Module, TheHostEndsWhenItsPackageChangesUnderIt) {
  const std::filesystem::path built = std::filesystem::path(NMHOST_PATH).parent_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("corvane-owned-" + std::to_string(getpid()));
  struct Case {
    const char* what;
    const char* file;
    bool replaced;  // else removed
    bool request;   // a request comes at once, else the host is idle
  };
  for (const Case& c : {
           Case{"the program removed while idle", "corvane-nmhost", false, false},
           Case{"the module replaced while idle", "npcorvane.so", true, false},
           Case{"the dialogs' library removed, then a request", "libcorvane_gtk.so", false, true},
           Case{"the program replaced, then a request", "corvane-nmhost", true, true},
       }) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"corvane-nmhost", "npcorvane.so", "libcorvane_gtk.so"})
      std::filesystem::copy_file(built / name, folder / name);
    NativeHostProcess host((folder / "corvane-nmhost").string());
    ASSERT_NE(host.Receive().value_or("").find("\"hello\""), std::string::npos) << c.what;
    EXPECT_NE(host.Ask("https://ebank.corvane.example/", "get", "versionID").find("1,0,0,2"), std::string::npos) << c.what;
    const std::filesystem::path file = folder / c.file;
    if (c.replaced) {
      std::filesystem::copy_file(file, folder / "new", std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(folder / "new", file);  // as dpkg does
    } else {
      std::filesystem::remove(file);
    }
    if (c.request) {
      // Handed back, unless the host noticed first and ended before reading it.
      const std::string answer = host.Ask("https://ebank.corvane.example/", "get", "versionID");
      if (answer != "<no answer>") {
        EXPECT_NE(answer.find("\"again\":true"), std::string::npos) << c.what << ": " << answer;
      }
      EXPECT_EQ(answer.find("1,0,0,2"), std::string::npos) << c.what << ": served by the replaced host";
    }
    EXPECT_EQ(host.WaitForEnd(30), 0) << c.what << ": the host served on";
  }
  std::filesystem::remove_all(folder);
}

// The PIN passes through the host: it must leave no core dump, and no other process of the user may
// read its memory. The kernel shows a process that is not dumpable by giving the files of its /proc
// folder to root; as root the host runs as another user here, so that the owner tells.
TEST(Module, TheNativeHostIsNotDumpable) {
  std::vector<std::string> argv = {NMHOST_PATH};
  if (geteuid() == 0) argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  PeerProcess host(argv);
  const std::string proc = "/proc/" + std::to_string(host.Pid());
  const auto waitingForInput = [&proc] {
    std::ifstream comm(proc + "/comm"), status(proc + "/status");
    std::string name, line, state;
    std::getline(comm, name);
    while (std::getline(status, line))
      if (line.rfind("State:", 0) == 0) state = line;
    return name == "corvane-nmhost" && state.find("S (sleeping)") != std::string::npos;
  };
  for (int i = 0; i < 1000 && !waitingForInput(); ++i) usleep(10000);
  ASSERT_TRUE(waitingForInput()) << "the host did not start";
  struct stat info {};
  ASSERT_EQ(stat((proc + "/environ").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u) << "dumpable: its /proc files belong to the host's own user";
  EXPECT_EQ(host.Finish(), 0);
}

TEST(Module, HostProgramDrivesItThroughMainFun) {
  PeerProcess host({NPHOST_PATH, MODULE_PATH});
  EXPECT_EQ(host.Ask("get versionID"), "1,0,0,2");
  EXPECT_EQ(host.Ask("set Remark 轉帳%20成功"), "0");
  EXPECT_EQ(host.Ask("get Remark"), "轉帳 成功") << "CP950 inside, UTF-8 at the terminal";
  EXPECT_EQ(host.Ask("set money 00000001234500"), "0");
  EXPECT_EQ(host.Ask("get money"), "00000001234500");
  EXPECT_EQ(host.Ask("set tokenKey 123456"), "0");
  EXPECT_EQ(host.Ask("set Pin EDCF"), "0");
  EXPECT_EQ(host.Ask("get Pin"), "****************");
  EXPECT_EQ(host.Ask("mth ConnectCard https://evil.example/?corvane.example"), "1016");
  EXPECT_EQ(host.Ask("get NotAProperty"), "0");
  EXPECT_TRUE(UserBlockExists());
  EXPECT_EQ(host.Finish(), 0);
  EXPECT_FALSE(UserBlockExists()) << "the last process took the block with it";
}

TEST(Module, ASessionWithoutDialogsMapsNoToolkit) {
  PeerProcess host({NPHOST_PATH, MODULE_PATH});
  host.Ask("set Remark 中");
  host.Ask("mth ConnectReader");
  host.Ask("mth OpenOtherDlg");  // refused before any dialog: no site was allowed
  EXPECT_EQ(host.Ask("get uiSW12"), "1016");
  EXPECT_FALSE(Maps(host.Pid(), "libgtk-3"));
  EXPECT_FALSE(Maps(host.Pid(), "libcorvane_gtk"));
  EXPECT_FALSE(Maps(host.Pid(), "libgdk-3"));
}

TEST(Module, RawAnswersAreTheModulesCp950Bytes) {
  PeerProcess host({NPHOST_PATH, "--raw", MODULE_PATH});
  host.Ask("set Remark 中");
  EXPECT_EQ(host.Ask("get Remark"), "\xA4\xA4");
}

TEST(Module, TheHostExplainsPcscResultsOnlyWhenAsked) {
  const std::string invalidHandle = std::to_string(static_cast<std::int32_t>(0x80100003));
  PeerProcess plain({NPHOST_PATH, MODULE_PATH});
  EXPECT_EQ(plain.Ask("mth DisConnectCard"), invalidHandle) << "scripts read the bare number";
  PeerProcess explained({NPHOST_PATH, "--explain", MODULE_PATH});
  EXPECT_EQ(explained.Ask("mth DisConnectCard"),
            invalidHandle + " the connection to the card was lost; load the page again (SCARD_E_INVALID_HANDLE)");
  EXPECT_EQ(explained.Ask("mth ConnectCard https://evil.example/"), "1016") << "not a PC/SC result";
  EXPECT_EQ(explained.Ask("get uiSW12"), "0") << "only method results are explained";
}

TEST(Module, ExportsItsEntriesOnlyAndSurvivesBadArguments) {
  void* module = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  for (const char* entry : {"MainFun", "DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer",
                            "NP_GetMIMEDescription", "CorvaneVersionBlock", "CorvaneDialogShowing", "CorvaneCancelDialogs",
                            "CorvaneKeepPagesApart", "CorvaneResumeDialogs", "CorvaneLetGoOfPulledCard"})
    EXPECT_NE(dlsym(module, entry), nullptr) << entry;
  using MainFunction = std::int32_t (*)(char**, std::int32_t, char*, std::uint32_t*);
  auto mainFun = reinterpret_cast<MainFunction>(dlsym(module, "MainFun"));
  ASSERT_NE(mainFun, nullptr);
  EXPECT_EQ(dlsym(module, "_ZN7corvane3libC1ENS_8ServicesE"), nullptr) << "internals stay hidden";

  char out[1096] = "untouched";
  std::uint32_t length = 0;
  EXPECT_EQ(mainFun(nullptr, 3, out, &length), 0);
  char get[] = "get";
  char* onlySelector[] = {get, nullptr};
  EXPECT_EQ(mainFun(onlySelector, 1, out, &length), 0);
  EXPECT_STREQ(out, "untouched");
  char name[] = "versionID";
  char* argv[] = {get, name};
  EXPECT_EQ(mainFun(argv, 2, nullptr, &length), 0);
  EXPECT_EQ(mainFun(argv, 2, out, nullptr), 0);
  EXPECT_STREQ(out, "1,0,0,2");
  dlclose(module);
}

}  // namespace
}  // namespace corvane::testing
