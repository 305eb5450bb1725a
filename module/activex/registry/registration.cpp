/*
 * Writes into, or removes from, an in-memory RegistryKeys tree the entries that register the
 * control. These are its AppID, its versioned and version-independent ProgIDs, its CLSID with the
 * in-process server path, and its type library and interface. WriteRegistration runs the three
 * writers in turn. RemoveRegistration deletes the same top-level keys, each with everything under
 * it.
 */
#include "activex/registry/registration.h"

#include <filesystem>

#include "activex/identity.h"

namespace corvane {
namespace {

using namespace identity;

// The automation marshaler, which a dual interface names as its proxy.
constexpr char kAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
std::string ClassKey() { return "CLSID\\" + kClassId.Text(); }
std::string TypeLibKey() { return "TypeLib\\" + kTypeLibId.Text(); }
std::string InterfaceKey() { return "Interface\\" + kInterfaceId.Text(); }

void WriteApplication(RegistryKeys& keys, const std::string& modulePath) {
  keys.CreateKey("AppID");
  keys.SetValue("AppID\\" + kAppId.Text(), "", kAppIdName);
  // This entry is keyed by the file name alone, so /usr/lib/x/ctl.so gives AppID\ctl.so pointing
  // at the AppID.
  keys.SetValue("AppID\\" + FileName(modulePath), "AppID", kAppId.Text());
}

void WriteClass(RegistryKeys& keys, const std::string& modulePath) {
  // Both ProgIDs point at the same CLSID; CurVer then tells the version-independent one which
  // versioned ProgID is current.
  for (const std::string progId : {kProgId, kIndependentProgId}) {
    keys.SetValue(progId, "", kClassDescription);
    keys.SetValue(progId + "\\CLSID", "", kClassId.Text());
  }
  keys.SetValue(std::string(kIndependentProgId) + "\\CurVer", "", kProgId);
  const std::string key = ClassKey();
  keys.RemoveKey(key);  // forced: nothing of an earlier registration stays
  keys.SetValue(key, "", kClassDescription);
  keys.SetValue(key, "AppID", kAppId.Text());
  keys.SetValue(key + "\\ProgID", "", kProgId);
  keys.SetValue(key + "\\VersionIndependentProgID", "", kIndependentProgId);
  keys.CreateKey(key + "\\Programmable");
  // The full module path is the in-process server; the Apartment model runs each object's calls on
  // the thread that created it.
  keys.SetValue(key + "\\InprocServer32", "", modulePath);
  keys.SetValue(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  keys.CreateKey(key + "\\Control");
  keys.SetValue(key + "\\ToolboxBitmap32", "", modulePath + ", 102");
  keys.SetValue(key + "\\MiscStatus", "", "0");
  keys.SetValue(key + "\\MiscStatus\\1", "", kMiscStatus);
  keys.SetValue(key + "\\TypeLib", "", kTypeLibId.Text());
  keys.SetValue(key + "\\Version", "", kVersion);
}

void WriteTypeLibrary(RegistryKeys& keys, const std::string& modulePath) {
  const std::string version = TypeLibKey() + "\\" + kVersion;
  keys.SetValue(version, "", kTypeLibName);
  // Under locale 0 and the linux64 platform the type library file is the module itself; HELPDIR is
  // the module's folder.
  keys.SetValue(version + "\\0\\linux64", "", modulePath);
  keys.SetValue(version + "\\FLAGS", "", "0");
  keys.SetValue(version + "\\HELPDIR", "", Folder(modulePath));
  keys.SetValue(InterfaceKey(), "", kInterfaceName);
  // The standard automation marshaler proxies the interface, as it does for an interface described
  // by a type library.
  keys.SetValue(InterfaceKey() + "\\ProxyStubClsid32", "", kAutomationProxy);
  keys.SetValue(InterfaceKey() + "\\TypeLib", "", kTypeLibId.Text());
  keys.SetValue(InterfaceKey() + "\\TypeLib", "Version", kVersion);
}

}  // namespace

void WriteRegistration(RegistryKeys& keys, const std::string& modulePath) {
  WriteApplication(keys, modulePath);
  WriteClass(keys, modulePath);
  WriteTypeLibrary(keys, modulePath);
}

void RemoveRegistration(RegistryKeys& keys, const std::string& modulePath) {
  // Each RemoveKey takes the key and everything below it, so the shared roots stay while each
  // ProgID goes with its CLSID and CurVer subkeys.
  keys.RemoveKey(InterfaceKey());
  keys.RemoveKey(TypeLibKey());
  keys.RemoveKey(ClassKey());
  keys.RemoveKey(kIndependentProgId);
  keys.RemoveKey(kProgId);
  keys.RemoveKey("AppID\\" + FileName(modulePath));
  keys.RemoveKey("AppID\\" + kAppId.Text());
}

}  // namespace corvane
