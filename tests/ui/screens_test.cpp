// Every window of the module rendered to a PNG file, as a person sees it: scripts/screenshots keeps
// them (CORVANE_SCREENSHOTS names the folder); otherwise they go to a scratch folder.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/text_codec.h"
#include "tests/support/fakes.h"
#include "tests/support/gtk_driver.h"
#include "ui/confirm_dialogs.h"
#include "ui/keypad_prompt.h"
#include "ui/pickers.h"
#include "ui/pull_plug.h"

extern "C" corvane::DialogService* corvane_gtk_dialog_service();

namespace corvane::testing {
namespace {

class Screens : public ::testing::Test, public CoreOnFakes {
 protected:
  void SetUp() override {
    service = corvane_gtk_dialog_service();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: the test script starts Xvfb";
    const char* kept = std::getenv("CORVANE_SCREENSHOTS");
    scratch = std::filesystem::temp_directory_path() / "corvane-screens";
    folder = kept != nullptr ? std::filesystem::path(kept) : scratch;
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(scratch);
  }

  // The newest mapped top-level window that `wanted` accepts.
  static GtkWidget* Mapped(const std::function<bool(GtkWidget*)>& wanted) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next) {
      GtkWidget* window = GTK_WIDGET(item->data);
      if (gtk_widget_get_mapped(window) && wanted(window)) found = window;
    }
    g_list_free(windows);
    return found;
  }

  // Once the window is on screen and drawn, saves it and then ends it with `end`. The documents show
  // those `kept`; the others are the tests' own and go to the scratch folder.
  void Shoot(const std::string& name, std::function<bool(GtkWidget*)> wanted, std::function<void(GtkWidget*)> end,
             bool kept = true) {
    int polls = 0;
    person.Script({{[wanted, polls]() mutable { return Mapped(wanted) != nullptr && ++polls > 5; },
                    [this, name, wanted, end, kept] {
                      GtkWidget* window = Mapped(wanted);
                      while (gtk_events_pending()) gtk_main_iteration();
                      const std::string path = ((kept ? folder : scratch) / (name + ".png")).string();
                      paths.push_back(path);
                      EXPECT_TRUE(screen::SavePicture(window, path));
                      GdkWindow* surface = gtk_widget_get_window(window);
                      sizes.emplace_back(gdk_window_get_width(surface), gdk_window_get_height(surface));
                      offCentre.push_back(OffCentre(surface));
                      end(window);
                    }}});
  }

  // How far the window's middle lies from the screen's, as the X server has it.
  static std::pair<int, int> OffCentre(GdkWindow* surface) {
    int x = 0, y = 0;
    gdk_window_get_origin(surface, &x, &y);
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface), &screen);
    return {x + gdk_window_get_width(surface) / 2 - (screen.x + screen.width / 2),
            y + gdk_window_get_height(surface) / 2 - (screen.y + screen.height / 2)};
  }
  // Centred at its own size (`below` the middle); a window manager's title bar may push it down a little.
  void ExpectCentred(int below = 0) const {
    for (const auto& [dx, dy] : offCentre) {
      EXPECT_LE(std::abs(dx), 2) << dx << ", " << dy;
      EXPECT_LE(std::abs(dy - below), 40) << dx << ", " << dy;
    }
  }

  static bool IsForm(GtkWidget* window) { return GtkDriver::Control(2) != nullptr && gtk_widget_get_toplevel(GtkDriver::Control(2)) == window; }
  static void Cancel(GtkWidget*) { gtk_button_clicked(GTK_BUTTON(GtkDriver::Control(2))); }

  DialogService* service = nullptr;
  std::filesystem::path folder, scratch;
  std::vector<std::string> paths;  // of the pictures saved, in order
  GtkDriver person;
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::pair<int, int>> offCentre;
};

TEST_F(Screens, TheConfirmationDialogs) {
  ConfirmTransferDialog transfer(core);
  transfer.outBank = "961 Corvane銀行";
  transfer.outAccount = "0040000123456789";
  transfer.inBank = "812 台新國際商業銀行";
  transfer.inAccount = "8120000000000077";
  transfer.amount = "12,345 元";
  Shoot("confirm-transfer", IsForm, [&transfer](GtkWidget*) {
    transfer.MouseMoved(2, 0);  // arm, then show the account's tail on OK
    transfer.MouseMoved(1, 0);
    Cancel(nullptr);
  });
  service->RunForm(transfer);

  ConfirmDataDialog data(core);
  data.name = "繳費確認：中華電信電話費";
  data.text = "繳費帳號：0040000123456789\r\n繳費金額：1,234 元\r\n銷帳編號：1234567890123456\r\n繳款期限：2026/12/31";
  Shoot("confirm-data", IsForm, Cancel);
  service->RunForm(data);

  // A name of some 90 characters is cut at its label's width, never widening the dialog.
  ConfirmDataDialog longName(core);
  for (int i = 0; i < 9; ++i) longName.name += "繳費確認：中華電信電話費";
  Shoot("confirm-data-long-name", IsForm, Cancel, false);
  service->RunForm(longName);

  ASSERT_EQ(sizes.size(), 3u);
  for (const auto& [width, height] : sizes) {
    EXPECT_EQ(width, 333) << "the template's client area, nothing pushed out";
    EXPECT_EQ(height, 395);
  }
  ExpectCentred();
}

TEST_F(Screens, ThePickers) {
  // The lists come from the page's properties in the ANSI code page.
  const auto ansi = [](const char* utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); };
  OtherBankDialog other(dialogs, ansi("004 臺灣銀行|!961 Corvane銀行|!812 台新國際商業銀行|!123456"));
  Shoot("picker-other-bank", IsForm, Cancel);
  service->RunForm(other);
  OftenAccountDialog often(dialogs, ansi("xx004-0040000123456789-王小明-薪資帳戶|!yy812-8120000000000077-陳大文-房租|!1-123456"));
  Shoot("picker-often", IsForm, Cancel);
  service->RunForm(often);
  // Without a chosen line each list shows its prompt.
  AppointAccountDialog appoint(dialogs, ansi("xx004-0040000123456789-王小明|!yy812-8120000000000077-陳大文|!123456"));
  Shoot("picker-appoint", IsForm, Cancel);
  service->RunForm(appoint);
  ASSERT_EQ(sizes.size(), 3u);
  for (const auto& [width, height] : sizes) {
    EXPECT_EQ(width, 342) << "the template in units of its 11-point font; no line widens the picker";
    EXPECT_EQ(height, 223);
  }
  ExpectCentred();
}

// A window manager on the display for as long as it lives (openbox: small, and it honours a
// dialog's own place as the common desktops do).
class WindowManager {
 public:
  WindowManager() {
    std::system("xprop -root -remove _OB_THEME 2>/dev/null");
    pid_ = fork();
    if (pid_ == 0) {
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it names itself on the root window and has read its settings (it names its theme
    // after them): a window mapped before that is placed without them, in a corner.
    for (int i = 0; i < 200 && !running_; ++i) {
      running_ = std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && "
                             "xprop -root _OB_THEME 2>/dev/null | grep -q '='") == 0;
      if (!running_) g_usleep(50'000);
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::system("xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null");
    std::system("xprop -root -remove _OB_THEME 2>/dev/null");
  }
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

TEST_F(Screens, UnderAWindowManagerTheDialogsAreCentredToo) {
  WindowManager manager;
  ASSERT_TRUE(manager.Running()) << "openbox did not start (scripts/setup installs it)";
  ConfirmDataDialog data(core);
  data.name = "繳費確認";
  Shoot("managed-confirm-data", IsForm, Cancel, false);
  service->RunForm(data);
  const auto ansi = [](const char* utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); };
  AppointAccountDialog appoint(dialogs, ansi("xx004-0040000123456789-王小明|!123456"));
  Shoot("managed-picker-appoint", IsForm, Cancel, false);
  service->RunForm(appoint);
  ASSERT_EQ(offCentre.size(), 2u);
  ExpectCentred();
}

// The PIN pad's prompt: what to type, the whole seconds left without a leading zero, whose cancel key.
TEST(KeypadPrompt, SaysWhatToTypeTheSecondsLeftAndTheReadersCancelKey) {
  const struct {
    KeypadRequest entry;
    std::uint64_t elapsedMs;
    const char* text;
  } cases[] = {
      {KeypadRequest::kPin, 0, "請在讀卡機輸入密碼，剩 30 秒，按讀卡機取消鍵停止"},
      {KeypadRequest::kPin, 24'999, "請在讀卡機輸入密碼，剩 6 秒，按讀卡機取消鍵停止"},
      {KeypadRequest::kNewPinTwice, 25'000, "請在讀卡機輸入新密碼兩次，剩 5 秒，按讀卡機取消鍵停止"},
      {KeypadRequest::kNewPinTwice, 90'000, "請在讀卡機輸入新密碼兩次，剩 0 秒，按讀卡機取消鍵停止"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeypadPromptText(c.entry, c.elapsedMs), c.text);
}

// Whether the picture's text reaches its right edge: in the rows away from the rounded corners, the
// last columns are not all the row's background (the gray of its first column).
bool TextReachesTheRightEdge(const std::string& path) {
  constexpr int kMargin = 6;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (picture == nullptr) return true;
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
  const guchar* pixels = gdk_pixbuf_get_pixels(picture);
  bool reaches = false;
  for (int y = height / 5; y < height - height / 5 && !reaches; ++y)
    for (int x = width - kMargin; x < width - 1 && !reaches; ++x)
      for (int c = 0; c < 3; ++c) reaches = reaches || std::abs(pixels[y * stride + x * channels + c] - pixels[y * stride + 2 * channels + c]) > 24;
  g_object_unref(picture);
  return reaches;
}

const auto IsCountdown = [](GtkWidget* window) { return GtkDriver::Control(2) == nullptr && !GTK_IS_MESSAGE_DIALOG(window); };

// Every text the countdown window shows, at its longest (two-digit seconds), whole in the window: the
// bank's countdown and placement request, and the PIN pad's two prompts. The keypad's is the
// documents' picture; a text too long for the window is drawn smaller, so even that is whole.
TEST_F(Screens, TheCountdownWindowShowsEachOfItsTextsWhole) {
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"countdown-15", CountdownText(15)},
      {"countdown-place-card", "進行卡片抽拔動作前，請確認卡片已正確放置於讀卡機內！"},
      {"keypad-pin", KeypadPromptText(KeypadRequest::kPin, 0)},
      {"keypad", KeypadPromptText(KeypadRequest::kNewPinTwice, 0)},
      {"too-long", "請在讀卡機上輸入新密碼兩次，再按讀卡機的確認鍵；剩 30 秒，按讀卡機的取消鍵停止"},
  };
  for (const auto& [name, text] : texts) {
    CountdownWindow window;
    window.SetText(text);
    Shoot(name, IsCountdown, [&window](GtkWidget*) { window.End(0); }, std::string(name) == "keypad");
    EXPECT_EQ(service->RunCountdown(window), 0) << name;
  }
  ASSERT_EQ(paths.size(), std::size(texts));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(sizes[i], std::make_pair(630, 49)) << texts[i].name;
    EXPECT_FALSE(TextReachesTheRightEdge(paths[i])) << texts[i].name << " is cut at the window's edge: " << paths[i];
  }
  EXPECT_NE(texts[3].text.find("30"), std::string::npos) << "the longest prompt has two digits";

  // A text that ran into the edge is found: the first picture with the text's gray at its right end.
  GdkPixbuf* cut = gdk_pixbuf_new_from_file(paths[0].c_str(), nullptr);
  ASSERT_NE(cut, nullptr);
  const int width = gdk_pixbuf_get_width(cut), height = gdk_pixbuf_get_height(cut);
  GdkPixbuf* glyph = gdk_pixbuf_new_subpixbuf(cut, width - 4, height / 2 - 4, 3, 8);
  gdk_pixbuf_fill(glyph, 0xF0F0F0FF);
  g_object_unref(glyph);
  const std::string planted = (scratch / "cut.png").string();
  ASSERT_TRUE(gdk_pixbuf_save(cut, planted.c_str(), "png", nullptr, nullptr));
  g_object_unref(cut);
  EXPECT_TRUE(TextReachesTheRightEdge(planted));
}

TEST_F(Screens, TheCountdownAndAMessage) {
  CountdownWindow countdown;
  countdown.SetText(CountdownText(12));
  Shoot("countdown", IsCountdown, [&countdown](GtkWidget*) { countdown.End(2000); });
  EXPECT_EQ(service->RunCountdown(countdown), 2000);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], std::make_pair(630, 49));
  ExpectCentred(50);

  std::string button;
  Shoot("message", [](GtkWidget* window) { return GTK_IS_MESSAGE_DIALOG(window); },
        [&button](GtkWidget* window) {
          GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
          if (ok != nullptr && GTK_IS_BUTTON(ok)) button = gtk_button_get_label(GTK_BUTTON(ok));
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
        });
  service->ShowMessage("訊息", "時間內未拔插晶片卡\r\n訊息代號：2002");
  EXPECT_EQ(sizes.size(), 2u);
  EXPECT_EQ(button, "確定") << "the message's button in the dialogs' language, not the desktop's";
}

}  // namespace
}  // namespace corvane::testing
