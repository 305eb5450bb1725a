#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A text held as UTF-16, with its ANSI (CP950) form made on first use and kept until the text
// changes. Remembers whether it was ever given a value, which a few readers tell apart from empty.
class TextField {
 public:
  TextField() = default;
  explicit TextField(std::u16string text) { Assign(std::move(text)); }
  TextField(const TextField&) = default;
  TextField& operator=(const TextField& other);
  // A field may hold a PIN: its text is wiped before it is replaced or freed.
  ~TextField() { Wipe(); }

  void Assign(std::u16string text);
  void AssignAnsi(std::string_view ansi);
  void Clear() { Assign(std::u16string()); }

  const std::u16string& Wide() const { return wide_; }
  const std::string& Ansi() const;
  bool EverSet() const { return everSet_; }
  bool Empty() const { return wide_.empty(); }

 private:
  void Wipe();

  std::u16string wide_;
  mutable std::optional<std::string> ansi_;
  bool everSet_ = false;
};

}  // namespace corvane
