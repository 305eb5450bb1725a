// The page's own values against the member table's scope column: where pages are kept apart, a
// page-scope property written on one page is not seen on another, and a session-scope one is.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "activex/member_table.h"
#include "activex/property_table.h"
#include "core/page_state.h"
#include "core/text_codec.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

// Each test gets a fresh core object, reached as core, by deriving the gtest fixture from
// CoreSession as well.
struct PageStateFixture : ::testing::Test, CoreSession {};

// A text that was never set reads as "(never set)", so an unset property and one set to an empty
// text never compare equal.
std::string Read(lib& core, const Property& property) {
  if (property.type == Property::Type::Integer) return std::to_string(property.readInteger(core));
  const std::optional<std::u16string> text = property.readText(core);
  return text ? Utf16ToUtf8(*text) : "(never set)";
}

// The one integer is written as its decimal text to a text property, so a single loop can write
// every property whatever its type.
void Write(lib& core, const Property& property, int value) {
  if (property.type == Property::Type::Integer) property.writeInteger(core, value);
  else property.writeText(core, Utf8ToUtf16(std::to_string(value)));
}

TEST_F(PageStateFixture, EachPropertyIsThePagesOrTheSessionsAsTheTableSays) {
  // Must be set before any page is entered; the checks below rely on pages keeping values apart.
  core.pagesKeepTheirOwn = true;
  std::set<std::string> storeNothing;
  for (const Member& member : Members()) {
    if (member.kind != Member::Kind::kProperty) continue;
    SCOPED_TRACE(std::string(member.name));
    const Property* property = FindProperty(member.name);
    ASSERT_NE(property, nullptr);
    // Both pages are made anew for each property, so every property starts from fresh values on
    // both.
    PageState first(core), second(core);
    first.Enter();
    const std::string fresh = Read(core, *property);
    Write(core, *property, 7);
    // Writing 7 may read back as the fresh value, for example when a property already holds 7;
    // writing 1 then tells a property that stores nothing from one that happened to match.
    if (Read(core, *property) == fresh) Write(core, *property, 1);
    const std::string written = Read(core, *property);
    if (written == fresh) {
      storeNothing.insert(std::string(member.name));
      continue;
    }
    second.Enter();
    // A page-scope value stays with the first page, so the second reads the fresh value; a
    // session-scope value is shared, so it reads what was written.
    EXPECT_EQ(Read(core, *property), member.scope == Member::Scope::kPage ? fresh : written);
    first.Enter();
    EXPECT_EQ(Read(core, *property), written) << "the page's value came back";
  }
  // Exactly these three properties read back the same whatever is written; any other name here
  // means a property lost its storage.
  EXPECT_EQ(storeNothing, (std::set<std::string>{"isPinPadReader", "isPullPlugReader", "versionID"}));
}

TEST_F(PageStateFixture, APageThatGoesTakesItsValuesWithIt) {
  core.pagesKeepTheirOwn = true;
  core.TAC.Assign(u"before any page");
  {
    PageState page(core);
    page.Enter();
    EXPECT_EQ(core.TAC.Wide(), u"") << "a page starts as a fresh core object";
    core.TAC.Assign(u"ABCDEF0123456789");
    core.uiSW12 = 36864;
  }
  EXPECT_EQ(core.TAC.Wide(), u"before any page");
  // 36864 was set only inside the page, so reading 0 after it goes shows the core's own value was
  // restored.
  EXPECT_EQ(core.uiSW12, 0);
  EXPECT_EQ(core.activePage, nullptr);
}

}  // namespace
}  // namespace corvane::testing
