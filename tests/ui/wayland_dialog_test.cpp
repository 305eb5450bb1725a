// The dialogs on a Wayland display without X: weston, headless, on a socket of the test's own. There
// is no X input here, so the "person" presses the dialog's own buttons once its window is mapped.
#include <gdk/gdkwayland.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/fakes.h"
#include "tools/screen/screen_reading.h"
#include "ui/confirm_dialogs.h"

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
void WhenMapped(std::function<void()> act) {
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
  WhenMapped([] { gtk_button_clicked(GTK_BUTTON(screen::Control(confirm::kCancel))); });
  EXPECT_EQ(service->RunForm(data), confirm::kCancelled) << "shown, and ended by its cancel button";
  EXPECT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()));

  CountdownWindow countdown;
  countdown.SetText("15");
  WhenMapped([&countdown] { countdown.End(2000); });
  EXPECT_EQ(service->RunCountdown(countdown), 2000);
}

}  // namespace
}  // namespace corvane::testing
