#include "search/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kumo {
namespace {

struct Case {
  std::u16string_view needle;
  std::u16string_view text;
  bool ignoringCase;  // expected with case-sensitive search off
  bool exact;         // expected with it on
};

// Both ways of asking must agree: the one-off compare and a finder prepared for many texts.
void ExpectFinds(const Case& c, bool caseSensitive, bool expected) {
  std::string label = ::testing::PrintToString(std::u16string(c.needle)) + " in " +
                      ::testing::PrintToString(std::u16string(c.text)) +
                      (caseSensitive ? " (exact)" : " (ignoring case)");
  EXPECT_EQ(ContainsText(c.text, c.needle, caseSensitive), expected) << label;
  TextFinder finder(c.needle, caseSensitive);
  EXPECT_EQ(finder.Contains(c.text), expected) << label << ", prepared";
}

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ExpectFinds(c, false, c.ignoringCase);
    ExpectFinds(c, true, c.exact);
  }
}

TEST(TextSearch, CaseDiffersOnlyWhenCaseSensitive) {
  ExpectCases({
      {u"abc", u"ABCD", true, false},
      {u"ABC", u"xxabcx", true, false},
      {u"abc", u"xxabcx", true, true},
      {u"bcd", u"ABCD", true, false},
      {u"abd", u"ABCD", false, false},
      {u"abcde", u"ABCD", false, false},
      {u"É", u"café", true, false},
      {u"CAFÉ", u"café", true, false},
      {u"def", u"abc\r\ndef", true, true},
  });
}

TEST(TextSearch, WidthAndKanaTypeAreEqualIgnoringCase) {
  ExpectCases({
      {u"ＡＢＣ", u"abcd", true, false},   // full-width against half-width
      {u"abc", u"ＡＢＣＤ", true, false},  // and the other way, case too
      {u"１２３", u"No.123", true, false},
      {u"ｶﾀｶﾅ", u"カタカナ", true, false},          // half-width katakana
      {u"かたかな", u"カタカナです", true, false},  // hiragana against katakana
      {u"カタカナ", u"ひらがなとかたかな", true, false},
      {u"ｶﾀｶﾅ", u"かたかな", true, false},
      {u"カタカナ", u"カタカナ", true, true},
  });
}

TEST(TextSearch, VoicedMarksAndAccentsStillDiffer) {
  ExpectCases({
      {u"ガ", u"ｶﾞ", true, false},  // half-width with its voiced mark is the same letter
      {u"ｶﾞ", u"が", true, false},
      {u"ﾊﾟ", u"パン", true, false},
      {u"カ", u"ガ", false, false},
      {u"カ", u"ｶﾞ", false, false},  // no match that stops before the mark
      {u"ガ", u"ｶ", false, false},
      {u"が", u"か", false, false},
      {u"ﾊﾟ", u"バ", false, false},  // semi-voiced against voiced
      {u"ぱ", u"ば", false, false},
      {u"e", u"é", false, false},
      {u"é", u"e", false, false},
      {u"cafe", u"café", false, false},
      {u"が", u"か\u3099", true, false},  // the decomposed form is the same text
  });
}

TEST(TextSearch, SurrogatePairsAreWholeCharacters) {
  ExpectCases({
      {u"𠮷", u"𠮷野家", true, true},
      {u"野家", u"𠮷野家", true, true},
      {u"𠮷", u"吉野家", false, false},
      {u"吉", u"𠮷野家", false, false},
      {u"\U00010428", u"x\U00010400y", true, false},  // Deseret small and capital letter
      {u"\U00010400", u"x\U00010400y", true, true},
      // Half of a pair: the code units are there, the character is not.
      {u"\xD842", u"\xD842\xDFB7", false, true},
  });
}

TEST(TextSearch, EmptyAndIgnorableNeedles) {
  ExpectCases({
      {u"", u"", true, true},
      {u"", u"abc", true, true},
      {u"a", u"", false, false},
      // Ignored by collation, so it is looked for as it is, not found everywhere.
      {u"\u0001", u"abc", false, false},
      {u"\u0001", u"a\u0001b", true, true},
  });
}

// Japanese collation reads some characters by what comes before them: the
// long vowel mark and the iteration marks repeat the sound before, and a
// combining breve joins its letter. The prepared finder must not rule these out.
TEST(TextSearch, CharactersReadByTheirNeighbours) {
  ExpectCases({
      {u"カア", u"xカーx", true, false},
      {u"ア", u"カー", true, false},
      {u"かか", u"かゝ", true, false},
      {u"かが", u"かゞ", true, false},
      {u"й", u"И\u0306", true, false},
      {u"l·", u"L·", true, false},
  });
}

// What Japanese collation at secondary strength adds: small kana and the
// spaces are equal to their plain forms, ignorable characters inside a text
// drop out, while a long vowel mark after kana reads as the vowel and a mark
// on its own never matches part of a character.
TEST(TextSearch, JapaneseCollationExtras) {
  ExpectCases({
      {u"あ", u"ぁ", true, false},
      {u"ツ", u"っ", true, false},
      {u"よ", u"ョ", true, false},
      {u"a b", u"a\u00A0b", true, false},
      {u"a b", u"a\u3000b", true, false},
      {u"ab", u"a\u00ADb", true, false},
      {u"ab", u"a\u200Bb", true, false},
      {u"\u00AD", u"a\u00ADb", true, true},  // ignorable alone: looked for as it is
      {u"\u00AD", u"ab", false, false},
      {u"ー", u"カー", false, true},  // there it is ア
      {u"ア", u"ｶｰ", false, false},   // the half-width mark stays a mark
      {u"e", u"e\u0301", false, true},
      {u"\u0301", u"e\u0301", false, true},
      {u"\U0001F600", u"x\U0001F600", true, true},
      {u"\xDFB7", u"\xD842\xDFB7", false, true},
  });
}

TEST(TextSearch, FinderAnswersForEveryTextInTurn) {
  TextFinder finder(u"ｶﾞｲﾄﾞ", false);
  EXPECT_FALSE(finder.Contains(u"カイト"));
  EXPECT_TRUE(finder.Contains(u"旅行ガイドブック"));
  EXPECT_FALSE(finder.Contains(u""));
  EXPECT_TRUE(finder.Contains(u"がいど"));
  EXPECT_FALSE(finder.Contains(u"ガイ"));
}

// The prepared finder rules most texts out before the full search; it must
// never rule out one that the full search finds.
TEST(TextSearch, PreparedFinderAgreesWithTheOneOffCompare) {
  const std::vector<std::u16string> alphabet = {
      u"a",       u"B",      u"ｂ", u"Ａ", u"1",  u"１",         u" ",  u"\r\n",   u"か",
      u"カ",      u"ｶ",      u"が", u"ガ", u"ｶﾞ", u"ﾞ",          u"ﾟ",  u"\u3099", u"ー",
      u"ｰ",       u"ア",     u"あ", u"ぁ", u"ゝ", u"ヾ",         u"っ", u"つ",     u"é",
      u"e\u0301", u"\u0306", u"И",  u"и",  u"เ",  u"ก",          u"㌀", u"ﬁ",      u"f",
      u"i",       u"æ",      u"東", u"京", u"𠮷", u"\U00010400", u"가", u"\u1100", u"\u1161",
      u"\u0001",  u"L",      u"·",  u"l",
  };
  std::mt19937 random(12345);
  auto randomText = [&](int maxLength) {
    std::u16string text;
    int length = static_cast<int>(random() % (maxLength + 1));
    for (int i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    return text;
  };
  std::vector<std::u16string> texts;
  for (int i = 0; i < 200; ++i) {
    texts.push_back(randomText(12));
  }
  int found = 0;
  for (int n = 0; n < 150; ++n) {
    std::u16string needle;
    if (n % 2 == 0) {
      const std::u16string& source = texts[random() % texts.size()];
      std::size_t at = source.empty() ? 0 : random() % source.size();
      needle = source.substr(at, 1 + random() % 4);
    } else {
      needle = randomText(3);
    }
    if (needle.empty()) {
      continue;
    }
    TextFinder finder(needle, false);
    for (const std::u16string& text : texts) {
      bool expected = ContainsText(text, needle, false);
      found += expected;
      ASSERT_EQ(finder.Contains(text), expected)
          << ::testing::PrintToString(needle) << " in " << ::testing::PrintToString(text);
    }
  }
  // The comparison is only worth something if the texts hold some of the needles.
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace kumo
