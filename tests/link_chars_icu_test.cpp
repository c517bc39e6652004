// The link check's generated table against ICU's own answers, over every code point.
#include <gtest/gtest.h>

#include "search/link_chars.h"
#include "tools/link_chars_icu.h"

namespace kumo {
namespace {

TEST(LinkChars, TableAgreesWithIcuOnEveryCodePoint) {
  int differences = 0;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (ClassifyLinkChar(c) != LinkCharFromIcu(static_cast<UChar32>(c)) && ++differences <= 10) {
      ADD_FAILURE() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c)
                    << " differs; regenerate the table with tools/link_chars_gen";
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(LinkChars, BeyondUnicodeIsNoCharacterToJudge) {
  EXPECT_EQ(ClassifyLinkChar(0x110000), LinkChar::kOther);
  EXPECT_EQ(ClassifyLinkChar(0xFFFFFFFF), LinkChar::kOther);
}

}  // namespace
}  // namespace kumo
