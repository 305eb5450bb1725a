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

TEST(TextCodec, Utf8AndUtf16AgreeBothWays) {
  const std::string utf8 = "PIN 密碼 ✓";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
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
