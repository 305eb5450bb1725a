/*
 * Reports this build's own version beside those of the installed module, native-messaging host,
 * extension and package, then each browser's host manifests, then whether the support log is on.
 * The module is loaded with dlopen and asked for its exported version block. The host is started
 * with its input closed, and its first message is parsed. Every finding goes into the one Report,
 * and only some are flagged as problems.
 */
#include "tools/doctor/install_checks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "activex/exports.h"
#include "build_settings.h"
#include "platform/file_event_log.h"
#include "platform/user_folders.h"

namespace corvane::doctor {
namespace {

namespace fs = std::filesystem;
constexpr char kHostName[] = "com.corvane.bank";

std::optional<nlohmann::json> ReadJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// The module's own version block, from the module loaded as a browser's host loads it.
std::string ModuleVersion(const std::string& module, std::string* error) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency shows here as dlerror's text
  // and not on first use.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : "cannot be loaded";
    return {};
  }
  using Block = const VersionBlock* (*)();
  const auto block = reinterpret_cast<Block>(dlsym(handle, "CorvaneVersionBlock"));
  return block != nullptr ? DottedVersion(*block()) : "(no version block)";
}

// The host's hello, as the browser gets it when it starts the host (its input closed at once).
std::string HostVersion(const std::string& host) {
  int out[2];
  // An empty result means there is no host to run; the caller then shows its own missing message.
  if (access(host.c_str(), X_OK) != 0 || pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // With stdin on /dev/null, the host sees its input end at once, as when a browser closes it;
    // only stdout reaches the pipe.
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDERR_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(host.c_str(), host.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string frames;
  char buffer[512];
  pollfd ready{out[0], POLLIN, 0};
  // Reads until the host closes its output, a read fails, or five seconds pass with nothing to
  // read. A failed fork leaves child at -1, which skips both the loop and the wait.
  while (child > 0 && poll(&ready, 1, 5000) > 0) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    frames.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  if (frames.size() < 4) return {};
  // Skips the four-byte length that precedes each native-messaging message. Anything that isn't an
  // object with a string "version" gives an empty version.
  const nlohmann::json hello = nlohmann::json::parse(frames.substr(4), nullptr, false);
  return hello.is_object() && hello.contains("version") && hello["version"].is_string() ? hello["version"].get<std::string>() : "";
}

std::string PackageVersion() {
  FILE* out = popen("dpkg-query -W -f='${Version}' corvane-card 2>/dev/null", "r");
  if (out == nullptr) return {};
  char line[128] = {};
  const bool read = fgets(line, sizeof line, out) != nullptr;
  const int status = pclose(out);
  // The result is empty when dpkg-query fails or prints nothing, as for a package that isn't
  // installed.
  return read && status == 0 ? line : "";
}

std::optional<fs::path> ExtensionManifest(const std::string& moduleFolder) {
  // The folders are tried in this order and the first manifest.json found wins: beside the
  // module's folder, then the system-wide share, then the user's own.
  for (const fs::path& folder : {fs::path(moduleFolder) / ".." / "extension", fs::path("/usr/share/corvane/extension"),
                                 fs::path(HomeFolder()) / ".local/share/corvane/extension"})
    if (fs::exists(folder / "manifest.json")) return folder / "manifest.json";
  return std::nullopt;
}

void CheckVersions(Report& report, const std::string& moduleFolder) {
  const std::string ours = settings::kVersion;
  // A version is a problem when it is missing or differs from this build's. With ours at 1.0.2 and
  // the host at 1.0.1, the state reads "1.0.1 (this report is 1.0.2)". A finding with empty advice
  // is never flagged.
  const auto add = [&](const std::string& subject, const std::string& version, const std::string& missing, const std::string& advice) {
    const bool problem = version.empty() || version != ours;
    report.Add({"versions", subject,
                version.empty() ? missing : version + (version == ours ? "" : " (this report is " + ours + ")"),
                problem && !advice.empty(), advice, {{"version", version}}});
  };
  std::string error;
  const std::string module = ModuleVersion(moduleFolder + "/npcorvane.so", &error);
  // A module that loaded but exports no version block counts as missing, the same as one that did
  // not load.
  add("module", module == "(no version block)" ? "" : module, "not loaded: " + error, "install the package again");
  add("host", HostVersion(moduleFolder + "/corvane-nmhost"), "no answer from " + moduleFolder + "/corvane-nmhost",
      "install the package again");
  const auto manifest = ExtensionManifest(moduleFolder);
  const auto extension = manifest ? ReadJson(*manifest) : std::nullopt;
  add("extension", extension && extension->contains("version") ? (*extension)["version"].get<std::string>() : "",
      "no extension files found", "install the package again");
  const std::string package = PackageVersion();
  // The package finding is never flagged, whatever it says.
  report.Add({"versions", "package", package.empty() ? "not installed from the corvane-card package" : package, false, "",
              {{"version", package}}});
}

struct Browser {
  const char* name;
  std::vector<std::string> folders;
  bool gecko;
};

// Whether the browser has a manifest naming our host.
bool CheckManifest(Report& report, const Browser& browser) {
  std::vector<std::string> found;
  for (const std::string& folder : browser.folders) {
    const fs::path file = fs::path(folder) / (std::string(kHostName) + ".json");
    if (!fs::exists(file)) continue;
    found.push_back(file.string());
    const auto manifest = ReadJson(file);
    std::string fault;
    if (!manifest || !manifest->is_object()) {
      fault = "is not valid JSON";
    } else {
      const std::string path = manifest->value("path", "");
      // Gecko manifests list extension ids under allowed_extensions, while Chromium ones list
      // origins under allowed_origins, so the value looked for differs too.
      const char* list = browser.gecko ? "allowed_extensions" : "allowed_origins";
      const std::string ours = browser.gecko ? std::string(settings::kExtensionGeckoId)
                                             : std::string("chrome-extension://") + settings::kExtensionChromiumId + "/";
      bool names = false;
      if (manifest->contains(list) && (*manifest)[list].is_array())
        for (const auto& entry : (*manifest)[list]) names = names || (entry.is_string() && entry.get<std::string>() == ours);
      // The host path must be absolute and executable by this user; when both faults apply, this
      // one is the one reported.
      if (path.empty() || path[0] != '/' || access(path.c_str(), X_OK) != 0) fault = "names a host that is not an executable file (" + path + ")";
      else if (!names) fault = "does not name the bank's extension (" + ours + ")";
    }
    report.Add({"browsers", browser.name, fault.empty() ? file.string() : file.string() + " " + fault, !fault.empty(),
                "install the package again (or run scripts/install)", {{"manifest", file.string()}, {"valid", fault.empty()}}});
  }
  // A browser without a manifest is only noted; the caller flags a problem only when no browser
  // has one.
  if (found.empty())
    report.Add({"browsers", browser.name, "no host manifest: this browser cannot reach the card", false, "",
                {{"manifest", nullptr}}});
  // True when a manifest file exists in any of the folders, even an invalid one, which is flagged
  // above.
  return !found.empty();
}

}  // namespace

void CheckInstallation(Report& report, const std::string& moduleFolder) {
  CheckVersions(report, moduleFolder);
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  bool anyBrowser = false;
  // CheckManifest comes first in the || below, so every browser is checked even after one has a
  // manifest.
  for (const Browser& browser : {
           Browser{"Chromium", {"/etc/chromium/native-messaging-hosts", config + "/chromium/NativeMessagingHosts"}, false},
           Browser{"Google Chrome", {"/etc/opt/chrome/native-messaging-hosts", config + "/google-chrome/NativeMessagingHosts"}, false},
           Browser{"Firefox", {"/usr/lib/mozilla/native-messaging-hosts", "/usr/lib64/mozilla/native-messaging-hosts",
                               HomeFolder() + "/.mozilla/native-messaging-hosts"}, true},
       })
    anyBrowser = CheckManifest(report, browser) || anyBrowser;
  if (!anyBrowser)
    report.Add({"browsers", "any browser", "no browser can reach the card", true,
                "install the corvane-card package (or run scripts/install)", {}});
  // The log finding is informational and never flagged.
  const bool on = FileEventLog::TurnedOn();
  report.Add({"log", "support log", on ? "on, in " + FileEventLog::Folder() : "off (CORVANE_LOG=1 or 'log = on' in ~/.config/corvane/corvane.conf turns it on)",
              false, "", {{"on", on}, {"folder", FileEventLog::Folder()}}});
}

}  // namespace corvane::doctor
