/*
 * Decides, for each of three browsers installed under a chosen root, whether it can reach the card
 * host. It finds the first host manifest the browser would read and checks its JSON, program path
 * and allowed extension, then looks for the extension the way that browser loads it. CheckBrowsers
 * merges the two faults into one entry per browser, plus a summary when none reaches.
 * CheckRunningHosts separately scans /proc for this user's host processes whose file was replaced.
 * Paths in the report stay root-relative, while file access goes through Look::At.
 */
#include "host/doctor/browser_checks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "build_settings.h"
#include "platform/user_folders.h"
#include "host/doctor/json_file.h"

namespace corvane::doctor {
namespace {

namespace fs = std::filesystem;
// The host's name, which is also the manifest's file name inside each host folder.
constexpr char kHostName[] = "com.corvane.bank";
// A fixed folder name under each system add-on scope; the add-on's id is joined after it to form
// the path looked for.
constexpr char kFirefoxApp[] = "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}";

// How the extension is found: an unpacked folder, an external extension file, or an add-on in a
// system scope.
enum class Loads { kChromiumFolder, kChromeFile, kFirefoxAddon };

struct Browser {
  const char* name;
  std::vector<std::string> programs;  // installed when one of them is there
  // Searched in order: the first folder holding the manifest is the only one judged.
  std::vector<std::string> hostFolders;
  bool gecko;
  Loads loads;
};

// The error_code form turns a permission failure into false instead of an exception.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// What a browser reads of the machine, under the root the report looks at.
struct Look {
  std::string root;
  // The root is prefixed as text, so root "/mnt" and "/etc/x" give "/mnt/etc/x"; a program path
  // read from a manifest goes through the same prefix.
  fs::path At(const std::string& path) const { return root.empty() ? fs::path(path) : fs::path(root + path); }
};

// The host manifest the browser finds first, and what is wrong with it (no key when nothing).
struct HostManifest {
  std::string file;
  Said fault;
};

// A faulty first manifest hides any good one in a later folder. Faults are tried in order:
// unreadable JSON, then a program path that is not absolute or not executable, then a list without
// our id.
std::optional<HostManifest> FindHostManifest(const Look& look, const Browser& browser) {
  for (const std::string& folder : browser.hostFolders) {
    const std::string file = folder + "/" + kHostName + ".json";
    if (!Exists(look.At(file))) continue;
    const auto manifest = ReadJsonObject(look.At(file));
    if (!manifest) return HostManifest{file, {"doctor.browser.bad-json", {{"file", file}}}};
    const std::string path = manifest->value("path", "");
    const char* list = browser.gecko ? "allowed_extensions" : "allowed_origins";
    const std::string ours = browser.gecko ? std::string(settings::kExtensionGeckoId)
                                           : std::string("chrome-extension://") + settings::kExtensionChromiumId + "/";
    bool names = false;
    // The origin must match exactly, trailing slash included; a missing or non-array list leaves
    // names false.
    if (manifest->contains(list) && (*manifest)[list].is_array())
      for (const auto& entry : (*manifest)[list]) names = names || (entry.is_string() && entry.get<std::string>() == ours);
    if (path.empty() || path[0] != '/' || access(look.At(path).c_str(), X_OK) != 0)
      return HostManifest{file, {"doctor.browser.not-executable", {{"file", file}, {"path", path}}}};
    if (!names) return HostManifest{file, {"doctor.browser.other-extension", {{"file", file}, {"id", ours}}}};
    return HostManifest{file, {}};
  }
  return std::nullopt;
}

// The extension as the browser will load it: where, or why not (no fault when it will).
struct Extension {
  Said where;
  Said fault;
};

// The extension's name as its manifest gives it, in English: the manifest names it from its _locales.
std::string EnglishName(const fs::path& folder, const nlohmann::json& manifest) {
  const std::string name = manifest.value("name", "");
  // Only this exact placeholder is resolved; any other name is returned as written.
  if (name != "__MSG_extName__") return name;
  const auto messages = ReadJsonObject(folder / "_locales" / "en" / "messages.json");
  // Empty when the English messages file or its extName is missing, so such an extension is not
  // recognised.
  return messages && messages->contains("extName") ? (*messages)["extName"].value("message", "") : "";
}

// Debian's Chromium passes every entry of its folder to --load-extension: an entry that is not an
// extension's folder makes it show an error at every start.
Extension ChromiumExtension(const Look& look) {
  const std::string folder = "/usr/share/chromium/extensions";
  Extension found;
  std::error_code error;
  // Every entry is visited, and a later matching directory overwrites an earlier one. A missing or
  // unreadable folder yields no entries and so the no-folder fault.
  for (const auto& entry : fs::directory_iterator(look.At(folder), error)) {
    const std::string name = entry.path().filename().string();
    const std::string path = folder + "/" + name;
    if (!fs::is_directory(entry.path(), error)) {
      // A file named after our id is reported at once, because the browser would try to load it;
      // files with other names are skipped.
      if (name.rfind(settings::kExtensionChromiumId, 0) == 0) return {AsFound(path), {"doctor.browser.stray-file", {{"path", path}}}};
      continue;
    }
    const auto manifest = ReadJsonObject(entry.path() / "manifest.json");
    // Matched by the name its manifest gives, not by the folder's name.
    if (manifest && EnglishName(entry.path(), *manifest) == "Corvane Bank card")
      found = {{"doctor.browser.version", {{"path", path}, {"version", manifest->value("version", "?")}}}, {}};
  }
  if (found.where.key.empty()) return {{}, {"doctor.browser.no-folder", {{"folder", folder}}}};
  return found;
}

Extension ChromeExtension(const Look& look) {
  // The first folder holding the id's JSON file decides; a later one is not read.
  for (const char* folder : {"/usr/share/google-chrome/extensions", "/opt/google/chrome/extensions"}) {
    const std::string file = std::string(folder) + "/" + settings::kExtensionChromiumId + ".json";
    if (!Exists(look.At(file))) continue;
    const auto entry = ReadJsonObject(look.At(file));
    const std::string crx = entry ? entry->value("external_crx", "") : "";
    // An unreadable entry or one without external_crx gives an empty crx and so this fault, as
    // does a crx missing under the root.
    if (crx.empty() || !Exists(look.At(crx))) return {AsFound(file), {"doctor.browser.no-crx", {{"file", file}, {"crx", crx}}}};
    return {{"doctor.browser.version", {{"path", file}, {"version", entry->value("external_version", "?")}}}, {}};
  }
  return {{}, {"doctor.browser.no-external"}};
}

bool Contains(const fs::path& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find(text) != std::string::npos;
}

// Whether this user's Firefox takes unsigned add-ons: a developer's setting, in a profile or the
// machine's preferences.
bool UnsignedAllowed(const Look& look) {
  // Every entry of each machine folder is read, and in each profile of the running user's home
  // both prefs.js and user.js; a file that cannot be opened reads as empty.
  std::vector<fs::path> files;
  std::error_code error;
  for (const char* folder : {"/etc/firefox-esr", "/etc/firefox/pref", "/usr/lib/firefox-esr/defaults/pref"})
    for (const auto& entry : fs::directory_iterator(look.At(folder), error)) files.push_back(entry.path());
  for (const auto& profile : fs::directory_iterator(fs::path(HomeFolder()) / ".mozilla/firefox", error))
    for (const char* name : {"prefs.js", "user.js"}) files.push_back(profile.path() / name);
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    // A line counts when it names the quoted setting and contains false anywhere, as in
    // user_pref("xpinstall.signatures.required", false);
    while (std::getline(in, line))
      if (line.find("\"xpinstall.signatures.required\"") != std::string::npos && line.find("false") != std::string::npos)
        return true;
  }
  return false;
}

Extension FirefoxAddon(const Look& look) {
  for (const char* scope : {"/usr/share/mozilla/extensions/", "/usr/lib/mozilla/extensions/"}) {
    const std::string base = std::string(scope) + kFirefoxApp + "/" + settings::kExtensionGeckoId;
    // The packed file is tried before the unpacked folder, and the first present path decides.
    for (const std::string& path : {base + ".xpi", base}) {
      if (!Exists(look.At(path))) continue;
      // A signed add-on carries Mozilla's signature; Firefox ESR loads any other only where
      // xpinstall.signatures.required is false.
      const bool signedAddon = fs::is_regular_file(look.At(path)) && Contains(look.At(path), "META-INF/mozilla.rsa");
      if (signedAddon) return {{"doctor.browser.signed", {{"path", path}}}, {}};
      // An unsigned add-on still counts as found, with no fault, when the setting allows it.
      if (UnsignedAllowed(look)) return {{"doctor.browser.unsigned-allowed", {{"path", path}}}, {}};
      return {AsFound(path), {"doctor.browser.unsigned", {{"path", path}}}};
    }
  }
  return {{}, {"doctor.browser.no-addon"}};
}

Extension ExtensionOf(const Look& look, Loads loads) {
  switch (loads) {
    case Loads::kChromiumFolder: return ChromiumExtension(look);
    case Loads::kChromeFile: return ChromeExtension(look);
    case Loads::kFirefoxAddon: return FirefoxAddon(look);
  }
  return {};
}

// Installed when any listed program is executable under the root.
bool Installed(const Look& look, const Browser& browser) {
  for (const std::string& program : browser.programs)
    if (access(look.At(program).c_str(), X_OK) == 0) return true;
  return false;
}

// Firefox's users read add-on where Chromium's read extension: the words' Firefox variant, where the
// catalogues have one (the code stays the key's).
Said InBrowsersTerms(Said said, bool gecko) {
  const std::string variant = said.key + "@firefox";
  // Say returns the key itself for an uncatalogued key, so inequality means the variant exists:
  // doctor.browser.unsigned becomes doctor.browser.unsigned@firefox only when that is catalogued.
  if (gecko && Say(variant, Language::kEnglish) != variant) said.key = variant;
  return said;
}

// A host manifest in the user's own folders comes from scripts/install as that user: its extension
// is loaded by hand and the browser's list is not readable from here.
bool OwnInstall(const HostManifest& host) { return host.file.rfind("/etc/", 0) != 0 && host.file.rfind("/usr/", 0) != 0; }

}  // namespace

void CheckBrowsers(Report& report, const std::string& root, bool packaged) {
  const Look look{root};
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  const std::string home = HomeFolder();
  const Said fix{packaged ? "doctor.fix.reinstall-restart" : "doctor.fix.install-restart"};
  int reaching = 0;
  int installed = 0;
  for (const Browser& browser : {
           Browser{"Chromium", {"/usr/bin/chromium", "/usr/lib/chromium/chromium"},
                   {"/etc/chromium/native-messaging-hosts", config + "/chromium/NativeMessagingHosts"}, false, Loads::kChromiumFolder},
           Browser{"Google Chrome", {"/opt/google/chrome/chrome"},
                   {"/etc/opt/chrome/native-messaging-hosts", config + "/google-chrome/NativeMessagingHosts"}, false, Loads::kChromeFile},
           Browser{"Firefox", {"/usr/bin/firefox-esr", "/usr/bin/firefox", "/usr/lib/firefox-esr/firefox-esr", "/usr/lib/firefox/firefox"},
                   {"/usr/lib/mozilla/native-messaging-hosts", "/usr/lib64/mozilla/native-messaging-hosts",
                    home + "/.mozilla/native-messaging-hosts"}, true, Loads::kFirefoxAddon},
       }) {
    nlohmann::json details{{"installed", false}, {"manifest", nullptr}, {"extension", nullptr}, {"reaches", false}};
    if (!Installed(look, browser)) {
      report.Add("browsers", browser.name, {"doctor.browser.not-installed"}, false, {}, details);
      continue;
    }
    ++installed;
    details["installed"] = true;
    const auto host = FindHostManifest(look, browser);
    const Extension extension = ExtensionOf(look, browser.loads);
    if (host) details["manifest"] = host->file;
    if (!extension.where.key.empty()) details["extension"] = report.Say(extension.where);
    Said fault;
    // Precedence: no manifest, then the manifest's own fault, then the extension's fault. The last
    // is ignored for a manifest outside /etc/ and /usr/; that test is on the root-relative path,
    // so it holds for any root.
    if (!host) fault = {"doctor.browser.no-manifest"};
    else if (!host->fault.key.empty()) fault = InBrowsersTerms(host->fault, browser.gecko);
    else if (!extension.fault.key.empty() && !OwnInstall(*host)) fault = extension.fault;
    const bool reaches = fault.key.empty();
    details["reaches"] = reaches;
    reaching += reaches ? 1 : 0;
    Said state;
    // With no fault, an extension fault that is still set means the extension was set up by hand.
    if (!reaches) state = {"doctor.browser.cannot-reach", {{"fault", report.Say(fault)}}};
    else if (extension.fault.key.empty()) state = {"doctor.browser.reaches", {{"host", host->file}, {"extension", report.Say(extension.where)}}};
    else state = {"doctor.browser.by-hand", {{"host", host->file}}};
    // An unsigned add-on is not fixed by reinstalling, so it gets its own advice.
    const bool unsignedAddon = fault.key == "doctor.browser.unsigned";
    // The code stays the plain key while the words may use the variant, so machines see one code
    // for every browser.
    report.Add("browsers", browser.name, state.key, report.Say(InBrowsersTerms(state, browser.gecko)), !reaches,
               unsignedAddon ? Said{"doctor.browser.ask-signed"} : fix, details);
  }
  // A summary problem is added only when no installed browser reaches the host; it says whether
  // none is installed or none works.
  if (reaching == 0)
    report.Add("browsers", report.Subject("any-browser"),
               {installed == 0 ? "doctor.browser.none-installed" : "doctor.browser.none-reaches"}, true,
               installed == 0 ? Said{"doctor.browser.install-one"} : fix);
}

void CheckRunningHosts(Report& report) {
  std::vector<std::string> stale;
  // Each numeric entry of /proc is a process; entries of other users, or whose exe link cannot be
  // read, are skipped.
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return;
  const uid_t me = getuid();
  while (const dirent* entry = readdir(processes)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat owner {};
    if (stat(("/proc/" + pid).c_str(), &owner) != 0 || owner.st_uid != me) continue;
    char target[4096];
    const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string program(target, static_cast<std::size_t>(length));
    const auto slash = program.rfind('/');
    const std::string name = program.substr(slash == std::string::npos ? 0 : slash + 1);
    // The kernel marks an exe link whose file was removed or replaced, so a host still running a
    // replaced file matches here.
    if (name == "corvane-nmhost (deleted)") stale.push_back(pid);
  }
  closedir(processes);
  std::string pids;
  for (const std::string& pid : stale) pids += (pids.empty() ? "" : ", ") + pid;
  // One entry is always added, and it is a problem only when a stale host was found.
  report.Add("browsers", report.Subject("running-host"),
             stale.empty() ? Said{"doctor.host.none-stale"} : Said{"doctor.host.stale", {{"pids", pids}}}, !stale.empty(),
             {"doctor.host.restart"}, {{"stale", stale}});
}

}  // namespace corvane::doctor
