// The page's own values against the member table's scope column: where pages are kept apart, a
// page-scope property written on one page is not seen on another, and a session-scope one is.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "activex/member_table.h"
#include "activex/property_table.h"
#include "activex/page_fields.h"
#include "activex/page_keeper.h"
#include "card/reader_connection.h"
#include "core/text_codec.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

struct PageKeeperFixture : ::testing::Test, CoreSession {};

std::string Read(lib& core, const Property& property) {
  if (property.type == Property::Type::Integer) return std::to_string(property.readInteger(core));
  const std::optional<std::u16string> text = property.readText(core);
  return text ? Utf16ToUtf8(*text) : "(never set)";
}

void Write(lib& core, const Property& property, int value) {
  if (property.type == Property::Type::Integer) property.writeInteger(core, value);
  else property.writeText(core, Utf8ToUtf16(std::to_string(value)));
}

TEST_F(PageKeeperFixture, EachPropertyIsThePagesOrTheSessionsAsTheTableSays) {
  pages.KeepApart();
  std::set<std::string> storeNothing;
  for (const Member& member : Members()) {
    if (member.kind != Member::Kind::kProperty) continue;
    SCOPED_TRACE(std::string(member.name));
    const Property* property = FindProperty(member.name);
    ASSERT_NE(property, nullptr);
    PageKeeper::Page first(pages), second(pages);
    first.Enter();
    const std::string fresh = Read(core, *property);
    Write(core, *property, 7);
    if (Read(core, *property) == fresh) Write(core, *property, 1);
    const std::string written = Read(core, *property);
    if (written == fresh) {
      storeNothing.insert(std::string(member.name));
      continue;
    }
    second.Enter();
    EXPECT_EQ(Read(core, *property), member.scope == Member::Scope::kPage ? fresh : written);
    first.Enter();
    EXPECT_EQ(Read(core, *property), written) << "the page's value came back";
  }
  EXPECT_EQ(storeNothing, (std::set<std::string>{"isPinPadReader", "isPullPlugReader", "versionID"}));
}

// A page's values are the fields its row names: every page-scope property names at least its own, a
// session-scope one none, and no field is named twice.
TEST_F(PageKeeperFixture, EachPagePropertyNamesItsFieldsOnce) {
  std::set<const void*> seen;
  for (const Member& member : Members()) {
    SCOPED_TRACE(std::string(member.name));
    const bool page = member.kind == Member::Kind::kProperty && member.scope == Member::Scope::kPage;
    EXPECT_EQ(PageFieldsOf(member).empty(), !page);
    for (const PageField& field : PageFieldsOf(member)) {
      const void* where = std::visit([this](auto pointer) -> const void* { return &(core.*pointer); }, field);
      EXPECT_TRUE(seen.insert(where).second) << "a field named twice";
    }
  }
}

TEST_F(PageKeeperFixture, APageThatGoesTakesItsValuesWithIt) {
  pages.KeepApart();
  core.TAC.Assign(u"before any page");
  {
    PageKeeper::Page page(pages);
    page.Enter();
    EXPECT_EQ(core.TAC.Wide(), u"") << "a page starts as a fresh core object";
    core.TAC.Assign(u"ABCDEF0123456789");
    core.uiSW12 = 36864;
  }
  EXPECT_EQ(core.TAC.Wide(), u"before any page");
  EXPECT_EQ(core.uiSW12, 0);
  EXPECT_EQ(pages.Active(), nullptr);
}


// Letting go of the card empties what every page wrote of a PIN, the pages whose values are kept
// aside as well as the one whose values the core holds; the rest of their values stay.
TEST_F(PageKeeperFixture, LettingGoOfTheCardEmptiesEveryPagesPinTexts) {
  pages.KeepApart();
  PageKeeper::Page first(pages), second(pages), third(pages);
  for (PageKeeper::Page* page : {&first, &second}) {
    page->Enter();
    core.baBuf.AssignAnsi("1234FFFFFFFFFFFF");
    core.PutPin(u"802957");
    core.TAC.AssignAnsi("0123456789ABCDEF");
  }
  third.Enter();
  std::int32_t ret = 0;
  DisConnectCard(core, ret);
  for (PageKeeper::Page* page : {&first, &second}) {
    page->Enter();
    EXPECT_EQ(core.baBuf.Ansi(), "");
    EXPECT_EQ(core.Pin.Ansi(), "");
    EXPECT_FALSE(core.Pin.EverSet()) << "as a page that never wrote it";
    EXPECT_EQ(core.pinLength, 0u);
    EXPECT_EQ(core.TAC.Ansi(), "0123456789ABCDEF") << "the page's other values stay";
  }
}

}  // namespace
}  // namespace corvane::testing
