// A PIN verified, kept, used for a login and refused once: it shows nowhere but in the kept-PIN slot
// of the block: not in another slot, not in any property a page can read, not in any message of a
// dialog, not in any answer of the native host.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "activex/class_factory.h"
#include "activex/member_table.h"
#include "activex/property_table.h"
#include "tests/support/card_fixture.h"
#include "host/common/activation.h"
#include "host/nmhost/page_bridge.h"

namespace corvane::testing {
namespace {

TEST(Secrets, ThePinShowsNowhereButItsSlot) {
  CardSession s;
  auto profile = TwoAccountCard();
  profile.pin = "8642";
  s.Connect(profile);
  s.Verify("8642");
  s.driver.Set("FdChkCode", "10000001");
  ASSERT_EQ(s.driver.Call("GenLoginData"), "0");
  s.driver.Set("baBuf", "8643");
  EXPECT_EQ(s.driver.Call("VerifyPIN"), "0");
  EXPECT_NE(s.driver.Get("uiSW12"), "36864") << "the wrong PIN was refused";
  s.Verify("8642");

  const auto shows = [](const std::string& text) { return text.find("8642") != std::string::npos; };
  std::string block(s.storage.bytes.begin(), s.storage.bytes.end());
  EXPECT_TRUE(shows(block.substr(slot::kKeptPin.offset, slot::kKeptPin.size))) << "kept where it belongs";
  block.replace(slot::kKeptPin.offset, slot::kKeptPin.size, slot::kKeptPin.size, '\0');
  EXPECT_FALSE(shows(block)) << "in another slot of the block";

  for (const Property& property : Properties()) EXPECT_FALSE(shows(s.driver.Get(property.name))) << property.name;
  for (const auto& [caption, text] : s.dialogs.messages) EXPECT_FALSE(shows(caption + text));

  ControlFactory* factory = ControlFactory::Create(s.core, s.pages);
  {
    native::PageBridge bridge([factory](const std::string& page) { return CreateSitedControl(*factory, page); });
    for (const Member& member : Members()) {
      if (member.kind != Member::Kind::kProperty || !member.get) continue;
      const nlohmann::json request{{"id", 1}, {"page", kBankPage}, {"op", "get"}, {"name", member.name}};
      EXPECT_FALSE(shows(bridge.Answer(request.dump()))) << member.name;
    }
  }
  factory->Release();
}

}  // namespace
}  // namespace corvane::testing
