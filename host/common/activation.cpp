/*
 * Creates a control the way a browser hosting it would. CreateControl reads the registry store,
 * turning a ProgID into a class id and the class id into a module path. LoadClassObject loads that
 * module and asks its DllGetClassObject for a class factory. CreateSitedControl makes an instance
 * and, if it offers IOleObject, gives it a client site whose moniker reports the page address.
 * Each failure returns an HResult and, when error is given, a message naming the failed step.
 */
#include "host/common/activation.h"

#include <dlfcn.h>

#include "activex/com/counted.h"
#include "activex/module_entries.h"
#include "core/text_codec.h"

namespace corvane {
namespace {


// Reports the page address, converted to UTF-16, as the moniker's display name; a null out pointer
// is refused before anything is allocated.
class PageMoniker final : public com::Counted<com::IMoniker> {
 public:
  explicit PageMoniker(std::string address) : address_(std::move(address)) {}
  com::HResult GetDisplayName(com::Bstr* out) override {
    if (out == nullptr) return com::kPointer;
    *out = com::AllocBstr(Utf8ToUtf16(address_));
    return *out == nullptr ? com::kOutOfMemory : com::kOk;
  }

 private:
  std::string address_;
};

class PageSite final : public com::Counted<com::IOleClientSite> {
 public:
  explicit PageSite(std::string address) : address_(std::move(address)) {}
  // Each call makes a fresh moniker holding its own copy of the address.
  com::HResult GetMoniker(com::IMoniker** out) override {
    if (out == nullptr) return com::kPointer;
    *out = new PageMoniker(address_);
    return com::kOk;
  }

 private:
  std::string address_;
};

// Fills error only when the caller asked for it and passes the result through, so each failure
// site is a single return.
com::HResult Fail(com::HResult result, std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return result;
}

}  // namespace

com::IOleClientSite* MakePageSite(const std::string& pageAddress) { return new PageSite(pageAddress); }

com::HResult CreateControl(const RegistryStore& store, const std::string& progId, const std::string& pageAddress,
                           com::IDispatch** out, std::string* error) {
  if (out == nullptr) return com::kPointer;
  *out = nullptr;
  RegistryKeys keys;
  if (const com::HResult read = store.Read(keys); !com::Succeeded(read))
    return Fail(read, error, "cannot read the registry in " + store.Folder().string());
  // A missing value and text that does not parse as a GUID both end as not registered.
  const auto classText = keys.Value(progId + "\\CLSID", "");
  const auto classId = classText ? com::Guid::Parse(*classText) : std::nullopt;
  if (!classId)
    return Fail(com::kClassNotAvailable, error, progId + " is not registered in " + store.Folder().string() + " (run regsvr)");
  const auto modulePath = keys.Value("CLSID\\" + classId->Text() + "\\InprocServer32", "");
  if (!modulePath) return Fail(com::kClassNotAvailable, error, "the class of " + progId + " names no module");
  com::IClassFactory* factory = nullptr;
  const com::HResult result = LoadClassObject(*modulePath, *classId, &factory, error);
  if (!com::Succeeded(result)) return result;
  com::IDispatch* control = CreateSitedControl(*factory, pageAddress);
  // Released whether or not an instance came out, so the factory is not leaked on the failure just
  // below.
  factory->Release();
  if (control == nullptr) return Fail(com::kFail, error, "the class object made no control");
  *out = control;
  return com::kOk;
}

com::HResult LoadClassObject(const std::string& modulePath, const com::Guid& classId, com::IClassFactory** out,
                             std::string* error) {
  *out = nullptr;
  // The module stays loaded for the process's life, as a browser keeps its controls' modules.
  void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return Fail(com::kClassNotAvailable, error, std::string("cannot load the module: ") + dlerror());
  auto getClassObject = CORVANE_FIND_ENTRY(module, DllGetClassObject);
  if (getClassObject == nullptr) return Fail(com::kClassNotAvailable, error, modulePath + " has no DllGetClassObject");
  const com::HResult result = getClassObject(&classId, &com::IClassFactory::kId, reinterpret_cast<void**>(out));
  if (!com::Succeeded(result)) return Fail(result, error, "the module refused the class " + classId.Text());
  return com::kOk;
}

com::IDispatch* CreateSitedControl(com::IClassFactory& factory, const std::string& pageAddress) {
  com::IDispatch* control = nullptr;
  // A refused instance gives null, which CreateControl turns into kFail.
  if (!com::Succeeded(factory.CreateInstance(nullptr, com::IDispatch::kId, reinterpret_cast<void**>(&control)))) return nullptr;
  com::IOleObject* embedded = nullptr;
  // A control without IOleObject is still returned, only without a site.
  if (com::Succeeded(control->QueryInterface(com::IOleObject::kId, reinterpret_cast<void**>(&embedded)))) {
    com::IOleClientSite* site = MakePageSite(pageAddress);
    embedded->SetClientSite(site);
    // The local references are dropped once SetClientSite returns; whatever the control keeps is
    // its own.
    site->Release();
    embedded->Release();
  }
  return control;
}

}  // namespace corvane
