#pragma once

#include <string_view>

namespace corvane {

class lib;

inline constexpr std::size_t kMaxPageAddress = 1023;

// Is the host of the page address the domain itself or a name under it? Only the host counts: a
// domain in the path, query or user info of the address does not.
bool HostMatchesDomain(std::string_view address, std::string_view domain);

// Both allowed domains are always tested.
bool PageSiteAllowed(std::string_view address);

void RecordSiteDecision(lib& core, bool allowed);

// Notes the page's host (never its path or query, which may carry a customer's data) and the decision.
void NotePage(lib& core, std::string_view address, bool allowed);

}  // namespace corvane
