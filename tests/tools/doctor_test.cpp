// The support report on this machine: against the real pcscd with and without a card, and as a
// client that finds no pcscd at all (a socket name where none listens).
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "tests/support/pcscd_fixture.h"

namespace corvane::testing {
namespace {

// Holds one JSON run: the parsed report and the raw wait status from pclose. The status stays -1
// when popen failed. The report is a discarded value, not an object, when the output did not
// parse.
struct DoctorRun {
  nlohmann::json report;
  int status = -1;

  // Walks the findings in order and returns the first whose area and subject both match. The
  // pointer points into report, so it is valid only while this run lives. Returns null when the
  // report is not an object, has no findings, or nothing matches.
  const nlohmann::json* Find(const std::string& area, const std::string& subject) const {
    if (!report.is_object() || !report.contains("findings")) return nullptr;
    for (const auto& finding : report["findings"])
      if (finding["area"] == area && finding["subject"] == subject) return &finding;
    return nullptr;
  }
};

// Runs the doctor through the shell with the environment text as a prefix, so variable assignments
// or a wrapper such as "timeout 30" both work. It always adds --json, then appends the options.
DoctorRun RunDoctor(const std::string& environment = "", const std::string& options = "") {
  DoctorRun run;
  FILE* out = popen((environment + " " + DOCTOR_PATH + " --json " + options).c_str(), "r");
  if (out == nullptr) return run;
  std::string text;
  char buffer[4096];
  // Reads in 4096-byte pieces until fread returns 0 (end of output or an error), so reports of any
  // length arrive whole.
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  // pclose gives a wait status, not an exit code, so callers compare it with 0 or take
  // WEXITSTATUS.
  run.status = pclose(out);
  // With no callback and exceptions off, malformed or empty output yields a discarded value
  // instead of throwing, which is why tests assert is_object first.
  run.report = nlohmann::json::parse(text, nullptr, false);
  return run;
}

using Doctor = PcscdSession;

// With the card in the first reader, the report must name the service, each reader's card state
// and the versions, display and font. None of these may be a problem.
TEST_F(Doctor, ReportsTheServiceEachReaderAndTheCard) {
  InsertCard(kCard);
  const DoctorRun run = RunDoctor();
  ASSERT_TRUE(run.report.is_object()) << "not JSON";
  const auto* service = run.Find("pcscd", "service");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ((*service)["details"]["answers"], true);
  EXPECT_FALSE((*service)["details"]["version"].get<std::string>().empty()) << "pcscd's version";

  const auto* withCard = run.Find("reader", kReader0);
  ASSERT_NE(withCard, nullptr);
  EXPECT_EQ((*withCard)["details"]["card"], true);
  // Only the ATR's first byte, as two hex characters, is checked; the finding's state is printed
  // when it differs.
  EXPECT_EQ((*withCard)["details"]["atr"].get<std::string>().substr(0, 2), "3B") << (*withCard)["state"];
  EXPECT_EQ((*withCard)["details"]["secure_pin_entry"], false) << "vpcd has no keypad";
  const auto* empty = run.Find("reader", kReader1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ((*empty)["details"]["card"], false);
  // The "card" subject under "reader" is the finding for no card in any reader, as the next test
  // shows; it must be absent once a card is in.
  EXPECT_EQ(run.Find("reader", "card"), nullptr) << "a card is in a reader: no problem about it";

  // Each of the three version parts must be present and carry problem false.
  for (const char* part : {"module", "host", "extension"}) {
    const auto* version = run.Find("versions", part);
    ASSERT_NE(version, nullptr) << part;
    EXPECT_FALSE((*version)["problem"].get<bool>()) << part << ": " << (*version)["state"];
  }
  const auto* display = run.Find("dialogs", "display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ((*display)["details"]["kind"], "x11") << "the tests' Xvfb";
  const auto* font = run.Find("dialogs", "font");
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE((*font)["problem"].get<bool>()) << (*font)["state"];
}

// With no card inserted, the run must report the missing card as a problem whose advice says to
// insert one. A problem makes the exit status nonzero.
TEST_F(Doctor, SaysWhatToDoWithoutACardWithoutPcscdAndWithoutADisplay) {
  const DoctorRun noCard = RunDoctor();
  const auto* card = noCard.Find("reader", "card");
  ASSERT_NE(card, nullptr) << "no reader holds a card";
  EXPECT_TRUE((*card)["problem"].get<bool>());
  EXPECT_NE((*card)["advice"].get<std::string>().find("insert"), std::string::npos);
  EXPECT_NE(noCard.status, 0);

  // Points the pcsc-lite client at a socket path where nothing listens and blanks both display
  // variables. One run then covers the missing service and the missing display.
  const DoctorRun noService = RunDoctor("PCSCLITE_CSOCK_NAME=/nonexistent/pcscd.comm DISPLAY= WAYLAND_DISPLAY=");
  ASSERT_TRUE(noService.report.is_object());
  const auto* service = noService.Find("pcscd", "service");
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE((*service)["problem"].get<bool>());
  EXPECT_NE((*service)["state"].get<std::string>().find("SCARD_E_NO_SERVICE"), std::string::npos) << (*service)["state"];
  EXPECT_NE((*service)["advice"].get<std::string>().find("pcscd"), std::string::npos);
  // With no service there are no readers to list, so no reader row may appear.
  EXPECT_EQ(noService.Find("reader", kReader0), nullptr);
  const auto* display = noService.Find("dialogs", "display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ((*display)["details"]["kind"], "none");
  EXPECT_TRUE((*display)["problem"].get<bool>());
  // Problems found end the run with 1; an unknown option ends it with 2, as the help test checks.
  EXPECT_EQ(WEXITSTATUS(noService.status), 1);
}

// After a program reconnected its card, pcsc-lite 1.9 makes other programs' connections to that
// reader wait; the report still comes, in a few seconds, and says the reader is in use.
TEST_F(Doctor, EndsWhileAnotherProgramHoldsTheReaderAfterAReconnect) {
  // The host connects and reconnects the card first, which leaves the reader held the way the
  // comment above describes, before the report runs.
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  ASSERT_EQ(host.Ask("mth ReConnectCard"), "0");
  const auto started = std::chrono::steady_clock::now();
  // timeout 30 caps a hung run so the suite still ends; the 10-second bound below is the actual
  // expectation.
  const DoctorRun run = RunDoctor("timeout 30");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::seconds(10)) << "the report hung";
  const nlohmann::json* reader = run.Find("reader", kReader0);
  ASSERT_NE(reader, nullptr) << run.report.dump();
  // value gives "" when the state is missing, so find yields npos and the expectation fails
  // instead of throwing.
  EXPECT_NE(reader->value("state", "").find("in use"), std::string::npos) << reader->dump();
}

// Runs a whole command and returns its printed text. It returns "" when popen fails, and the exit
// status is dropped.
std::string DoctorText(const std::string& command) {
  FILE* out = popen(command.c_str(), "r");
  std::string text;
  if (out == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  pclose(out);
  return text;
}

// Counts overlapping matches, since each search restarts one byte after the last hit. For example,
// ": " in "a: b: c" counts 2.
std::size_t Count(const std::string& line, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + 1)) ++count;
  return count;
}

// What the report prints, read line by line as a person reads it: one colon a line (the subject's,
// or the advice's), no bracket inside a bracket; in Chinese no half-width colon, semicolon or
// bracket (paths and settings such as about:config aside).
std::vector<std::string> PrintedLineFaults(const std::string& report, bool chinese) {
  // Yields one message per rule a line breaks, so a line can add several.
  std::vector<std::string> faults;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // Skips blank lines and the heading; rfind at position 0 is a starts-with test.
    if (line.empty() || line.rfind("corvane-doctor ", 0) == 0) continue;
    // Chinese uses full-width brackets, three bytes each in UTF-8. The scan compares at every byte
    // offset, so it matches them whole.
    const std::string open = chinese ? "（" : "(", close = chinese ? "）" : ")";
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // deepest keeps the greatest nesting seen. For example, "（a（b））" reaches 2 and is reported.
      // A stray close only lowers depth and is not reported.
      if (line.compare(i, open.size(), open) == 0) deepest = std::max(deepest, ++depth);
      if (line.compare(i, close.size(), close) == 0) --depth;
    }
    if (deepest > 1) faults.push_back("a bracket inside a bracket: " + line);
    if (chinese) {
      if (Count(line, "：") > 1) faults.push_back("colons chained: " + line);
      // Only ": " and "; " with a space count, so "about:config" and paths pass. A half-width
      // bracket counts anywhere.
      for (const char* half : {": ", "; ", "(", ")"})
        if (line.find(half) != std::string::npos) faults.push_back(std::string("half-width \"") + half + "\": " + line);
    } else if (Count(line, ": ") > 1) {
      faults.push_back("colons chained: " + line);
    }
  }
  return faults;
}

// A system of the test's own (--root): which browsers are installed and what each will load.
class DoctorRoot : public ::testing::Test {
 public:
  // Removing the folder before each test clears what a crashed earlier run with the same process
  // id left behind. Removing it after leaves nothing in the temp folder.
  void SetUp() override { std::filesystem::remove_all(root_); }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // path must start with "/": its first character is dropped before joining it under root_.
  // Missing folders are made, and program files get mode 0755 so the doctor sees them as
  // executable.
  void Write(const std::string& path, const std::string& text, bool program = false) {
    const std::filesystem::path file = root_ / path.substr(1);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the permissions change and before any run.
    std::ofstream(file) << text;
    if (program) std::filesystem::permissions(file, std::filesystem::perms(0755));
  }
  // Writes a shell stub as the host program and a manifest naming it. A Gecko manifest allows the
  // Gecko extension id; otherwise the manifest allows the Chromium extension's origin.
  void HostManifest(const std::string& folder, bool gecko) {
    Write("/usr/libexec/corvane/corvane-nmhost", "#!/bin/sh\n", true);
    const std::string allowed = gecko ? std::string("\"allowed_extensions\": [\"") + settings::kExtensionGeckoId + "\"]"
                                      : std::string("\"allowed_origins\": [\"chrome-extension://") + settings::kExtensionChromiumId + "/\"]";
    Write(folder + "/com.corvane.bank.json",
          "{\"name\": \"com.corvane.bank\", \"path\": \"/usr/libexec/corvane/corvane-nmhost\", \"type\": \"stdio\", " + allowed + "}");
  }
  // The browsers' findings of a run on this root; HOME is the root's, so no profile of this machine counts.
  DoctorRun Run() {
    // HOME and XDG_CONFIG_HOME point into the root, the service socket nowhere and the displays
    // are blank. The browsers' findings are then the only ones a case changes.
    const std::string home = (root_ / "home").string();
    return RunDoctor("HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config PCSCLITE_CSOCK_NAME=/nonexistent " +
                     "DISPLAY= WAYLAND_DISPLAY=", "--root " + root_.string());
  }

  // The process id in the name keeps parallel test processes from sharing one root.
  std::filesystem::path root_ = std::filesystem::temp_directory_path() / ("corvane-doctor-root-" + std::to_string(getpid()));
};

// Each case builds one machine layout, then checks the named browser's row. It checks whether the
// row is a problem and that its state contains the given words.
TEST_F(DoctorRoot, SaysForEachBrowserWhetherItCanReachTheCard) {
  const std::string chromiumId = settings::kExtensionChromiumId;
  const std::string firefoxAddon = std::string("/usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/") +
                                   settings::kExtensionGeckoId + ".xpi";
  struct Case {
    const char* what;
    std::function<void(DoctorRoot&)> setUp;
    const char* browser;
    bool problem;
    const char* says;
  };
  // These setups build on one another: the extension folder is added on top of the program and its
  // host manifest.
  const auto chromium = [](DoctorRoot& t) {
    t.Write("/usr/bin/chromium", "", true);
    t.HostManifest("/etc/chromium/native-messaging-hosts", false);
  };
  const auto chromiumFolder = [chromium](DoctorRoot& t) {
    chromium(t);
    t.Write("/usr/share/chromium/extensions/corvane-card/manifest.json", "{\"name\": \"Corvane Bank card\", \"version\": \"1.0.0.2\"}");
  };
  const auto firefox = [](DoctorRoot& t) {
    t.Write("/usr/bin/firefox-esr", "", true);
    t.HostManifest("/usr/lib/mozilla/native-messaging-hosts", true);
  };
  const auto chrome = [](DoctorRoot& t) {
    t.Write("/opt/google/chrome/chrome", "", true);
    t.HostManifest("/etc/opt/chrome/native-messaging-hosts", false);
  };
  // The first case has no browser at all, so the row's subject is "any browser".
  for (const Case& c : {
           Case{"no browser", [](DoctorRoot&) {}, "any browser", true, "no browser this package serves is installed"},
           Case{"Chromium without a host manifest", [](DoctorRoot& t) { t.Write("/usr/bin/chromium", "", true); },
                "Chromium", true, "no host manifest"},
           Case{"Chromium without the extension", chromium, "Chromium", true, "no extension folder"},
           Case{"Chromium with its folder", chromiumFolder, "Chromium", false, "reaches the card"},
           Case{"Chromium with a file it shows an error for",
                [&](DoctorRoot& t) {
                  // The layout that works, plus an external-extension file named by the Chromium
                  // id whose content is only "{}".
                  chromiumFolder(t);
                  t.Write("/usr/share/chromium/extensions/" + chromiumId + ".json", "{}");
                },
                "Chromium", true, "error at every start"},
           Case{"a manifest naming no host",
                [&](DoctorRoot& t) {
                  chromiumFolder(t);
                  // The manifest still names the host program, but its file is gone.
                  std::filesystem::remove(t.root_ / "usr/libexec/corvane/corvane-nmhost");
                },
                "Chromium", true, "not an executable"},
           Case{"Google Chrome with its file and the CRX",
                [&](DoctorRoot& t) {
                  chrome(t);
                  // The CRX that the external file names, written with only the "Cr24" bytes.
                  t.Write("/usr/share/corvane/corvane.crx", "Cr24");
                  t.Write("/usr/share/google-chrome/extensions/" + chromiumId + ".json",
                          "{\"external_crx\": \"/usr/share/corvane/corvane.crx\", \"external_version\": \"1.0.0.2\"}");
                },
                "Google Chrome", false, "reaches the card"},
           Case{"Google Chrome's file naming a CRX that is gone",
                [&](DoctorRoot& t) {
                  // Here the external file names the same CRX path, but no CRX is written.
                  chrome(t);
                  t.Write("/usr/share/google-chrome/extensions/" + chromiumId + ".json",
                          "{\"external_crx\": \"/usr/share/corvane/corvane.crx\"}");
                },
                "Google Chrome", true, "that does not exist"},
           Case{"Firefox without the add-on", firefox, "Firefox", true, "no add-on"},
           Case{"Firefox with an unsigned add-on",
                [&](DoctorRoot& t) {
                  firefox(t);
                  // The unsigned and signed add-on cases differ only in whether the archive bytes
                  // contain "META-INF/mozilla.rsa"; the expected states follow that.
                  t.Write(firefoxAddon, "PK unsigned");
                },
                "Firefox", true, "not signed"},
           Case{"Firefox that takes unsigned add-ons",
                [&](DoctorRoot& t) {
                  firefox(t);
                  t.Write(firefoxAddon, "PK unsigned");
                  // This pref turns off the signature requirement, so the same unsigned archive is
                  // expected to work.
                  t.Write("/etc/firefox-esr/developer.js", "pref(\"xpinstall.signatures.required\", false);\n");
                },
                "Firefox", false, "reaches the card"},
           Case{"Firefox with a signed add-on",
                [&](DoctorRoot& t) {
                  firefox(t);
                  t.Write(firefoxAddon, "PK META-INF/mozilla.rsa");
                },
                "Firefox", false, ", signed"},
       }) {
    // Each case starts from an empty root with a home folder, so no file from an earlier case
    // counts.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    c.setUp(*this);
    const DoctorRun run = Run();
    const nlohmann::json* found = run.Find("browsers", c.browser);
    ASSERT_NE(found, nullptr) << c.what << ": " << run.report.dump();
    EXPECT_EQ((*found)["problem"], c.problem) << c.what << ": " << found->dump();
    EXPECT_NE((*found)["state"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << found->dump();
    // The status is checked only for problem rows. In a working row the missing service and
    // display that Run sets up are problems of their own, so the exit status is nonzero either
    // way.
    if (c.problem) {
      EXPECT_FALSE((*found)["advice"].get<std::string>().empty()) << c.what;
      EXPECT_NE(run.status, 0) << c.what;
    }
  }
}

// The report as printed, in both languages, on a machine whose browsers are set up each way and where
// no pcscd answers: each line reads as one sentence; Firefox's row names its add-on and the host's
// manifest in its own terms.
TEST_F(DoctorRoot, PrintsLinesThatReadAsOneSentence) {
  const std::string addon = std::string("/usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/") +
                            settings::kExtensionGeckoId + ".xpi";
  // Three machines: both browsers working; Firefox with an unsigned add-on it is set to accept;
  // and a Chromium manifest with no host program beside a bare Firefox program.
  const std::function<void(DoctorRoot&)> setUps[] = {
      [&](DoctorRoot& t) {
        t.Write("/usr/bin/chromium", "", true);
        t.HostManifest("/etc/chromium/native-messaging-hosts", false);
        t.Write("/usr/share/chromium/extensions/corvane-card/manifest.json", "{\"name\": \"Corvane Bank card\", \"version\": \"1.0.0.2\"}");
        t.Write("/usr/bin/firefox-esr", "", true);
        t.HostManifest("/usr/lib/mozilla/native-messaging-hosts", true);
        t.Write(addon, "PK META-INF/mozilla.rsa");
      },
      [&](DoctorRoot& t) {
        t.Write("/usr/bin/firefox-esr", "", true);
        t.HostManifest("/usr/lib/mozilla/native-messaging-hosts", true);
        t.Write(addon, "PK unsigned");
        t.Write("/etc/firefox-esr/developer.js", "pref(\"xpinstall.signatures.required\", false);\n");
      },
      [&](DoctorRoot& t) {
        t.Write("/usr/bin/chromium", "", true);
        t.HostManifest("/etc/chromium/native-messaging-hosts", false);
        std::filesystem::remove(t.root_ / "usr/libexec/corvane/corvane-nmhost");
        t.Write("/usr/bin/firefox-esr", "", true);
      },
  };
  for (const auto& setUp : setUps) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    setUp(*this);
    const std::string home = (root_ / "home").string();
    const std::string command = "HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config PCSCLITE_CSOCK_NAME=/nonexistent DISPLAY= " +
                                "WAYLAND_DISPLAY= LC_ALL= LC_MESSAGES= " + DOCTOR_PATH + " --root " + root_.string();
    const std::string chinese = DoctorText("LANG=zh_TW.UTF-8 " + command), english = DoctorText("LANG=C " + command);
    // No service answers, so both languages must still carry the constant's name.
    EXPECT_NE(chinese.find("SCARD_E_NO_SERVICE"), std::string::npos) << chinese;
    EXPECT_NE(english.find("SCARD_E_NO_SERVICE"), std::string::npos) << english;
    for (const bool inChinese : {true, false})
      for (const std::string& fault : PrintedLineFaults(inChinese ? chinese : english, inChinese)) ADD_FAILURE() << fault;
    std::istringstream lines(chinese);
    for (std::string line; std::getline(lines, line);) {
      // Only Firefox rows are read: the browser's name followed by the full-width colon.
      if (line.find("Firefox：") == std::string::npos) continue;
      EXPECT_EQ(line.find("擴充功能"), std::string::npos) << line;
      // A working Firefox row must name both the add-on and the host's manifest.
      if (line.find("可以使用") != std::string::npos) {
        EXPECT_NE(line.find("附加元件"), std::string::npos) << line;
        EXPECT_NE(line.find("讀卡程式描述檔"), std::string::npos) << line;
      }
    }
  }
  // The checker itself finds what it is for.
  EXPECT_EQ(PrintedLineFaults("  問題    服務：沒有回應（SCARD_E_NO_SERVICE: 智慧卡服務）\n", true).size(), 1u);
  // The English sample has three ": ", one chained-colon message. The Chinese sample above has one
  // message, for its half-width ": ". The next sample has one message, for its nested brackets.
  EXPECT_EQ(PrintedLineFaults("  PROBLEM service: does not answer: SCARD_E_NO_SERVICE: the service\n", false).size(), 1u);
  EXPECT_EQ(PrintedLineFaults("  正常    Firefox：可以使用（擴充功能 x（已簽署））\n", true).size(), 1u);
}

// A host left running from a file an upgrade replaced or a removal deleted: restart the browser.
TEST_F(DoctorRoot, NamesAHostLeftRunningByAnUpgrade) {
  std::filesystem::create_directories(root_);
  const std::filesystem::path stale = root_ / "corvane-nmhost";
  // A copy of sleep under the host's name stands in the root. Deleting it later leaves a running
  // process whose program file is gone.
  std::filesystem::copy_file("/bin/sleep", stale);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(stale.c_str(), "corvane-nmhost", "60", static_cast<char*>(nullptr));
    // If exec fails, _exit ends the child without running the test program's exit handlers in a
    // second process.
    _exit(127);
  }
  // Waits at most 100 × 10 ms for the child's /proc entry.
  for (int i = 0; i < 100 && !std::filesystem::exists("/proc/" + std::to_string(pid) + "/exe"); ++i) usleep(10000);
  usleep(100000);  // the child has replaced itself with the program
  // Dumps the "running card host" finding as compact JSON, so the tests can search for
  // "\"problem\":false" with no spaces.
  const auto running = [&] { return RunDoctor("", "--root " + root_.string()).Find("browsers", "running card host")->dump(); };
  EXPECT_NE(running().find("\"problem\":false"), std::string::npos) << "its file is still installed";
  std::filesystem::remove(stale);
  const std::string found = running();
  // The child is killed and reaped before the checks, so a failing expectation leaves no sleeping
  // process behind.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_NE(found.find("\"problem\":true"), std::string::npos) << found;
  EXPECT_NE(found.find("restart the browser"), std::string::npos) << found;
}

// What may stay in Latin letters in a Chinese report: proper names (programs, packages, browsers,
// fonts, readers, PC/SC's and the reader features' constant names), commands a person types, and
// paths, versions and settings.
const std::set<std::string> kNamesNotWords = {
    "corvane", "doctor", "card", "nmhost", "Chromium", "Google", "Chrome", "Firefox", "ESR", "pcscd", "pcsc", "lite",
    "libccid", "sudo", "apt", "install", "reinstall", "systemctl", "enable", "now", "socket", "fonts", "wqy", "microhei",
    "noto", "cjk", "WenQuanYi", "Micro", "Hei", "Noto", "Sans", "CJK", "TC", "X11", "XWayland", "Wayland", "PC", "SC",
    "ATR", "CORVANE_LOG", "JSON", "polkit", "Virtual", "PCD", "Corvane", "PIN", "Pad", "KiB", "USB", "about", "config",
    "xpinstall", "signatures", "required", "false", "scripts"};

// Every line of the report in Chinese but for those names (a test's own reader names and paths too).
TEST_F(Doctor, SpeaksTheCustomersLanguageAndKeepsItsCodes) {
  // A card is in, so the report includes reader and card lines worth checking.
  InsertCard(kCard);
  const std::string command = std::string(DOCTOR_PATH);
  const std::string chinese = DoctorText("LANG=zh_TW.UTF-8 LC_ALL= LC_MESSAGES= " + command);
  const std::string english = DoctorText("LANG=C LC_ALL= LC_MESSAGES= " + command);
  // --lang alone, with no LANG, must print exactly what the Chinese locale prints.
  EXPECT_EQ(DoctorText(command + " --lang zh-TW"), chinese) << "--lang as the locale";
  // Cut out before the word scan: paths up to a space or full-width punctuation, text in 「」,
  // SCARD_ names, all-caps names joined by underscores, and numbers or hex such as versions.
  const std::regex allowed(R"((/[^\s：；，（）]*)|(「[^」]*」)|(SCARD_\w+)|([A-Z]+(_[A-Z]+)+)|([0-9][0-9A-F.]*))");
  // A word is a Latin letter followed by at least one more character, so lone letters pass.
  const std::regex word("[A-Za-z][A-Za-z0-9_]+");
  std::istringstream lines(chinese);
  int checked = 0;
  for (const bool inChinese : {true, false})
    for (const std::string& fault : PrintedLineFaults(inChinese ? chinese : english, inChinese)) ADD_FAILURE() << fault;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.rfind("corvane-doctor ", 0) == 0) continue;
    ++checked;
    // Each allowed piece becomes a space, so the words on either side of it are not joined.
    const std::string rest = std::regex_replace(line, allowed, " ");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), word); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(kNamesNotWords.count(it->str())) << "an English word \"" << it->str() << "\" in: " << line;
  }
  // More than 15 lines must be checked, so a short or empty report cannot pass by having nothing
  // to scan.
  EXPECT_GT(checked, 15) << chinese;
  EXPECT_NE(chinese.find("讀卡機"), std::string::npos) << chinese;
  EXPECT_EQ(english.find("讀卡機"), std::string::npos) << english;
  EXPECT_NE(english.find("[reader]"), std::string::npos) << english;

  // The machines' report is the same in both: the codes and the details; only the words differ.
  const auto codes = [](const std::string& environment) {
    const DoctorRun run = RunDoctor(environment);
    std::string all;
    for (const auto& f : run.report.value("findings", nlohmann::json::array()))
      all += f["area"].get<std::string>() + " " + f["code"].get<std::string>() + " " + f["advice_code"].get<std::string>() + " " +
             f["details"].dump() + "\n";
    return all;
  };
  const std::string inEnglish = codes("LANG=C"), inChinese = codes("LANG=zh_TW.UTF-8");
  EXPECT_FALSE(inEnglish.empty());
  // Only the words may depend on LANG; everything a program reads must match line for line.
  EXPECT_EQ(inChinese, inEnglish);
  EXPECT_EQ(RunDoctor("LANG=zh_TW.UTF-8").report.value("language", ""), "zh-Hant-TW");
}

// --help must print the usage line and end with 0. The Chinese help uses a full-width colon.
TEST(DoctorHelp, ExplainsItselfAndEndsZero) {
  FILE* out = popen((std::string(DOCTOR_PATH) + " --help").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[1024];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  EXPECT_EQ(pclose(out), 0);
  EXPECT_NE(text.find("usage: corvane-doctor"), std::string::npos) << text;
  EXPECT_NE(DoctorText("LANG=zh_TW.UTF-8 " + std::string(DOCTOR_PATH) + " --help").find("用法：corvane-doctor"), std::string::npos);
  // system returns a wait status; shifting right by 8 takes the exit code, which must be 2 for an
  // unknown option. stderr is discarded.
  EXPECT_EQ(system((std::string(DOCTOR_PATH) + " --no-such-option 2>/dev/null").c_str()) >> 8, 2);
}

}  // namespace
}  // namespace corvane::testing
