// The shipped module's registration in a registry store of a test's own, and a control created from
// that store by program id, as a page creates it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "activex/com/interfaces.h"
#include "activex/exports.h"
#include "activex/registry/registry_store.h"
#include "host/common/activation.h"

namespace corvane::testing {
namespace {

using Entry = com::HResult (*)();

// The class key under CLSID, and the two ids that the expected values below refer to.
constexpr char kClass[] = "CLSID\\{7C3E5A10-2B64-4D8F-9A31-5E0C8B7D2F41}";
constexpr char kAppId[] = "{7C3E5A12-2B64-4D8F-9A31-5E0C8B7D2F41}";
constexpr char kTypeLib[] = "{7C3E5A11-2B64-4D8F-9A31-5E0C8B7D2F41}";

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process, so test processes running at once never share a store; it is emptied
    // first in case an earlier run left one behind.
    folder_ = std::filesystem::temp_directory_path() / ("corvane-registry-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    // The registration exports write the store this variable names, as the reads of folder_ after
    // each export show.
    setenv("CORVANE_REGISTRY", folder_.c_str(), 1);
    // RTLD_NOW resolves every symbol at load time, so a module with an unresolved symbol fails
    // here rather than halfway through a test.
    module_ = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    // Canonical, since InprocServer32 and the type library's linux64 entry are expected to hold
    // exactly this path.
    modulePath_ = std::filesystem::canonical(MODULE_PATH).string();
  }
  void TearDown() override {
    unsetenv("CORVANE_REGISTRY");
    std::filesystem::remove_all(folder_);
  }
  // Looks up an export by name and calls it with no arguments, returning its result.
  com::HResult Run(const char* entry) { return reinterpret_cast<Entry>(dlsym(module_, entry))(); }
  RegistryKeys Keys() {
    RegistryKeys keys;
    EXPECT_EQ(RegistryStore(folder_).Read(keys), com::kOk);
    return keys;
  }

  std::filesystem::path folder_;
  void* module_ = nullptr;
  std::string modulePath_;
};

TEST_F(Registration, WritesEveryKeyAndValueThenRemovesThemKeepingTheSharedRoots) {
  // Something of another program's, which neither step may touch.
  ASSERT_EQ(RegistryStore(folder_).Change([](RegistryKeys& keys) { keys.SetValue("CLSID\\{other}", "", "other"); }), com::kOk);
  ASSERT_EQ(Run("DllRegisterServer"), com::kOk);
  const std::string cls = kClass;
  // Each entry is a key, a value name ("" for the key's default value) and the data expected
  // there.
  const std::vector<std::tuple<std::string, std::string, std::string>> expected{
      {"AppID\\" + std::string(kAppId), "", "corvaneBankV2"},
      {"AppID\\npcorvane.so", "AppID", kAppId},
      {"corvaneBankV2.corvanebank2.1", "", "corvanebank2 Class"},
      {"corvaneBankV2.corvanebank2.1\\CLSID", "", "{7C3E5A10-2B64-4D8F-9A31-5E0C8B7D2F41}"},
      {"corvaneBankV2.corvanebank2", "", "corvanebank2 Class"},
      {"corvaneBankV2.corvanebank2\\CLSID", "", "{7C3E5A10-2B64-4D8F-9A31-5E0C8B7D2F41}"},
      {"corvaneBankV2.corvanebank2\\CurVer", "", "corvaneBankV2.corvanebank2.1"},
      {cls, "", "corvanebank2 Class"},
      {cls, "AppID", kAppId},
      {cls + "\\ProgID", "", "corvaneBankV2.corvanebank2.1"},
      {cls + "\\VersionIndependentProgID", "", "corvaneBankV2.corvanebank2"},
      {cls + "\\InprocServer32", "", modulePath_},
      {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {cls + "\\ToolboxBitmap32", "", modulePath_ + ", 102"},
      {cls + "\\MiscStatus", "", "0"},
      {cls + "\\MiscStatus\\1", "", "131473"},
      {cls + "\\TypeLib", "", kTypeLib},
      {cls + "\\Version", "", "1.0"},
      {"TypeLib\\" + std::string(kTypeLib) + "\\1.0", "", "corvaneBankV2Lib"},
      {"TypeLib\\" + std::string(kTypeLib) + "\\1.0\\0\\linux64", "", modulePath_},
  };
  RegistryKeys keys = Keys();
  for (const auto& [key, name, value] : expected) EXPECT_EQ(keys.Value(key, name), value) << key << " " << name;
  // These two keys only have to exist.
  for (const char* empty : {"\\Programmable", "\\Control"}) EXPECT_TRUE(keys.HasKey(cls + empty)) << empty;
  EXPECT_EQ(keys.Values(cls).size(), 2u) << "the class key holds its name and AppID only";

  ASSERT_EQ(Run("DllUnregisterServer"), com::kOk);
  keys = Keys();
  const std::vector<std::string> left = keys.Keys();
  // After unregistering, only the shared roots and the other program's key remain; the whole list
  // is compared, so any leftover key of the module fails it.
  EXPECT_EQ(left, (std::vector<std::string>{"AppID", "CLSID", "CLSID\\{other}", "Interface", "TypeLib"}));
  EXPECT_EQ(keys.Value("CLSID\\{other}", ""), "other");
}

TEST_F(Registration, APageCreatesTheControlByProgramIdFromTheStore) {
  com::IDispatch* control = nullptr;
  std::string error;
  // Before registration the program id is unknown, so creation fails and the error text says why.
  EXPECT_EQ(CreateControl(RegistryStore(folder_), "corvaneBankV2.corvanebank2", "https://ebank.corvane.example/", &control, &error),
            com::kClassNotAvailable);
  EXPECT_NE(error.find("not registered"), std::string::npos) << error;

  ASSERT_EQ(Run("DllRegisterServer"), com::kOk);
  // With no control alive the module reports it may be unloaded.
  EXPECT_EQ(Run("DllCanUnloadNow"), com::kOk);
  // The second id differs in the case of its first part and carries the version, so lookup must
  // ignore case and accept the versioned id.
  for (const char* progId : {"corvaneBankV2.corvanebank2", "CORVANEBANKV2.corvanebank2.1"}) {
    ASSERT_EQ(CreateControl(RegistryStore(folder_), progId, "https://ebank.corvane.example/", &control, &error), com::kOk)
        << error;
    EXPECT_EQ(Run("DllCanUnloadNow"), com::kFalse) << "a control is alive";
    const std::u16string name = u"versionID";
    const char16_t* names[] = {name.c_str()};
    std::int32_t id = 0;
    ASSERT_EQ(control->GetIDsOfNames(names, 1, &id), com::kOk);
    com::Variant version;
    // A property get through IDispatch, as a page script reads versionID.
    ASSERT_EQ(control->Invoke(id, com::kInvokePropertyGet, com::DispParams{}, &version), com::kOk);
    EXPECT_EQ(com::BstrText(version.bstr), u"1,0,0,2");
    control->Release();
    // Releasing the only control makes the module unloadable again.
    EXPECT_EQ(Run("DllCanUnloadNow"), com::kOk) << "and released";
  }
}

// A store that cannot be written fails the export with the error met, and nothing is half written.
TEST_F(Registration, AStoreThatCannotBeWrittenFailsTheExport) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "in-the-way") << "a file, not a folder";
  // A file sits where the store's folder would have to be created, so registering cannot create
  // it.
  setenv("CORVANE_REGISTRY", (folder_ / "in-the-way" / "registry").c_str(), 1);
  EXPECT_FALSE(com::Succeeded(Run("DllRegisterServer")));

  setenv("CORVANE_REGISTRY", folder_.c_str(), 1);
  // A classes file that is not in the store's form must make registering fail and stay untouched,
  // with no classes.new temporary left beside it.
  std::ofstream(folder_ / "classes") << "not a registry\n";
  EXPECT_FALSE(com::Succeeded(Run("DllRegisterServer"))) << "a damaged store is left alone";
  std::ifstream kept(folder_ / "classes");
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "not a registry");
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find("classes.new"), std::string::npos) << "no temporary left";
}

// A registration run by root must not be turned against a file by links another user planted in the
// store's folder: the temporary file has a name nobody can predict, the lock is never followed, and a
// folder that others may write is refused.
TEST_F(Registration, PlantedLinksAndAnOpenFolderChangeNothing) {
  const std::filesystem::path victim = folder_.string() + "-victim";
  std::ofstream(victim) << "precious\n";
  auto victimText = [&victim] {
    std::ifstream file(victim);
    std::string text;
    std::getline(file, text);
    return text;
  };
  std::filesystem::create_directories(folder_);
  // Links named as a temporary file would be if named from the process id, covering ids near this
  // one; registering must succeed without writing through any of them.
  for (int pid = getpid() - 5; pid <= getpid() + 5; ++pid)
    std::filesystem::create_symlink(victim, folder_ / ("classes.new-" + std::to_string(pid)));
  ASSERT_EQ(Run("DllRegisterServer"), com::kOk);
  EXPECT_EQ(victimText(), "precious");
  EXPECT_TRUE(Keys().HasKey(kClass));

  std::filesystem::remove(folder_ / "lock");
  // The lock is replaced by a link to the victim; unregistering must refuse it and leave the
  // victim as it was.
  std::filesystem::create_symlink(victim, folder_ / "lock");
  EXPECT_FALSE(com::Succeeded(Run("DllUnregisterServer"))) << "a linked lock is refused";
  EXPECT_EQ(victimText(), "precious");
  std::filesystem::remove(folder_ / "lock");

  // All permission bits set lets any user write the folder, which both the exports and a reader
  // must refuse.
  std::filesystem::permissions(folder_, std::filesystem::perms::all);
  EXPECT_FALSE(com::Succeeded(Run("DllUnregisterServer"))) << "a folder anyone may write";
  RegistryKeys planted;
  EXPECT_FALSE(com::Succeeded(RegistryStore(folder_).Read(planted))) << "nor does a reader take what it holds";
  // The two-argument store reads a user's store over this folder; the refusal holds there too.
  EXPECT_FALSE(com::Succeeded(RegistryStore(folder_.string() + "-user", folder_).Read(planted)))
      << "also beneath a user's store";
  // Back to 0755 the store is accepted again, and its keys are still intact.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  EXPECT_TRUE(Keys().HasKey(kClass));
  EXPECT_EQ(Run("DllUnregisterServer"), com::kOk);
  std::filesystem::remove(victim);
}

// Whatever the umask of the one registering (root's may be 000 or 077), every user can read the
// store and only its owner can write it.
TEST_F(Registration, TheStoreKeepsItsModesWhateverTheUmask) {
  // Both an open and a closed umask must give 0755 folders and a 0644 classes file.
  for (const mode_t mask : {mode_t{0000}, mode_t{0077}}) {
    std::filesystem::remove_all(folder_);
    const std::filesystem::path store = folder_ / "etc" / "corvane" / "registry";
    setenv("CORVANE_REGISTRY", store.c_str(), 1);
    const mode_t before = umask(mask);
    const com::HResult registered = Run("DllRegisterServer");
    // Restored at once, so later tests create files under the usual umask.
    umask(before);
    ASSERT_EQ(registered, com::kOk) << "umask " << mask;
    for (const auto& folder : {folder_ / "etc", folder_ / "etc" / "corvane", store})
      EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms(0755)) << folder << ", umask " << mask;
    EXPECT_EQ(std::filesystem::status(store / "classes").permissions(), std::filesystem::perms(0644)) << "umask " << mask;
  }
}

// A blank line (an editor's last one) is no damage; a user's activation sees the machine's
// registration under its own store, and its own keys over the machine's.
TEST_F(Registration, BlankLinesAndTheMachinesStoreUnderTheUsers) {
  ASSERT_EQ(Run("DllRegisterServer"), com::kOk);
  // Two blank lines are appended at the end of the classes file, which must still read cleanly.
  std::ofstream(folder_ / "classes", std::ios::app) << "\n\n";
  RegistryKeys keys;
  EXPECT_EQ(RegistryStore(folder_).Read(keys), com::kOk);
  EXPECT_TRUE(keys.HasKey(kClass));

  const std::filesystem::path user = folder_.string() + "-user";
  ASSERT_EQ(RegistryStore(user).Change([](RegistryKeys& own) { own.SetValue("CLSID\\{other}", "", "the user's"); }),
            com::kOk);
  ASSERT_EQ(RegistryStore(folder_).Change([](RegistryKeys& machine) { machine.SetValue("CLSID\\{other}", "", "the machine's"); }),
            com::kOk);
  const RegistryStore merged(user, folder_);
  ASSERT_EQ(merged.Read(keys), com::kOk);
  EXPECT_TRUE(keys.HasKey(kClass));
  // The same key in both stores reads as the user's value.
  EXPECT_EQ(keys.Value("CLSID\\{other}", ""), "the user's");
  com::IDispatch* control = nullptr;
  std::string error;
  ASSERT_EQ(CreateControl(merged, "corvaneBankV2.corvanebank2", "https://ebank.corvane.example/", &control, &error), com::kOk)
      << error;
  control->Release();
  // A change through the merged store goes to the user's store only, which therefore still lacks
  // the machine's class key.
  ASSERT_EQ(merged.Change([](RegistryKeys& own) { own.SetValue("Extra", "", "x"); }), com::kOk);
  EXPECT_EQ(RegistryStore(user).Read(keys), com::kOk);
  EXPECT_FALSE(keys.HasKey(kClass)) << "a change writes the user's own store alone";
  std::filesystem::remove_all(user);
}

TEST_F(Registration, TheModuleDescribesItselfAsAPlugIn) {
  // The plug-in description export returns the MIME type, a name and a suffix, separated by
  // colons.
  auto describe = reinterpret_cast<const char* (*)()>(dlsym(module_, "NP_GetMIMEDescription"));
  ASSERT_NE(describe, nullptr);
  EXPECT_STREQ(describe(), "application/CorvaneV2-DorEZE-plugin:CorvaneV2:DorEZE");
  auto block = reinterpret_cast<const VersionBlock* (*)()>(dlsym(module_, "CorvaneVersionBlock"))();
  EXPECT_STREQ(block->fileVersion, "1, 0, 0, 2");
  EXPECT_STREQ(block->mimeType, "application/CorvaneV2-DorEZE-plugin");
  EXPECT_STREQ(block->productName, "CorvaneV2-DorEZE-plugin");
  EXPECT_STREQ(block->fileDescription, "CorvaneBank Module");
}

}  // namespace
}  // namespace corvane::testing
