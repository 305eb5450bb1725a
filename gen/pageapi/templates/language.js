// Which catalogue a language tag (a page's, a browser's, a locale) reads: Traditional Chinese for a
// bare "zh", Taiwan's, Hong Kong's and Macau's, and any Traditional Chinese tag; English for every other.
function wordsLanguage(tag) {
  return /^zh(?:$|[.@]|[-_](?:tw|hk|mo|hant)(?:$|[-_.@]))/i.test(String(tag || "")) ? "zh-Hant-TW" : "en";
}
