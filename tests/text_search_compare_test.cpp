// The search against ICU's collation search, seeded and small enough for
// every run; the large comparison is text_search_compare.
#include <gtest/gtest.h>

#include "search/text_search.h"
#include "search/text_search_icu.h"
#include "tests/text_search_cases.h"

namespace kumo::testing {
namespace {

TEST(TextSearchAgainstIcu, SeededPairsGetIcusAnswers) {
  SearchCaseSource source(77);
  int found = 0;
  int compared = 0;
  for (int n = 0; n < 400; ++n) {
    NeedleAndTexts batch = source.Next(30);
    TextFinder fast(batch.needle, false);
    IcuTextFinder reference(batch.needle);
    for (const std::u16string& text : batch.texts) {
      bool expected = reference.Contains(text);
      ASSERT_EQ(fast.Contains(text), expected)
          << "needle " << Hex(batch.needle) << ", text " << Hex(text);
      found += expected;
      ++compared;
    }
  }
  // Worth something only when both answers come up often.
  EXPECT_GT(found, compared / 10);
  EXPECT_LT(found, compared * 9 / 10);
}

}  // namespace
}  // namespace kumo::testing
