#pragma once

#include <cstdint>

namespace corvane {

class lib;
class ConfirmDialogBase;

// The steps of the operations that move money and ask the person first. Each answers true when the
// operation goes on; a step that ends it has set ret (-1001 and the detail code in uiSW12) and spent
// nothing more than its description says.

// Pattern 1 of the pull-and-plug check: in Internet Explorer, for a reader not exempt, the card is
// pulled and inserted before anything is shown. A failure clears the last-used check code and gives
// 1015 for a card never pulled (with everyFailureCancels, for every failure), else the result itself.
bool PullPlugFirst(lib& core, std::int32_t& ret, bool everyFailureCancels = false);

// Pattern 2: the dialog runs the check first, unless the host is Internet Explorer (which ran pattern
// 1) or the reader is exempt.
bool PullPlugInDialog(const lib& core);

// Shows the confirmation dialog. OK goes on; any other end clears the last-used check code: cancel
// and a card never pulled give 1015, any other end code is itself the detail code.
bool ConfirmWithPerson(lib& core, ConfirmDialogBase& dialog, bool pullPlug, std::int32_t& ret);

}  // namespace corvane
