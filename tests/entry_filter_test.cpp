/*
 * Checks how a filter text is split into words and which entries those words find. ApplyFilter
 * returns the positions, in rising order, of the entries where each word occurs in the text or the
 * comment, with case, character width and the two kana scripts treated alike. An EntryFilter is
 * handed from call to call and must not change the answers, so one test compares it with a fresh
 * filter at each step. After the document changes, ResetFilter comes before the next ApplyFilter.
 */
#include "entries/entry_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kumo {
namespace {

using Words = std::vector<std::u16string>;
using Rows = std::vector<Position>;

// U+3000 is the ideographic space. Runs of spaces, and spaces at either end, yield no empty words,
// so a text of nothing but spaces gives an empty list.
TEST(FilterWords, SplitAtAsciiAndIdeographicSpaces) {
  EXPECT_EQ(FilterWords(u""), Words{});
  EXPECT_EQ(FilterWords(u"   \u3000 "), Words{});
  EXPECT_EQ(FilterWords(u"見積"), Words{u"見積"});
  EXPECT_EQ(FilterWords(u" 見積  控え "), (Words{u"見積", u"控え"}));
  EXPECT_EQ(FilterWords(u"見積\u3000控え\u3000\u3000abc"), (Words{u"見積", u"控え", u"abc"}));
  // A tab or a no-break space is part of a word.
  EXPECT_EQ(FilterWords(u"a\tb\u00A0c"), Words{u"a\tb\u00A0c"});
}

// The entries the cases filter, their comments beside them.
const Document kList{
    {u"見積書の控え", u"ｶﾀｶﾅのﾒﾓ", u"info@example.org", u"ABC-123", u"住所", u"がっこう", u""},
    {u"2024年度", u"", u"メール\r\n連絡用", u"部品番号", u"東京都　千代田区", u"",
     u"コメントだけ"}};

// The words of one filter may be found in different places: for "見積 2024" entry 0 has the first in
// its text and the second in its comment.
TEST(ApplyFilter, EveryWordInTheTextOrTheComment) {
  struct Case {
    const char* name;
    std::u16string_view filter;
    Rows rows;
  };
  const Case cases[] = {
      {"empty: everything", u"", {0, 1, 2, 3, 4, 5, 6}},
      {"spaces only: everything", u" \u3000", {0, 1, 2, 3, 4, 5, 6}},
      {"one word in a text", u"控え", {0}},
      {"two words, one in the text, one in the comment", u"見積 2024", {0}},
      {"ideographic space between words", u"見積\u30002024", {0}},
      {"two words of which one occurs nowhere", u"見積 2025", {}},
      {"a word only in the comment", u"連絡", {2}},
      {"a word across the comment's line break does not match", u"メール連絡", {}},
      {"case folded", u"abc", {3}},
      {"full width for half width", u"ＡＢＣ－１２３", {3}},
      {"hiragana for half-width katakana", u"かたかな", {1}},
      {"katakana for hiragana", u"ガッコウ", {5}},
      {"voiced marks still differ", u"かっこう", {}},
      {"half-width voiced kana", u"ｶﾞｯｺｳ", {5}},
      {"Latin in an address", u"EXAMPLE.ORG", {2}},
      {"an empty entry with a comment", u"コメント", {6}},
      {"the same word twice", u"住所 住所", {4}},
      {"a word in two entries", u"の", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new filter for each case, so no result depends on the case before.
    EntryFilter filter;
    EXPECT_EQ(ApplyFilter(filter, kList, c.filter), c.rows);
  }
}

// True when the new words can match nothing outside the rows of the earlier ones. Each earlier
// word must start some new word, in whatever order: "見積" extends "見", but "見" finds more than "見積"
// did. "積" is refused although "見積" contains it, because it is not at the start.
TEST(NarrowsWithin, OnlyWhenEveryEarlierWordBeginsALongerOne) {
  EXPECT_TRUE(NarrowsWithin({}, {u"a"}));
  EXPECT_TRUE(NarrowsWithin({u"見"}, {u"見積"}));
  EXPECT_TRUE(NarrowsWithin({u"見積"}, {u"見積", u"控"}));
  EXPECT_TRUE(NarrowsWithin({u"控", u"見積"}, {u"見積書", u"控え"}));
  EXPECT_FALSE(NarrowsWithin({u"見積"}, {u"見"}));
  EXPECT_FALSE(NarrowsWithin({u"積"}, {u"見積"}));
  EXPECT_FALSE(NarrowsWithin({u"a", u"b"}, {u"ab"}));
  // A mark that joins the character before makes another character of it.
  EXPECT_FALSE(NarrowsWithin({u"ｶ"}, {u"ｶﾞ"}));
  // U+3099 turns か into が, and U+0301 turns e into é. Entries with the joined character need not
  // contain the plain one, so the earlier rows could lack them.
  EXPECT_FALSE(NarrowsWithin({u"か"}, {u"か\u3099"}));
  EXPECT_FALSE(NarrowsWithin({u"e"}, {u"e\u0301"}));
  // The first half of a surrogate pair is no character by itself.
  EXPECT_FALSE(NarrowsWithin({std::u16string(1, u'\xD83D')}, {u"\U0001F600"}));
}

// Typed, taken back and typed again: each step answers as a fresh filter of
// the whole list does, whatever the steps before kept.
TEST(ApplyFilter, StepsAnswerAsAFreshFilter) {
  // The steps both lengthen and shorten the text. From "ｶ" to "ｶﾞ" the answer moves from entry 1
  // to entry 5, so searching just the rows of the step before would lose it.
  const std::u16string_view steps[] = {
      u"ｶ",    u"ｶﾞ",  u"ｶﾞｯ",  u"ｶﾞ",    u"ｶ",  u"か",         u"か\u3099", u"",
      u"の",   u"の ", u"の ﾒ", u"の ﾒﾓ", u"の", u"見",         u"見積 20",  u"見積 2024",
      u"見積", u"e",   u"ex",   u"e",     u"",   u"東京 千代田"};
  EntryFilter typed;
  for (std::u16string_view step : steps) {
    SCOPED_TRACE(std::string(step.begin(), step.end()));
    EntryFilter fresh;
    EXPECT_EQ(ApplyFilter(typed, kList, step), ApplyFilter(fresh, kList, step));
  }
}

TEST(ApplyFilter, ResetForgetsTheEntriesOfBefore) {
  Document doc{{u"one", u"two"}, {u"", u""}};
  EntryFilter filter;
  EXPECT_EQ(ApplyFilter(filter, doc, u"t"), Rows{1});
  doc.items[0] = u"three";
  // The same word is asked for again after "one" became "three"; the reset makes the filter read
  // entry 0 anew, and its "t" now counts.
  ResetFilter(filter);
  EXPECT_EQ(ApplyFilter(filter, doc, u"t"), (Rows{0, 1}));
}

TEST(ApplyFilter, TheLargestListToTheLastEntry) {
  Document doc;
  doc.items.assign(kMaxEntries, u"entry");
  doc.komento.assign(kMaxEntries, u"");
  doc.items.back() = u"最後の項目";
  // One hit lies in a comment at position 16383 and the other in the text at the last position,
  // 32766. Adding "項目" leaves the last one, the one entry that has both words.
  doc.komento[kMaxEntries / 2] = u"まんなかの最後";
  EntryFilter filter;
  EXPECT_EQ(ApplyFilter(filter, doc, u"").size(), static_cast<std::size_t>(kMaxEntries));
  EXPECT_EQ(ApplyFilter(filter, doc, u"最後"),
            (Rows{static_cast<Position>(kMaxEntries / 2), static_cast<Position>(kMaxEntries - 1)}));
  EXPECT_EQ(ApplyFilter(filter, doc, u"最後 項目"), Rows{static_cast<Position>(kMaxEntries - 1)});
}

}  // namespace
}  // namespace kumo
