/*
 * Tests the file event log. SupportLog points the XDG config and state folders at a folder of this
 * process's own and clears the log switch, so each test starts with no settings and no log.
 * FromSettings is the only way in. It answers null when logging is off or the folder is refused,
 * so each test checks that pointer before calling Note. The tests cover how the environment and
 * the config file decide, how lines are escaped, the permissions, rotation into one older file,
 * and which folders and links on the way are refused.
 */
#include "platform/file_event_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace corvane::testing {
namespace {

// Reads the whole file as bytes. A file that is missing gives an empty string, so a find on it
// reports absence rather than failing.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SupportLog : public ::testing::Test {
 protected:
  // The state folder is not made here: tests that put a link or a folder of their own at dir/state
  // need it absent.
  void SetUp() override {
    std::filesystem::create_directories(dir / "config" / "corvane");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    // Cleared so that a value from the surrounding environment cannot turn logging on.
    unsetenv("CORVANE_LOG");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("CORVANE_LOG");
    std::filesystem::remove_all(dir);
  }
  // Overwrites the config file on each call, so each case in a loop sees only its own text.
  void Configure(const std::string& text) { std::ofstream(dir / "config" / "corvane" / "corvane.conf") << text; }

  // Named by process id, so test processes that run at the same time do not share a folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvane-log-" + std::to_string(getpid()));
};

TEST_F(SupportLog, IsOnlyWrittenWhenAPersonTurnsItOn) {
  struct Case {
    std::optional<std::string> environment;
    std::string config;
    bool on;
  };
  // A commented line does nothing. Spaces and a trailing comment are allowed, and "yes" counts as
  // on. Of repeated keys the last wins, so on then off gives off. The environment overrides the
  // file either way: "0" beats log = on.
  for (const Case& c : {
           Case{std::nullopt, "", false},
           Case{std::nullopt, "# log = on\n", false},
           Case{std::nullopt, "log = on\n", true},
           Case{std::nullopt, "  log=yes  # for the ticket\n", true},
           Case{std::nullopt, "log = on\nlog = off\n", false},
           Case{"1", "", true},
           Case{"0", "log = on\n", false},
       }) {
    if (c.environment) setenv("CORVANE_LOG", c.environment->c_str(), 1);
    else unsetenv("CORVANE_LOG");
    Configure(c.config);
    EXPECT_EQ(FileEventLog::FromSettings("test") != nullptr, c.on) << c.environment.value_or("-") << " / " << c.config;
  }
}

TEST_F(SupportLog, LinesAreOneEachPrivateAndBounded) {
  setenv("CORVANE_LOG", "1", 1);
  const auto log = FileEventLog::FromSettings("module");
  ASSERT_NE(log, nullptr);
  // The newline is written as '?', so one Note always makes one line and a caller's text cannot
  // start a line of its own.
  log->Note("VerifyPIN returned 0\nforged line");
  const auto folder = dir / "state" / "corvane";
  const std::string first = Contents(folder / "corvane.log");
  EXPECT_NE(first.find("] module: VerifyPIN returned 0?forged line\n"), std::string::npos) << first;
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  // Folder 0700 and file 0600: only the user may list, read or write the log.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((folder / "corvane.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string line(200, 'x');
  // 4000 lines of 200 bytes are 800000 bytes before prefixes. With rotation the current and the
  // one older file each stay within kRotateBytes, and no second older file appears.
  for (int i = 0; i < 4000; ++i) log->Note(line);  // about three times the rotation size
  const auto current = std::filesystem::file_size(folder / "corvane.log");
  const auto previous = std::filesystem::file_size(folder / "corvane.log.1");
  EXPECT_LE(current, static_cast<std::uintmax_t>(FileEventLog::kRotateBytes));
  EXPECT_LE(previous, static_cast<std::uintmax_t>(FileEventLog::kRotateBytes));
  EXPECT_FALSE(std::filesystem::exists(folder / "corvane.log.2"));
}

TEST_F(SupportLog, AFolderOthersMayWriteIsNotUsed) {
  setenv("CORVANE_LOG", "1", 1);
  const auto folder = dir / "state" / "corvane";
  std::filesystem::create_directories(folder);
  // A state folder that others may write makes FromSettings answer null, so no line goes where
  // others could change it.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  EXPECT_EQ(FileEventLog::FromSettings("module"), nullptr);
}

// The folder is reached one step at a time: a link on the way is followed only when it is root's or
// this user's own. A link of another user's (swapped in under a process with more rights) is not, and
// a folder replaced after the log opened does not move its lines.
TEST_F(SupportLog, AnotherUsersLinkOnTheWayIsNotFollowed) {
  setenv("CORVANE_LOG", "1", 1);
  const auto elsewhere = dir / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // The target itself passes the permission check, so only the link's owner decides the outcome.
  ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
  std::filesystem::create_directory_symlink(elsewhere, dir / "state");
  EXPECT_NE(FileEventLog::FromSettings("own link"), nullptr) << "the user's own link";
  // Only root may change a link's owner, so the refused case runs only as root.
  if (geteuid() == 0) {
    ASSERT_EQ(lchown((dir / "state").c_str(), 65534, 65534), 0);
    EXPECT_EQ(FileEventLog::FromSettings("planted link"), nullptr) << "nobody's link";
  }
  // Removing the link lets the next FromSettings make dir/state as a real folder.
  std::filesystem::remove(dir / "state");

  const auto log = FileEventLog::FromSettings("held");
  ASSERT_NE(log, nullptr);
  // The log keeps what it opened. After the folder is renamed and a link takes its name, the note
  // still lands in the renamed folder.
  std::filesystem::rename(dir / "state", dir / "moved");
  std::filesystem::create_directory_symlink(elsewhere, dir / "state");
  log->Note("after the swap");
  EXPECT_NE(Contents(dir / "moved" / "corvane" / "corvane.log").find("after the swap"), std::string::npos);
  EXPECT_EQ(Contents(elsewhere / "corvane" / "corvane.log").find("after the swap"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
