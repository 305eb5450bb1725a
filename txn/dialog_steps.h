#pragma once

#include <cstdint>

namespace corvane {

class lib;
class ConfirmDialogBase;

// The steps of the operations that move money and ask the person first. Each answers true when the
// operation goes on; a step that ends it has set ret (-1001 and the detail code in uiSW12) and spent
// nothing more than its description says.

// Pattern 1 of the pull-and-plug check: in Internet Explorer, for a reader not exempt, the card is
// pulled and inserted before anything is shown. A failure clears the last-used check code.
bool PullPlugFirst(lib& core, std::int32_t& ret);

// Shows the confirmation dialog (running the pull-and-plug check first when the host is not Internet
// Explorer and the reader is not exempt). OK goes on; any other end clears the last-used check code:
// cancel and a card never pulled give 1015, any other end code is itself the detail code.
bool ConfirmWithPerson(lib& core, ConfirmDialogBase& dialog, std::int32_t& ret);

}  // namespace corvane
