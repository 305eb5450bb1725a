#pragma once

#include <string>

#include "activex/registry/registry_store.h"

namespace corvane {

// The keys and values that make the control creatable by its program ids: the application id's,
// the class's and the type library's, for the module at this full path.
void WriteRegistration(RegistryKeys& keys, const std::string& modulePath);
// Removes what WriteRegistration wrote; the shared roots ("AppID", "CLSID", "TypeLib", "Interface") stay.
void RemoveRegistration(RegistryKeys& keys, const std::string& modulePath);

}  // namespace corvane
