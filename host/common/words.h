#pragma once

#include <map>
#include <string>
#include <string_view>

namespace corvane {

// The languages a person reads the programs' words in, from the catalogues beside the page API's codes.
enum class Language { kEnglish, kTraditionalChinese };

// A page's or a browser's language tag: zh-TW, zh-Hant and their like read Traditional Chinese,
// every other English.
Language LanguageOfTag(std::string_view tag);
// The user's locale as the C library reads it (LC_ALL, LC_MESSAGES, LANG): zh_TW reads Traditional
// Chinese, every other English.
Language LanguageOfLocale();
// The tag of a language, as the catalogues name them ("en", "zh-Hant-TW").
std::string_view TagOf(Language language);

// The words of a key in a language, each {placeholder} filled from values (left as it is when none
// is given); the key itself for a key the catalogues do not have.
std::string Say(std::string_view key, Language language, const std::map<std::string, std::string>& values = {});

}  // namespace corvane
