#include "platform/gtk_dialog_loader.h"

#include <dlfcn.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace corvane {
namespace {

constexpr char kAdapterFile[] = "libcorvane_gtk.so";
constexpr char kFactory[] = "corvane_gtk_dialog_service";

// The absolute path of the file mapped at an address: a host may have loaded the module by a
// relative path, and the working directory may have changed since. The path is the whole rest of
// the line after the fifth field: it may hold spaces.
std::string MappedFile(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode;
    fields >> range >> perms >> offset >> device >> inode;
    std::string path;
    std::getline(fields >> std::ws, path);
    const auto dash = range.find('-');
    if (dash == std::string::npos || path.empty() || path[0] != '/') continue;
    const auto start = std::stoull(range.substr(0, dash), nullptr, 16);
    const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (at < start || at >= end) continue;
    // A module file replaced since it was loaded (a package upgrade) is marked so; its folder stays.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
      path.resize(path.size() - kDeleted.size());
    return path;
  }
  return {};
}

// The adapter is looked for beside the module's own file only, never along a search path.
std::string AdapterPath() {
  const std::string module = MappedFile(reinterpret_cast<const void*>(&AdapterPath));
  const auto slash = module.rfind('/');
  return slash == std::string::npos ? std::string() : module.substr(0, slash + 1) + kAdapterFile;
}

}  // namespace

DialogService* GtkDialogLoader::Adapter() {
  if (tried_) return adapter_;
  tried_ = true;
  const std::string path = AdapterPath();
  if (path.empty() || path[0] != '/') return nullptr;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  using Factory = DialogService* (*)();
  const auto factory = reinterpret_cast<Factory>(dlsym(library, kFactory));
  adapter_ = factory != nullptr ? factory() : nullptr;
  return adapter_;
}

void GtkDialogLoader::NoteEnd(std::string_view what, const std::string& caption, bool adapter, int end) {
  if (log_ == nullptr) return;
  std::string line = std::string(what) + " \"" + caption + "\" ";
  if (!adapter)
    line += "not shown: no dialogs' library (" + std::string(kAdapterFile) + ") beside the module";
  else if (end == kNotShown)
    line += "not shown: no display (DISPLAY or WAYLAND_DISPLAY) the dialogs could open";
  else
    line += "ended with " + std::to_string(end);
  log_->Note(line);
}

int GtkDialogLoader::RunForm(FormController& controller) {
  const Shown shown(showing_);
  DialogService* adapter = Adapter();
  const int end = adapter != nullptr ? adapter->RunForm(controller) : kNoToolkit;
  NoteEnd("dialog", controller.form.caption, adapter != nullptr, end);
  return end;
}

int GtkDialogLoader::RunCountdown(CountdownWindow& window) {
  const Shown shown(showing_);
  DialogService* adapter = Adapter();
  const int end = adapter != nullptr ? adapter->RunCountdown(window) : kNoToolkit;
  NoteEnd("countdown", "", adapter != nullptr, end);
  return end;
}

void GtkDialogLoader::ShowMessage(const std::string& caption, const std::string& text) {
  const Shown shown(showing_);
  DialogService* adapter = Adapter();
  if (adapter != nullptr) adapter->ShowMessage(caption, text);
  NoteEnd("message", caption, adapter != nullptr, 0);
}

// Only an adapter already loaded has windows to end; none is loaded from another thread.
void GtkDialogLoader::CancelAll() {
  if (DialogService* adapter = adapter_.load()) adapter->CancelAll();
}

void GtkDialogLoader::ResumeAll() {
  if (DialogService* adapter = adapter_.load()) adapter->ResumeAll();
}

}  // namespace corvane
