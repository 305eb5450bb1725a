/*
 * Holds a field's UTF-16 text and an ANSI copy made on first use, wiping the old bytes of both
 * whenever the text is replaced or the field is destroyed.
 */
#include "core/text_field.h"

#include "core/secure_wipe.h"
#include "core/text_codec.h"

namespace corvane {

void TextField::Wipe() {
  SecureWipe(wide_.data(), wide_.size() * sizeof(char16_t));
  if (ansi_) SecureWipe(ansi_->data(), ansi_->size());
}

TextField& TextField::operator=(const TextField& other) {
  if (this == &other) return *this;
  Wipe();
  wide_ = other.wide_;
  ansi_ = other.ansi_;
  everSet_ = other.everSet_;
  return *this;
}

void TextField::Assign(std::u16string text) {
  const auto nul = text.find(u'\0');
  // The text ends at its first NUL: "12", NUL, "x" keeps "12".
  if (nul != std::u16string::npos) text.resize(nul);
  Wipe();
  wide_ = std::move(text);
  ansi_.reset();
  everSet_ = true;
}

void TextField::AssignAnsi(std::string_view ansi) {
  const auto nul = ansi.find('\0');
  if (nul != std::string_view::npos) ansi = ansi.substr(0, nul);
  Assign(AnsiToUtf16(ansi));
  // This is set after Assign, which drops the cached form, so the given bytes stay exactly as
  // given rather than being rebuilt from UTF-16.
  ansi_ = std::string(ansi);
}

const std::string& TextField::Ansi() const {
  if (!ansi_) ansi_ = Utf16ToAnsi(wide_);
  return *ansi_;
}

}  // namespace corvane
