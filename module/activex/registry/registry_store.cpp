/*
 * Keeps a registry-like tree of keys and named string values in memory, matched without regard to
 * ASCII case but keeping the spelling first given. It stores the tree as a tab-separated text file
 * named classes in a store folder. RegistryStore::Read lays the user's file over the machine's,
 * after checking that each folder belongs to the user or root and is not group- or world-writable;
 * a missing folder or file reads as empty. Change holds an exclusive flock on the folder's lock
 * file while it reads the file, applies the caller's edit and swaps in a new file. The new file is
 * written to a fsynced temporary and renamed into place.
 */
#include "activex/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace corvane {
namespace {

// Wraps an errno in the Win32 facility form: EACCES, 13, becomes 0x8007000D.
com::HResult FromErrno(int error) { return com::Code(0x80070000u | (static_cast<std::uint32_t>(error) & 0xFFFF)); }

// Only ASCII A to Z are lowered; the folded text is the lookup key for both keys and value names.
std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Tabs, line ends and backslashes inside a field are written as \t, \n, \r and \\.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the end of the text, or one before anything but \, t, n or r, makes the whole
    // text unreadable.
    if (++i == text.size()) return std::nullopt;
    const char c = text[i];
    if (c == '\\') out += '\\';
    else if (c == 't') out += '\t';
    else if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else return std::nullopt;
  }
  return out;
}

constexpr char kMachineStore[] = "/etc/corvane/registry";

// keys is emptied first, so on any failure the caller gets no keys; a file that does not exist
// gives kOk with nothing in it.
com::HResult ReadFile(const std::filesystem::path& file, RegistryKeys& keys) {
  keys = RegistryKeys();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return error ? FromErrno(error.value()) : com::kOk;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return FromErrno(EACCES);
  std::ostringstream text;
  text << stream.rdbuf();
  auto parsed = RegistryKeys::Parse(text.str());
  if (!parsed) return com::Code(0x800703F9);  // the registry file is damaged
  keys = std::move(*parsed);
  return com::kOk;
}

// A folder that someone besides its owner (and root) may write, or that another user owns, could
// hold a planted file: refused, with access denied.
com::HResult CheckFolder(const std::filesystem::path& folder) {
  struct stat status {};
  // lstat does not follow a link, so a symbolic link standing in the folder's place is not a
  // directory and gets ENOTDIR.
  if (lstat(folder.c_str(), &status) != 0) return FromErrno(errno);
  if (!S_ISDIR(status.st_mode)) return FromErrno(ENOTDIR);
  const bool foreign = status.st_uid != geteuid() && status.st_uid != 0;
  if (foreign || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FromErrno(EACCES);
  return com::kOk;
}

// A store's folder as readers and writers accept it: its own checks, and for the machine's store the
// folder above it too (/etc/corvane), which could otherwise swap the whole store. A store never
// made reads as empty.
com::HResult CheckStoreFolder(const std::filesystem::path& folder) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) return errno == ENOENT ? com::kOk : FromErrno(errno);
  if (const com::HResult checked = CheckFolder(folder); !com::Succeeded(checked)) return checked;
  if (folder == kMachineStore) return CheckFolder(folder.parent_path());
  return com::kOk;
}

// Each missing folder on the way made 0755 whatever the umask: readers of the machine's store are
// every user, and a folder others may write is refused.
com::HResult MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path part;
  for (const auto& name : folder) {
    part /= name;
    // mkdir's mode is cut by the umask, hence the chmod on each folder made here; folders that
    // already exist are left as they are. For an absolute path the first part is /, which gives
    // EEXIST.
    if (mkdir(part.c_str(), 0755) == 0) {
      if (chmod(part.c_str(), 0755) != 0) return FromErrno(errno);
    } else if (errno != EEXIST) {
      return FromErrno(errno);
    }
  }
  return com::kOk;
}

// Closes the descriptor, dropping its lock, on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

void RegistryKeys::CreateKey(const std::string& key) {
  // Every key above it exists too, as in a registry.
  for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1)) {
    const std::string parent = key.substr(0, at);
    keys_.try_emplace(Folded(parent), Key{parent, {}});
  }
  keys_.try_emplace(Folded(key), Key{key, {}});
}

void RegistryKeys::SetValue(const std::string& key, const std::string& name, const std::string& value) {
  CreateKey(key);
  // Value names fold too, so setting Foo after foo replaces that entry, stored name included.
  keys_[Folded(key)].values[Folded(name)] = {name, value};
}

void RegistryKeys::RemoveKey(const std::string& key) {
  const std::string folded = Folded(key);
  for (auto it = keys_.begin(); it != keys_.end();) {
    // The backslash after the prefix keeps siblings apart: removing CLSID\{a} takes
    // CLSID\{a}\InprocServer32 but not CLSID\{ab}.
    const bool under = it->first == folded || it->first.rfind(folded + "\\", 0) == 0;
    it = under ? keys_.erase(it) : std::next(it);
  }
}

bool RegistryKeys::HasKey(const std::string& key) const { return keys_.count(Folded(key)) != 0; }

std::optional<std::string> RegistryKeys::Value(const std::string& key, const std::string& name) const {
  const auto found = keys_.find(Folded(key));
  if (found == keys_.end()) return std::nullopt;
  const auto value = found->second.values.find(Folded(name));
  if (value == found->second.values.end()) return std::nullopt;
  return value->second.second;
}

std::vector<std::string> RegistryKeys::Keys() const {
  std::vector<std::string> paths;
  for (const auto& [folded, key] : keys_) paths.push_back(key.path);
  return paths;
}

std::map<std::string, std::string> RegistryKeys::Values(const std::string& key) const {
  std::map<std::string, std::string> values;
  const auto found = keys_.find(Folded(key));
  if (found != keys_.end())
    for (const auto& [folded, entry] : found->second.values) values[entry.first] = entry.second;
  return values;
}

// One line a key ("K" path) or a value ("V" path, name, value), fields separated by tabs.
std::string RegistryKeys::Serialize() const {
  std::string text;
  for (const auto& [folded, key] : keys_) {
    text += "K\t" + Escaped(key.path) + "\n";
    for (const auto& [name, entry] : key.values)
      text += "V\t" + Escaped(key.path) + "\t" + Escaped(entry.first) + "\t" + Escaped(entry.second) + "\n";
  }
  return text;
}

void RegistryKeys::Overlay(const RegistryKeys& over) {
  for (const auto& [folded, key] : over.keys_) {
    CreateKey(key.path);
    // Values from over replace same-named values here one by one, while other keys and values here
    // stay; this is how the user's file sits over the machine's.
    for (const auto& [name, entry] : key.values) keys_[folded].values[name] = entry;
  }
}

std::optional<RegistryKeys> RegistryKeys::Parse(const std::string& text) {
  RegistryKeys keys;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;  // an editor's trailing blank line
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Every tab splits the line, and escaping keeps tabs out of the fields. A trailing empty field
    // still counts, so a value line with an empty name reads as V, path, empty, value.
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    fields.push_back(line.substr(start));
    std::vector<std::string> plain;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      auto field = Unescaped(fields[i]);
      if (!field) return std::nullopt;
      plain.push_back(*field);
    }
    // The tag is compared unescaped. K needs exactly one field after it and V exactly three; any
    // other line fails the whole parse.
    if (fields[0] == "K" && plain.size() == 1) {
      keys.CreateKey(plain[0]);
    } else if (fields[0] == "V" && plain.size() == 3) {
      keys.SetValue(plain[0], plain[1], plain[2]);
    } else {
      return std::nullopt;
    }
  }
  return keys;
}

RegistryStore RegistryStore::ForThisUser() {
  // A non-empty CORVANE_REGISTRY names the only store, with nothing beneath it, and root uses the
  // machine store itself. Anyone else gets a per-user store with the machine store beneath. That
  // store is under XDG_CONFIG_HOME only when it is an absolute path, else under HOME/.config, or
  // under /.config when HOME is unset.
  if (const char* chosen = std::getenv("CORVANE_REGISTRY"); chosen != nullptr && *chosen != '\0') return RegistryStore(chosen);
  if (geteuid() == 0) return RegistryStore(kMachineStore);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/')
    return RegistryStore(std::filesystem::path(config) / "corvane" / "registry", kMachineStore);
  const char* home = std::getenv("HOME");
  return RegistryStore(std::filesystem::path(home != nullptr ? home : "/") / ".config" / "corvane" / "registry",
                       kMachineStore);
}

com::HResult RegistryStore::Read(RegistryKeys& keys) const {
  keys = RegistryKeys();
  // The store beneath is read first and this store's own file laid over it, so a user's value wins
  // over the machine's value of the same name.
  if (!beneath_.empty()) {
    if (const com::HResult checked = CheckStoreFolder(beneath_); !com::Succeeded(checked)) return checked;
    if (const com::HResult read = ReadFile(beneath_ / "classes", keys); !com::Succeeded(read)) return read;
  }
  if (const com::HResult checked = CheckStoreFolder(folder_); !com::Succeeded(checked)) return checked;
  RegistryKeys own;
  if (const com::HResult read = ReadFile(File(), own); !com::Succeeded(read)) return read;
  keys.Overlay(own);
  return com::kOk;
}

com::HResult RegistryStore::Change(const std::function<void(RegistryKeys&)>& change) const {
  if (const com::HResult made = MakeFolders(folder_); !com::Succeeded(made)) return made;
  if (const com::HResult checked = CheckStoreFolder(folder_); !com::Succeeded(checked)) return checked;
  // O_NOFOLLOW refuses a lock path that is a symbolic link. The lock holds until the Descriptor
  // closes on return, so concurrent Change calls run one after another.
  Descriptor lock{open((folder_ / "lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)};
  if (lock.fd < 0 || flock(lock.fd, LOCK_EX) != 0) return FromErrno(errno);
  RegistryKeys keys;
  // Only this store's own file is read and rewritten, never the one beneath, so machine values are
  // not copied into a user's file.
  if (const com::HResult read = ReadFile(File(), keys); !com::Succeeded(read)) return read;
  change(keys);
  const std::string text = keys.Serialize();
  std::string temporary = (folder_ / "classes.new-XXXXXX").string();
  // mkostemp fills in the XXXXXX of temporary in place, which is why the string is mutable. The
  // file starts at 0600 and is widened to 0644 so every user can read it.
  Descriptor file{mkostemp(temporary.data(), O_CLOEXEC)};
  if (file.fd < 0) return FromErrno(errno);
  std::size_t written = 0;
  int failure = fchmod(file.fd, 0644) == 0 ? 0 : errno;
  while (failure == 0 && written < text.size()) {
    const ssize_t n = write(file.fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero counts as EIO, so the loop cannot spin without progress.
    if (n <= 0) failure = n < 0 ? errno : EIO;
    else written += static_cast<std::size_t>(n);
  }
  // fsync before rename puts the contents on disk before the name points at them. rename replaces
  // the old file in one step, so Read, which takes no lock, sees either the old file or the new
  // one whole.
  if (failure == 0 && (fsync(file.fd) != 0 || rename(temporary.c_str(), File().c_str()) != 0)) failure = errno;
  if (failure != 0) {
    // On failure the temporary is removed and the old file stays as it was.
    unlink(temporary.c_str());
    return FromErrno(failure);
  }
  return com::kOk;
}

}  // namespace corvane
