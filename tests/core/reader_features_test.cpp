/*
 * The tests parse a reader's feature answer as a run of entries, each a tag byte, a length byte of
 * 4 and a four-byte control code. Secure PIN entry counts as present with a direct-verify entry,
 * or with both a start entry and a finish entry. An entry of any other length stops the list, a
 * cut-off entry is dropped, and an unknown tag is named by its hex number.
 */
#include "core/reader_features.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::testing {
namespace {

TEST(ReaderFeatures, TheFeatureAnswerIsReadAsAReaderWritesIt) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> answer;
    bool securePinEntry;
    std::vector<std::string> names;
  };
  // Each case pairs a raw answer with the secure-entry verdict and the tag names, in the order the
  // entries appear.
  for (const Case& c : std::vector<Case>{
           {"nothing", {}, false, {}},
           {"verify directly", {0x06, 4, 0x42, 0x33, 0x00, 0x06}, true, {"VERIFY_PIN_DIRECT"}},
           {"a start without a finish", {0x01, 4, 0x42, 0x33, 0x00, 0x01}, false, {"VERIFY_PIN_START"}},
           {"a start and a finish",
            {0x01, 4, 0x42, 0x33, 0x00, 0x01, 0x02, 4, 0x42, 0x33, 0x00, 0x02},
            true,
            {"VERIFY_PIN_START", "VERIFY_PIN_FINISH"}},
           {"an entry of another length ends the list", {0x0A, 4, 0, 0, 0, 0x0A, 0x06, 2, 0x42, 0x33}, false, {"IFD_PIN_PROPERTIES"}},
           {"a cut entry is not read", {0x06, 4, 0x42, 0x33}, false, {}},
           {"an unknown tag by its number", {0x7E, 4, 0, 0, 0, 1}, false, {"0x7E"}},
       }) {
    const ReaderFeatures features = ReaderFeatures::Parse(c.answer.data(), c.answer.size());
    EXPECT_EQ(features.SecurePinEntry(), c.securePinEntry) << c.what;
    EXPECT_EQ(features.Names(), c.names) << c.what;
  }
  const std::vector<std::uint8_t> direct = {0x06, 4, 0x42, 0x33, 0x00, 0x06};
  // The code bytes 42 33 00 06 read most significant first give 0x42330006.
  EXPECT_EQ(ReaderFeatures::Parse(direct.data(), direct.size()).Code(feature::kVerifyPinDirect), 0x42330006u) << "big-endian";
}

}  // namespace
}  // namespace corvane::testing
