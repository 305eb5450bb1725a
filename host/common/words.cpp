#include "host/common/words.h"

#include <cstdlib>

#include "page_codes.h"

namespace corvane {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
    if (c != start[i]) return false;
  }
  return true;
}

}  // namespace

Language LanguageOfTag(std::string_view tag) {
  return StartsWithNoCase(tag, "zh-tw") || StartsWithNoCase(tag, "zh-hant") ? Language::kTraditionalChinese
                                                                            : Language::kEnglish;
}

Language LanguageOfLocale() {
  // The C library's order: the first of these that is set and not empty.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return LanguageOfTag(value);
  }
  return Language::kEnglish;
}

std::string_view TagOf(Language language) { return language == Language::kTraditionalChinese ? "zh-Hant-TW" : "en"; }

std::string Say(std::string_view key, Language language, const std::map<std::string, std::string>& values) {
  std::string_view words = key;
  for (const page_codes::Words& known : page_codes::kWords)
    if (known.key == key) words = language == Language::kTraditionalChinese ? known.zhHantTw : known.en;
  std::string said;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t close = words[i] == '{' ? words.find('}', i) : std::string_view::npos;
    const auto value = close == std::string_view::npos ? values.end() : values.find(std::string(words.substr(i + 1, close - i - 1)));
    if (value == values.end()) {
      said += words[i];
      continue;
    }
    said += value->second;
    i = close;
  }
  return said;
}

}  // namespace corvane
