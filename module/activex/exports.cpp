/*
 * Provides what the module's exports do: the plug-in version block and MIME description, a class
 * object for the control's one class id, and registration written to and removed from the current
 * user's registry store, each through a single Change call.
 */
#include "activex/exports.h"

#include "activex/class_factory.h"
#include "build_settings.h"
#include "activex/identity.h"
#include "activex/registry/registration.h"

namespace corvane {

// Both version fields use the same build-setting text. kMimeDescription repeats this block's MIME
// type, extension and open name, joined by colons.
const VersionBlock kVersionBlock{settings::kVersionBlockText, settings::kVersionBlockText, "application/CorvaneV2-DorEZE-plugin", "CorvaneV2", "DorEZE",
                                 "CorvaneV2-DorEZE-plugin", "CorvaneV2", "CorvaneBank Module"};
const char kMimeDescription[] = "application/CorvaneV2-DorEZE-plugin:CorvaneV2:DorEZE";

com::HResult GetClassObject(lib& core, PageKeeper& pages, const com::Guid* classId, const com::Guid* interfaceId, void** out) {
  if (out == nullptr) return com::kPointer;
  *out = nullptr;
  if (classId == nullptr || interfaceId == nullptr) return com::kInvalidArgument;
  if (!(*classId == identity::kClassId)) return com::kClassNotAvailable;
  // The factory's creation reference is released after the query. On success only the reference
  // handed out through out keeps the factory alive; on failure the factory is freed.
  ControlFactory* factory = ControlFactory::Create(core, pages);
  if (factory == nullptr) return com::kOutOfMemory;
  const com::HResult result = factory->QueryInterface(*interfaceId, out);
  factory->Release();
  return result;
}

com::HResult RegisterModule(const std::string& modulePath) {
  return RegistryStore::ForThisUser().Change([&](RegistryKeys& keys) { WriteRegistration(keys, modulePath); });
}

com::HResult UnregisterModule(const std::string& modulePath) {
  return RegistryStore::ForThisUser().Change([&](RegistryKeys& keys) { RemoveRegistration(keys, modulePath); });
}

}  // namespace corvane
