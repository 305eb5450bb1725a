#include "core/text_codec.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TextCodec, Cp950RoundTripsTraditionalChinese) {
  const std::u16string text = u"轉帳成功，金額１２３";
  const std::string ansi = Utf16ToAnsi(text);
  EXPECT_EQ(ansi.size(), 2 * text.size());
  EXPECT_EQ(AnsiToUtf16(ansi), text);
  EXPECT_EQ(Utf16ToAnsi(u"\u4E2D"), "\xA4\xA4");
}

TEST(TextCodec, CharactersWithoutAnExactFormAreNotApproximated) {
  EXPECT_EQ(Utf16ToAnsi(u"a\u00E9b"), "a?b");  // é has no Big5 form and does not become e
  EXPECT_EQ(Utf16ToAnsi(u"x\U0001F600y"), "x??y");
  EXPECT_EQ(AnsiToUtf16("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");  // a sequence cut short
}

// Big5 is code page 950 as Windows has it: the user-defined area, where Taiwan's banks keep rare
// characters of names, is private-use characters both ways; of two codes with one character, the one
// Windows writes.
TEST(TextCodec, Cp950IsWindowsCodePage950) {
  struct Case {
    const char* ansi;
    std::u16string text;
  } const cases[] = {
      {"\xFA\x40", u"\uE000"}, {"\xFE\xFE", u"\uE310"}, {"\x8E\x40", u"\uE311"}, {"\xA0\xFE", u"\uEEB7"},
      {"\x81\x40", u"\uEEB8"}, {"\x8D\xFE", u"\uF6B0"}, {"\xC6\xA1", u"\uF6B1"}, {"\xC8\xFE", u"\uF848"},
      {"\xF9\xF9", u"\u2550"}, {"\xA2\x7E", u"\u256D"}, {"\xA4\x51", u"\u5341"}, {"\xA3\xE1", u"\u20AC"},
      {"\x80", u"\u0080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToAnsi(c.text), c.ansi) << Utf16ToUtf8(c.text);
    EXPECT_EQ(AnsiToUtf16(c.ansi), c.text) << Utf16ToUtf8(c.text);
  }
  // Codes that share a character read as it; writing gives the other code.
  EXPECT_EQ(AnsiToUtf16("\xA2\xA4\xF9\xFA\xA2\xCC"), u"\u2550\u256D\u5341");
}

TEST(TextCodec, Cp950BytesThatAreNoCharacterEachBecomeOneReplacement) {
  EXPECT_EQ(AnsiToUtf16("\xA3\xFE."), u"\uFFFD.");  // a lead and a trail byte, no character: one
  EXPECT_EQ(AnsiToUtf16("\xA4 b"), u"\uFFFD b");     // a lead byte before a byte that cannot follow it
  EXPECT_EQ(AnsiToUtf16("a\xA4"), u"a\uFFFD");       // a lead byte at the end
  EXPECT_EQ(AnsiToUtf16("\xFF\x40"), u"\uFFFD@");   // not U+F8F8 as a plain Windows conversion gives
  EXPECT_EQ(Utf16ToAnsi(u"\uF8F8"), "?");
  EXPECT_EQ(Utf16ToAnsiExact(u"\u5341\u00A2"), std::nullopt);  // ¢ only has a look-alike
}

TEST(TextCodec, Utf8AndUtf16AgreeBothWays) {
  const std::string utf8 = "PIN 密碼 ✓";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
}

TEST(TextCodec, Utf8ThatIsNotWellFormedBecomesOneReplacementPerByte) {
  struct Case {
    const char* utf8;
    std::u16string text;
  } const cases[] = {
      {"\xC0\xAF", u"\uFFFD\uFFFD"},               // an overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},     // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE4\xB8x", u"\uFFFD\uFFFDx"},              // cut short
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.text) << c.utf8;
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800" u"b\xDC00"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8Exact(u"a\xD800"), std::nullopt);
  EXPECT_EQ(Utf16ToUtf8Exact(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(TextCodec, CutAnsiNeverSplitsADoubleByteCharacter) {
  const std::string ansi = "a\xA4\xA4\xA4\xE5";  // a, then two double-byte characters
  EXPECT_EQ(CutAnsi(ansi, 5), ansi);
  EXPECT_EQ(CutAnsi(ansi, 4), "a\xA4\xA4");
  EXPECT_EQ(CutAnsi(ansi, 3), "a\xA4\xA4");
  EXPECT_EQ(CutAnsi(ansi, 2), "a");
  EXPECT_EQ(CutAnsi(ansi, 0), "");
}

}  // namespace
}  // namespace corvane
