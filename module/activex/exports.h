#pragma once

#include <cstdint>
#include <string>

#include "activex/com/com_types.h"

namespace corvane {

class lib;
class PageKeeper;

// What the module's exports do, apart from finding the core object and the module's path.
com::HResult GetClassObject(lib& core, PageKeeper& pages, const com::Guid* classId, const com::Guid* interfaceId, void** out);
com::HResult RegisterModule(const std::string& modulePath);
com::HResult UnregisterModule(const std::string& modulePath);

// The version block, as browsers of the plug-in family read it.
struct VersionBlock {
  const char* fileVersion;
  const char* productVersion;
  const char* mimeType;
  const char* fileExtents;
  const char* fileOpenName;
  const char* productName;
  const char* internalName;
  const char* fileDescription;
};
extern const VersionBlock kVersionBlock;
// The block's "1, 0, 0, 2" as the other parts write their versions: "1.0.0.2".
inline std::string DottedVersion(const VersionBlock& block) {
  std::string version;
  for (const char* c = block.fileVersion; *c != '\0'; ++c)
    if (*c != ' ') version += *c == ',' ? '.' : *c;
  return version;
}
// "MIMEType:FileExtents:FileOpenName".
extern const char kMimeDescription[];

}  // namespace corvane
