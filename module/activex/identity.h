/*
 * Holds the control's fixed ids and registration names. The class, type library, app and interface
 * ids differ only in their first field. GetClassObject serves kClassId alone, and QueryInterface
 * accepts kInterfaceId as dispatch.
 */
#pragma once

#include "activex/com/com_types.h"

// The control's identity, chosen once and never changed.
namespace corvane::identity {

// {7C3E5A10-2B64-4D8F-9A31-5E0C8B7D2F41}
inline constexpr com::Guid kClassId{0x7C3E5A10, 0x2B64, 0x4D8F, {0x9A, 0x31, 0x5E, 0x0C, 0x8B, 0x7D, 0x2F, 0x41}};
// {7C3E5A11-2B64-4D8F-9A31-5E0C8B7D2F41}
inline constexpr com::Guid kTypeLibId{0x7C3E5A11, 0x2B64, 0x4D8F, {0x9A, 0x31, 0x5E, 0x0C, 0x8B, 0x7D, 0x2F, 0x41}};
// {7C3E5A12-2B64-4D8F-9A31-5E0C8B7D2F41}
inline constexpr com::Guid kAppId{0x7C3E5A12, 0x2B64, 0x4D8F, {0x9A, 0x31, 0x5E, 0x0C, 0x8B, 0x7D, 0x2F, 0x41}};
// The dual interface Icorvanebank2: {7C3E5A13-2B64-4D8F-9A31-5E0C8B7D2F41}
inline constexpr com::Guid kInterfaceId{0x7C3E5A13, 0x2B64, 0x4D8F, {0x9A, 0x31, 0x5E, 0x0C, 0x8B, 0x7D, 0x2F, 0x41}};

inline constexpr char kClassDescription[] = "corvanebank2 Class";
// The versioned name is kIndependentProgId with ".1" added.
inline constexpr char kProgId[] = "corvaneBankV2.corvanebank2.1";
inline constexpr char kIndependentProgId[] = "corvaneBankV2.corvanebank2";
inline constexpr char kAppIdName[] = "corvaneBankV2";
inline constexpr char kTypeLibName[] = "corvaneBankV2Lib";
inline constexpr char kInterfaceName[] = "Icorvanebank2";
inline constexpr char kMiscStatus[] = "131473";
inline constexpr char kVersion[] = "1.0";

}  // namespace corvane::identity
