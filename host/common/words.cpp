#include "host/common/words.h"

#include <cstdlib>
#include <string>

#include "page_codes.h"

namespace corvane {
namespace {

// The tag in lower case, with "_" as "-" (a locale's zh_TW.UTF-8 as a page's zh-tw.utf-8).
std::string Folded(std::string_view tag) {
  std::string folded(tag);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return folded;
}

bool EndsSubtag(std::string_view rest) { return rest.empty() || rest[0] == '-' || rest[0] == '.' || rest[0] == '@'; }

}  // namespace

// The scripts' rule (the page API's language template) to the letter: a bare "zh", zh-TW, zh-HK,
// zh-MO and any zh-Hant tag read Traditional Chinese.
Language LanguageOfTag(std::string_view tag) {
  const std::string folded = Folded(tag);
  const std::string_view t(folded);
  if (t.substr(0, 2) != "zh") return Language::kEnglish;
  const std::string_view rest = t.substr(2);
  if (rest.empty() || rest[0] == '.' || rest[0] == '@') return Language::kTraditionalChinese;
  if (rest[0] != '-') return Language::kEnglish;
  for (const std::string_view region : {"tw", "hk", "mo", "hant"})
    if (rest.substr(1, region.size()) == region && EndsSubtag(rest.substr(1 + region.size()))) return Language::kTraditionalChinese;
  return Language::kEnglish;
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
