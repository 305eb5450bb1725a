// Which catalogue a language tag (a page's, a browser's) reads: Traditional Chinese for Taiwan's and
// any Traditional Chinese tag, English for every other.
function wordsLanguage(tag) {
  return /^zh[-_](tw|hant)/i.test(String(tag || "")) ? "zh-Hant-TW" : "en";
}
