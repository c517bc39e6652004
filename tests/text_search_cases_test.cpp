// The search against a file of cases with ICU's answers: the same check on
// builds that have no ICU. text_search_compare --export writes the file.
#include <gtest/gtest.h>

#include "search/text_search.h"
#include "tests/text_search_cases.h"

namespace kumo::testing {
namespace {

TEST(TextSearchCases, EveryRecordedCaseGetsItsAnswer) {
  std::vector<SearchCase> cases = ReadSearchCases(KUMO_SEARCH_CASES);
  ASSERT_GE(cases.size(), 1000u) << "cases file missing or short: " << KUMO_SEARCH_CASES;
  int found = 0;
  for (const SearchCase& c : cases) {
    EXPECT_EQ(ContainsText(c.text, c.needle, false), c.expected)
        << "needle " << Hex(c.needle) << ", text " << Hex(c.text);
    TextFinder finder(c.needle, false);
    EXPECT_EQ(finder.Contains(c.text), c.expected)
        << "needle " << Hex(c.needle) << ", text " << Hex(c.text) << ", prepared";
    found += c.expected;
  }
  EXPECT_GT(found, 0);
  EXPECT_LT(found, static_cast<int>(cases.size()));
}

}  // namespace
}  // namespace kumo::testing
