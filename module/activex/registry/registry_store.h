#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "activex/com/com_types.h"

namespace corvane {

// The classes part of a registry, kept by us in one file: keys named by paths with "\" between
// their parts, each with named text values ("" names a key's default value). Keys and value names
// compare ignoring ASCII case. A change is made whole or not at all: the file is rewritten into a
// temporary file that then replaces it, under a lock that keeps two writers apart.
class RegistryKeys {
 public:
  void CreateKey(const std::string& key);
  void SetValue(const std::string& key, const std::string& name, const std::string& value);
  // Removes the key and every key under it.
  void RemoveKey(const std::string& key);
  bool HasKey(const std::string& key) const;
  std::optional<std::string> Value(const std::string& key, const std::string& name) const;
  std::vector<std::string> Keys() const;  // every key, in order
  std::map<std::string, std::string> Values(const std::string& key) const;  // name -> value

  // Every key and value of `over` added, its values replacing those of the same name.
  void Overlay(const RegistryKeys& over);

  std::string Serialize() const;
  static std::optional<RegistryKeys> Parse(const std::string& text);

 private:
  struct Key {
    std::string path;
    std::map<std::string, std::pair<std::string, std::string>> values;  // folded name -> (name, value)
  };
  std::map<std::string, Key> keys_;  // folded path -> key
};

// A store is a folder only its owner may write (one that others may write is refused, as a planted
// file there could change what a registration writes); changes go through a temporary file of an
// unpredictable name and never follow a link.
class RegistryStore {
 public:
  // beneath: a store whose keys show through where this one has none (the machine's under a user's).
  explicit RegistryStore(std::filesystem::path folder, std::filesystem::path beneath = {})
      : folder_(std::move(folder)), beneath_(std::move(beneath)) {}

  // The store of this user: $CORVANE_REGISTRY when set, the system's (/etc/corvane/registry) for
  // root, otherwise under $XDG_CONFIG_HOME (or ~/.config), in corvane/registry, read over the
  // system's as a classes root merges the machine's registrations with the user's.
  static RegistryStore ForThisUser();

  const std::filesystem::path& Folder() const { return folder_; }
  // Reads the keys, this store's over those beneath it; a store never written reads as empty.
  com::HResult Read(RegistryKeys& keys) const;
  // Reads this store alone, changes and writes it back as one step.
  com::HResult Change(const std::function<void(RegistryKeys&)>& change) const;

 private:
  std::filesystem::path File() const { return folder_ / "classes"; }
  std::filesystem::path folder_;
  std::filesystem::path beneath_;
};

}  // namespace corvane
