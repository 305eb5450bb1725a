/*
 * Loads the GTK dialog adapter library on first use and forwards every dialog call to the
 * DialogService its factory returns. Adapter tries the load once, and tried_ and adapter_ keep the
 * outcome, so a failed load is never retried and every later call gets the same pointer. With a
 * null adapter, RunForm and RunCountdown answer kNotShown and ShowMessage does nothing.
 */
#include "platform/gtk_dialog_loader.h"

#include <dlfcn.h>

#include <string>

namespace corvane {
namespace {

constexpr char kAdapterFile[] = "libcorvane_gtk.so";
constexpr char kFactory[] = "corvane_gtk_dialog_service";

// The adapter is looked for beside the module's own file only, never along a search path.
std::string AdapterPath() {
  Dl_info info{};
  // dladdr on this function's own address yields the path of the shared object that contains it.
  if (dladdr(reinterpret_cast<const void*>(&AdapterPath), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  // Without a slash only the bare file name comes back, which Adapter then refuses because it is
  // not absolute.
  return slash == std::string::npos ? std::string(kAdapterFile) : path.substr(0, slash + 1) + kAdapterFile;
}

}  // namespace

DialogService* GtkDialogLoader::Adapter() {
  if (tried_) return adapter_;
  tried_ = true;
  const std::string path = AdapterPath();
  // Only an absolute path reaches dlopen, so it never searches the library paths.
  if (path.empty() || path[0] != '/') return nullptr;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  using Factory = DialogService* (*)();
  const auto factory = reinterpret_cast<Factory>(dlsym(library, kFactory));
  // The library handle is never closed, so the adapter stays valid for the life of the process.
  adapter_ = factory != nullptr ? factory() : nullptr;
  return adapter_;
}

int GtkDialogLoader::RunForm(FormController& controller) {
  DialogService* adapter = Adapter();
  return adapter != nullptr ? adapter->RunForm(controller) : kNotShown;
}

int GtkDialogLoader::RunCountdown(CountdownWindow& window) {
  DialogService* adapter = Adapter();
  return adapter != nullptr ? adapter->RunCountdown(window) : kNotShown;
}

void GtkDialogLoader::ShowMessage(const std::string& caption, const std::string& text) {
  if (DialogService* adapter = Adapter()) adapter->ShowMessage(caption, text);
}

}  // namespace corvane
