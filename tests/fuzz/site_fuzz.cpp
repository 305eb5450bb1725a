// Page addresses as a container gives them to the control: UTF-16 display names (the fuzzer's bytes,
// two to a unit), set through the control's client site. Nothing off the two domains may be taken as
// the page's site, whatever the address holds (user info, backslashes, escapes, IDN and punycode,
// trailing dots, ports, IPv6 literals, NUL, characters without a CP950 form, lone surrogates). The
// oracle is deliberately simple and works on the UTF-16 units themselves: an allowed address is
// "https://", an optional user info, then a host of ASCII letters, digits, dots, hyphens and
// underscores that is a domain or ends with "." and the domain, then nothing but an optional port and
// a path, query or fragment (which, like the user info, may hold anything, NUL included).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "activex/com/counted.h"
#include "activex/control.h"
#include "build_settings.h"
#include "tests/fuzz/fuzz_session.h"

namespace {

using corvane::com::HResult;

class Moniker final : public corvane::com::Counted<corvane::com::IMoniker> {
 public:
  explicit Moniker(std::u16string name) : name_(std::move(name)) {}
  HResult GetDisplayName(corvane::com::Bstr* out) override {
    *out = corvane::com::AllocBstr(name_);
    return corvane::com::kOk;
  }

 private:
  std::u16string name_;
};

class Site final : public corvane::com::Counted<corvane::com::IOleClientSite> {
 public:
  explicit Site(std::u16string name) : name_(std::move(name)) {}
  HResult GetMoniker(corvane::com::IMoniker** out) override {
    *out = new Moniker(name_);
    return corvane::com::kOk;
  }

 private:
  std::u16string name_;
};

// Units outside ASCII become one byte no host may hold.
std::string Lower(const std::u16string& text) {
  std::string lower;
  for (char16_t unit : text) {
    char c = unit < 0x80 ? static_cast<char>(unit) : '\x80';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    lower += c;
  }
  return lower;
}

std::string Lower(const char* text) { return Lower(std::u16string(text, text + std::char_traits<char>::length(text))); }

bool OnDomain(const std::string& host, const std::string& domain) {
  return host == domain || (host.size() > domain.size() + 1 && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                            host[host.size() - domain.size() - 1] == '.');
}

bool PlausiblyAllowed(const std::u16string& address) {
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
  static FuzzedDataProvider none(nullptr, 0);
  static corvane::testing::FuzzSession session(none);
  session.core.FdChkCode.Assign(u"12345678");

  std::u16string address(size / 2, u'\0');
  for (std::size_t i = 0; i < address.size(); ++i)
    address[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  corvane::Ccorvanebank2* control = corvane::Ccorvanebank2::Create(session.core, session.pages);
  auto* site = new Site(address);
  control->SetClientSite(site);
  site->Release();

  // An allowed page reads what the core holds; a refused one reads the null string.
  const char16_t name[] = u"FdChkCode";
  const char16_t* names[] = {name};
  std::int32_t id = -1;
  control->GetIDsOfNames(names, 1, &id);
  corvane::com::Variant value;
  control->Invoke(id, corvane::com::kInvokePropertyGet, corvane::com::DispParams{}, &value);
  const bool allowed = value.bstr != nullptr;
  if (allowed && !PlausiblyAllowed(address)) std::abort();
  control->Release();
  return 0;
}
