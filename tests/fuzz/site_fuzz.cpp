// Page addresses: nothing off the two domains is accepted, whatever the address holds (user info,
// backslashes, escapes, IDN and punycode, trailing dots, ports, IPv6 literals, NUL). The oracle is
// deliberately simple: an accepted address is "https://", an optional user info, then a host made of
// letters, digits, dots, hyphens and underscores that is a domain or ends with "." and the domain, then nothing
// but an optional port and a path, query or fragment (which, like the user info, may hold anything, NUL included).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "build_settings.h"
#include "core/site_check.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool OnDomain(const std::string& host, const std::string& domain) {
  return host == domain || (host.size() > domain.size() + 1 && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                            host[host.size() - domain.size() - 1] == '.');
}

bool PlausiblyAllowed(std::string_view address) {
  const std::string lower = Lower(address);
  if (lower.rfind("https://", 0) != 0) return false;
  // Browsers end the authority at a backslash too, as at a slash.
  std::string authority = lower.substr(8, lower.find_first_of("/?#\\", 8) - 8);
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  const std::string host = authority.substr(0, authority.find(':'));
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_')) return false;
  return OnDomain(host, Lower(corvane::settings::kSiteDomain1)) || OnDomain(host, Lower(corvane::settings::kSiteDomain2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);
  if (corvane::PageSiteAllowed(address) && !PlausiblyAllowed(address)) std::abort();
  return 0;
}
