#include "core/site_check.h"

#include <optional>

#include "build_settings.h"
#include "core/lib.h"

namespace corvane {
namespace {

// ASCII only, whatever locale the host process set: in a single-byte locale a byte of a UTF-8 or
// Big5 character could otherwise pass for a letter.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z'); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "https://" [user-info "@"] host [":" port] [path, query or fragment]. The bank's pages are served
// over https only; any other scheme (and with it every reading of "\\" but a browser's) is refused.
std::optional<std::string_view> HostOf(std::string_view address) {
  const auto schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos || !EqualsIgnoringCase(address.substr(0, schemeEnd), "https"))
    return std::nullopt;

  std::string_view authority = address.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority.front() == '[') return std::nullopt;  // an address literal names no domain

  const auto colon = authority.find(':');
  std::string_view host = authority.substr(0, colon);
  if (colon != std::string_view::npos && !AllDigits(authority.substr(colon + 1))) return std::nullopt;
  if (host.empty()) return std::nullopt;
  for (char c : host)
    if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_') return std::nullopt;
  return host;
}

}  // namespace

bool HostMatchesDomain(std::string_view address, std::string_view domain) {
  if (address.size() > kMaxPageAddress || domain.empty()) return false;
  const auto host = HostOf(address);
  if (!host) return false;
  if (EqualsIgnoringCase(*host, domain)) return true;
  return host->size() > domain.size() + 1 && (*host)[host->size() - domain.size() - 1] == '.' &&
         EqualsIgnoringCase(host->substr(host->size() - domain.size()), domain);
}

bool PageSiteAllowed(std::string_view address) {
  const bool first = HostMatchesDomain(address, settings::kSiteDomain1);
  const bool second = HostMatchesDomain(address, settings::kSiteDomain2);
  return first || second;
}

void NotePage(lib& core, std::string_view address, bool allowed) {
  if (core.platform.log == nullptr) return;
  const auto host = address.size() > kMaxPageAddress ? std::nullopt : HostOf(address);
  core.platform.log->Note(std::string("page ") + (host ? std::string(*host) : std::string("(no https host)")) +
                          (allowed ? " allowed" : " refused"));
}

void RecordSiteDecision(lib& core, bool allowed) {
  core.block.WriteFlag(slot::kSite, allowed);
  core.siteAllowed = allowed;
}

}  // namespace corvane
