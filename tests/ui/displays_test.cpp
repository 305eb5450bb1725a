// The dialogs on displays of the test's own, each test in a process of its own: a Wayland display
// without X (weston, headless), and an X server that goes away or kills our connection while a dialog
// is open. The "person" presses the dialog's own buttons once its window is mapped.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <functional>

#include "tests/support/fakes.h"
#include "testkit/screen/screen_reading.h"
#include "ui/confirm_dialogs.h"

// Last: X11's headers define macros (None, Bool) that the headers above use as names.
// clang-format off
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
// clang-format on

extern "C" corvane::DialogService* corvane_gtk_dialog_service();

namespace corvane::testing {
namespace {

class Weston {
 public:
  Weston() : runtime_(std::filesystem::temp_directory_path() / ("corvane-wayland-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
    pid_ = fork();
    if (pid_ == 0) {
      setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      execlp("weston", "weston", "--backend=headless-backend.so", "--socket=corvane-test", "--idle-time=0",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(runtime_ / "corvane-test"); ++i) g_usleep(50'000);
  }
  ~Weston() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(runtime_);
  }
  bool Ready() const { return std::filesystem::exists(runtime_ / "corvane-test"); }
  // This process speaks to it, and to no X server.
  void UseIt() const {
    unsetenv("DISPLAY");
    unsetenv("GDK_BACKEND");
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "corvane-test", 1);
  }

 private:
  std::filesystem::path runtime_;
  pid_t pid_ = -1;
};

bool AnyWindowMapped() {
  GList* windows = gtk_window_list_toplevels();
  bool mapped = false;
  for (GList* item = windows; item != nullptr; item = item->next) mapped = mapped || gtk_widget_get_mapped(GTK_WIDGET(item->data));
  g_list_free(windows);
  return mapped;
}

// Runs `act` once a window of ours is mapped, from the dialog's own loop.
void OnceShown(std::function<void()> act) {
  auto* pending = new std::function<void()>(std::move(act));
  g_timeout_add(20, [](gpointer data) -> gboolean {
    auto* act = static_cast<std::function<void()>*>(data);
    if (!AnyWindowMapped()) return G_SOURCE_CONTINUE;
    (*act)();
    delete act;
    return G_SOURCE_REMOVE;
  }, pending);
}

TEST(WaylandDialogs, WithoutXTheDialogsShowOnWayland) {
  Weston weston;
  ASSERT_TRUE(weston.Ready()) << "weston did not start (scripts/setup installs it)";
  weston.UseIt();
  CoreOnFakes fakes;
  DialogService* service = corvane_gtk_dialog_service();

  ConfirmDataDialog data(fakes.core);
  data.name = "繳費確認";
  OnceShown([] { gtk_button_clicked(GTK_BUTTON(screen::Control(confirm::kCancel))); });
  EXPECT_EQ(service->RunForm(data), confirm::kCancelled) << "shown, and ended by its cancel button";
  EXPECT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()));

  CountdownWindow countdown;
  countdown.SetText("15");
  OnceShown([&countdown] { countdown.End(2000); });
  EXPECT_EQ(service->RunCountdown(countdown), 2000);
}

// An X server of the test's own, on a display number nobody uses.
class PrivateX {
 public:
  PrivateX() {
    for (display_ = 150; display_ < 250 && std::filesystem::exists(Socket()); ++display_) {
    }
    Start();
  }
  ~PrivateX() { Stop(); }
  void Start() {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string name = ":" + std::to_string(display_);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             // as a desktop's server: our client killed is not its last, so it never resets under us
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(Socket()); ++i) g_usleep(50'000);
    const std::string displayName = ':' + std::to_string(display_);  // GCC 12 -O3 warns falsely of ":" + a temporary
    setenv("DISPLAY", displayName.c_str(), 1);
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::filesystem::remove(Socket());
    std::filesystem::remove("/tmp/.X" + std::to_string(display_) + "-lock");
  }
  bool Ready() const { return std::filesystem::exists(Socket()); }

 private:
  std::string Socket() const { return "/tmp/.X11-unix/X" + std::to_string(display_); }
  int display_ = 150;
  pid_t pid_ = -1;
};

void PressCancel() { gtk_button_clicked(GTK_BUTTON(screen::Control(confirm::kCancel))); }

// The process outlives its display: the open dialog ends as not shown, and once a display is back
// the next dialog shows there. The same when another client kills our connection (xdotool windowkill).
TEST(LostDisplay, TheDialogEndsAsNotShownAndALaterOneShows) {
  unsetenv("WAYLAND_DISPLAY");
  PrivateX x;
  ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
  CoreOnFakes fakes;
  DialogService* service = corvane_gtk_dialog_service();

  ConfirmDataDialog first(fakes.core);
  OnceShown([&x] { x.Stop(); });
  EXPECT_EQ(service->RunForm(first), DialogService::kNotShown);
  ConfirmDataDialog without(fakes.core);
  EXPECT_EQ(service->RunForm(without), DialogService::kNotShown) << "no display yet";

  x.Start();
  ConfirmDataDialog second(fakes.core);
  OnceShown(PressCancel);
  EXPECT_EQ(service->RunForm(second), confirm::kCancelled);

  ConfirmDataDialog killed(fakes.core);
  OnceShown([] {
    const auto xid = gdk_x11_window_get_xid(gtk_widget_get_window(screen::ShownDialog()));
    EXPECT_EQ(std::system(("xdotool windowkill " + std::to_string(xid)).c_str()), 0);
  });
  EXPECT_EQ(service->RunForm(killed), DialogService::kNotShown);

  ConfirmDataDialog last(fakes.core);
  OnceShown(PressCancel);
  EXPECT_EQ(service->RunForm(last), confirm::kCancelled);
}

}  // namespace
}  // namespace corvane::testing
