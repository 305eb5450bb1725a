#pragma once

#include <string>

#include "activex/com/interfaces.h"
#include "activex/registry/registry_store.h"

namespace corvane {

// Creates a control as a page does: the program id leads through the registry store to the class
// id, its InprocServer32 module is loaded, its class object makes the instance, and the instance
// gets a client site whose moniker names the page. On failure *out is null, the result says why and
// error (when given) says it in words.
com::HResult CreateControl(const RegistryStore& store, const std::string& progId, const std::string& pageAddress,
                           com::IDispatch** out, std::string* error = nullptr);

// Loads the module and asks it for the class object of this class (one reference for the caller).
com::HResult LoadClassObject(const std::string& modulePath, const com::Guid& classId, com::IClassFactory** out,
                             std::string* error = nullptr);

// A client site whose container moniker names one page address.
com::IOleClientSite* MakePageSite(const std::string& pageAddress);

// A control from the class object, sited on the page (one reference for the caller); null when the
// class object makes none.
com::IDispatch* CreateSitedControl(com::IClassFactory& factory, const std::string& pageAddress);

}  // namespace corvane
