/*
 * Builds the installation part of the report. It asks dpkg for the package's version and changed
 * files, and loads the module to read its version block. It starts the host as a browser does to
 * read its hello, and reads the extension's manifest. It then runs the browser and running-host
 * checks and notes the support log. Every version is compared with this build's own, and the
 * package state chooses between install and reinstall advice.
 */
#include "host/doctor/install_checks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "activex/exports.h"
#include "activex/module_entries.h"
#include "build_settings.h"
#include "platform/file_event_log.h"
#include "platform/user_folders.h"
#include "host/doctor/browser_checks.h"
#include "host/doctor/json_file.h"

namespace corvane::doctor {
namespace {

namespace fs = std::filesystem;

// The module's own version block, from the module loaded as a browser's host loads it.
std::string ModuleVersion(const std::string& module, std::string* error) {
  // RTLD_NOW resolves every symbol at once, so a missing library or symbol fails here with
  // dlerror's words.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : "cannot be loaded";
    return {};
  }
  const auto block = CORVANE_FIND_ENTRY(handle, CorvaneVersionBlock);
  // An empty error tells the caller the module loaded but has no version block.
  if (block == nullptr) {
    *error = "";
    return {};
  }
  return DottedVersion(*block());
}

// The host's hello, as the browser gets it when it starts the host (its input closed at once).
std::string HostVersion(const std::string& host) {
  int out[2];
  if (access(host.c_str(), X_OK) != 0 || pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // Standard input at /dev/null gives the host end of file at once, as when the browser closes
    // it; only standard output is kept.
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
  // Reads until end of file, or until five seconds pass with nothing to read; a failed fork skips
  // both the read and the wait.
  while (child > 0 && poll(&ready, 1, 5000) > 0) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    frames.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  if (frames.size() < 4) return {};
  // The first four bytes are the frame's length and are skipped. Parsing without exceptions turns
  // anything but an object with a string version into empty.
  const nlohmann::json hello = nlohmann::json::parse(frames.substr(4), nullptr, false);
  return hello.is_object() && hello.contains("version") && hello["version"].is_string() ? hello["version"].get<std::string>() : "";
}

struct Ran {
  int status = -1;  // the exit status, -1 when it did not end normally
  std::string output;  // standard output and error
};

// Runs a program directly, never through a shell.
Ran Run(const std::vector<std::string>& command) {
  Ran ran;
  int out[2];
  if (pipe(out) != 0) return ran;
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH; status 127 marks a program that could not be started. Standard error
    // is merged into the output.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  // Reads to end of file with no time limit. The status stays -1 for a pipe failure, a failed fork
  // or a death by signal.
  for (ssize_t got; child > 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;)
    ran.output.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  return ran;
}

// The installed package's version, or "" when the package is not installed.
std::string PackageVersion(const std::string& root) {
  std::vector<std::string> command{"dpkg-query"};
  if (!root.empty()) command.push_back("--root=" + root);
  // "install ok installed\t1.4.0" gives "1.4.0"; any other status, such as a removed package whose
  // files remain, gives empty.
  command.insert(command.end(), {"-W", "-f=${Status}\t${Version}", "corvane-card"});
  const Ran ran = Run(command);
  constexpr std::string_view kInstalled = "install ok installed\t";
  if (ran.status != 0 || ran.output.rfind(kInstalled, 0) != 0) return {};
  return ran.output.substr(kInstalled.size());
}

// The package's files that are missing or differ from what it installed (dpkg -V).
void CheckPackageFiles(Report& report, const std::string& root) {
  std::vector<std::string> command{"dpkg"};
  if (!root.empty()) command.push_back("--root=" + root);
  command.insert(command.end(), {"-V", "corvane-card"});
  // dpkg -V ends 1 when it found something: its lines are read whatever its status.
  const std::string text = Run(command).output;
  std::vector<std::string> changed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto slash = line.find(" /");
    if (slash != std::string::npos) changed.push_back(line.substr(slash + 1));
  }
  std::string list;
  for (std::size_t i = 0; i < changed.size() && i < 5; ++i) list += (i == 0 ? "" : ", ") + changed[i];
  // At most five are named: with seven changed, five are listed and the more-template adds a count
  // of 2.
  if (changed.size() > 5) list = report.Say({"doctor.files.more", {{"files", list}, {"count", std::to_string(changed.size() - 5)}}});
  report.Add("versions", report.Subject("package-files"),
             changed.empty() ? Said{"doctor.files.intact"} : Said{"doctor.files.changed", {{"files", list}}}, !changed.empty(),
             {"doctor.fix.reinstall"}, {{"changed", changed}});
}

std::optional<fs::path> ExtensionManifest(const std::string& programFolder) {
  // Looked for beside a build (the folder next to the program's), then in the system's shared
  // data, then in the user's; the first holding manifest.json wins.
  for (const fs::path& folder : {fs::path(programFolder) / ".." / "extension", fs::path("/usr/share/corvane/extension"),
                                 fs::path(HomeFolder()) / ".local/share/corvane/extension"})
    if (fs::exists(folder / "manifest.json")) return folder / "manifest.json";
  return std::nullopt;
}

void CheckVersions(Report& report, const Places& places, const std::string& package) {
  const std::string ours = settings::kVersion;
  const Said fix{package.empty() ? "doctor.fix.install" : "doctor.fix.reinstall"};
  const auto add = [&](const std::string& subject, const std::string& version, const Said& missing) {
    // A missing version is a problem with its own words; any version other than the build's is
    // reported with both versions.
    const bool problem = version.empty() || version != ours;
    Said state = version.empty() ? missing : version == ours ? AsFound(version) : Said{"doctor.version.other", {{"version", version}, {"ours", ours}}};
    report.Add("versions", report.Subject(subject), state, problem, fix, {{"version", version}});
  };
  std::string error;
  const std::string module = ModuleVersion(places.moduleFolder + "/npcorvane.so", &error);
  // The loader's error chooses between a module that would not load and one without a version
  // block.
  add("module", module,
      error.empty() ? Said{"doctor.version.no-block"} : Said{"doctor.version.not-loaded", {{"error", error}}});
  const std::string host = places.programFolder + "/corvane-nmhost";
  add("host", HostVersion(host), {"doctor.version.no-answer", {{"host", host}}});
  const auto manifest = ExtensionManifest(places.programFolder);
  const auto extension = manifest ? ReadJsonObject(*manifest) : std::nullopt;
  add("extension", extension && extension->contains("version") ? (*extension)["version"].get<std::string>() : "",
      {"doctor.version.no-extension"});
  // The package's version is informational and never a problem.
  report.Add("versions", report.Subject("package"), package.empty() ? Said{"doctor.version.not-packaged"} : AsFound(package), false,
             {}, {{"version", package}});
}

}  // namespace

void CheckInstallation(Report& report, const Places& places) {
  // The package version is read first, because it decides the advice in every later check and
  // whether dpkg -V runs.
  const std::string package = PackageVersion(places.root);
  CheckVersions(report, places, package);
  if (!package.empty()) CheckPackageFiles(report, places.root);
  CheckBrowsers(report, places.root, !package.empty());
  CheckRunningHosts(report);
  const bool on = FileEventLog::TurnedOn();
  // The support log's state is informational and never a problem.
  report.Add("log", report.Subject("support-log"),
             on ? Said{"doctor.log.on", {{"folder", FileEventLog::Folder()}}} : Said{"doctor.log.off"}, false, {},
             {{"on", on}, {"folder", FileEventLog::Folder()}});
}

}  // namespace corvane::doctor
