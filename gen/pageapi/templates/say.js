// The words of a key in a language, placeholders filled.
function say(key, language, values = {}) {
  const words = WORDS[language] || WORDS.en;
  return String(words[key] ?? WORDS.en[key] ?? key).replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}
