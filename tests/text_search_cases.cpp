/*
 * Makes random needles and texts for testing the search, and keeps cases with their answers in a
 * text file. Next joins pieces drawn from two tables into a needle, then builds texts that are
 * either random or hold a varied copy of it. All draws come from the one generator in
 * SearchCaseSource, so adding or reordering a draw changes the cases that follow for the same
 * seed. The writer and the reader of the file share one line format, with Hex and FromHex as the
 * two directions, and must change together.
 */
#include "tests/text_search_cases.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kumo::testing {

namespace {

// Characters that look alike to Japanese collation, one group a line: the
// variants of a character may stand for it inside a text.
const std::vector<std::vector<std::u16string>>& Variants() {
  // The order of the groups matters where a string is in two of them: Varied takes the first
  // match, so ア is swapped within the あ group, while ー may still turn into ア. Members differ in
  // length, as ㌀ and アパート do, so a swap can change the length of a text.
  static const std::vector<std::vector<std::u16string>> groups = {
      {u"あ", u"ア", u"ｱ", u"ぁ", u"ァ", u"ｧ"},
      {u"か", u"カ", u"ｶ", u"ヵ", u"ゕ"},
      {u"が", u"ガ", u"ｶﾞ", u"か\u3099", u"カ\u3099"},
      {u"つ", u"ツ", u"ｯ", u"っ", u"ッ", u"ﾂ"},
      {u"づ", u"ヅ", u"ﾂﾞ", u"つ\u3099"},
      {u"は", u"ハ", u"ﾊ"},
      {u"ば", u"バ", u"ﾊﾞ", u"は\u3099"},
      {u"ぱ", u"パ", u"ﾊﾟ", u"は\u309A"},
      {u"う", u"ウ", u"ｳ", u"ぅ"},
      {u"ゔ", u"ヴ", u"ｳﾞ", u"う\u3099"},
      {u"ー", u"ｰ", u"ア", u"あ"},
      {u"ゝ", u"ヽ"},
      {u"ゞ", u"ヾ"},
      {u"a", u"A", u"ａ", u"Ａ"},
      {u"e", u"E", u"ｅ", u"é", u"e\u0301", u"É"},
      {u"l", u"L", u"ｌ", u"Ｌ"},
      {u"1", u"１", u"①"},
      {u" ", u"\u00A0", u"\u3000"},
      {u"и", u"И", u"й", u"и\u0306"},
      {u"ß", u"ss", u"SS"},
      {u"ﬁ", u"fi", u"FI"},
      {u"㌀", u"アパート"},
      {u"𠮷", u"吉"},
      {u"\U00010428", u"\U00010400"},
  };
  return groups;
}

// Everything else that may stand in a needle or a text.
const std::vector<std::u16string>& Others() {
  // The two lone surrogates are deliberate entries: D842 followed by DFB7 forms 𠮷, so neighbouring
  // pieces can join into one character, and either alone is ill-formed UTF-16.
  static const std::vector<std::u16string> others = {
      u"東",         u"京",         u"見",         u"積",         u"書",         u"漢",
      u"字",         u"々",         u"〆",         u"ん",         u"ン",         u"ﾝ",
      u"ょ",         u"ョ",         u"ｮ",          u"ゐ",         u"ヰ",         u"を",
      u"ヲ",         u"ｦ",          u"ﾞ",          u"ﾟ",          u"\u3099",     u"\u309A",
      u"゛",         u"゜",         u"\u0301",     u"\u0308",     u"\u0323",     u"\u0334",
      u"\u0306",     u"\u0327",     u"\u20DD",     u"\u00AD",     u"\u200D",     u"\u200B",
      u"\u200C",     u"\u0001",     u"\uFEFF",     u"\u034F",     u"\uFE0F",     u"\u0000",
      u"\xD842",     u"\xDFB7",     u"\U0001F600", u"\U0001F468", u"\U0001F1EF", u"\U0001F1F5",
      u"\U00020000", u"\U000E0041", u"\r",         u"\n",         u"\r\n",       u"\t",
      u"-",          u"・",         u"･",          u"。",         u"｡",          u"、",
      u"·",          u"B",          u"b",          u"Ｂ",         u"z",          u"Z",
      u"x",          u"0",          u"9",          u"เ",          u"ก",          u"\u0E31",
      u"가",         u"\u1100",     u"\u1161",     u"\u11A8",     u"ㄱ",         u"\u0915",
      u"\u093F",     u"\u094D",     u"\u0937",
  };
  return others;
}

// The list must not be empty, as its size is the divisor. The result refers into the list.
template <typename T>
const T& Pick(std::mt19937& random, const std::vector<T>& from) {
  return from[random() % from.size()];
}

// A piece: one variant of some group, or one of the others.
std::u16string Piece(std::mt19937& random) {
  if (random() % 2 == 0) {
    // The group is drawn first and then its member, so a large group comes up no more often than a
    // small one.
    return Pick(random, Pick(random, Variants()));
  }
  return Pick(random, Others());
}

// Joins between zero and most pieces, both included; the limit counts pieces, not code units. A
// most of 3 gives 0 to 3.
std::u16string Pieces(std::mt19937& random, int most) {
  std::u16string text;
  for (int n = static_cast<int>(random() % (most + 1)); n > 0; --n) {
    text += Piece(random);
  }
  return text;
}

// The needle's pieces, each maybe swapped for a variant of its group.
std::u16string Varied(std::mt19937& random, const std::vector<std::u16string>& pieces) {
  std::u16string out;
  for (const std::u16string& piece : pieces) {
    std::u16string chosen = piece;
    // About half of the pieces are looked up. One from Others is in no group and stays as it is,
    // and the draw from a group may return the same piece again.
    if (random() % 2 == 0) {
      for (const auto& group : Variants()) {
        if (std::find(group.begin(), group.end(), piece) != group.end()) {
          chosen = Pick(random, group);
          break;
        }
      }
    }
    out += chosen;
  }
  return out;
}

}  // namespace

NeedleAndTexts SearchCaseSource::Next(int texts) {
  // The pieces are kept apart until the texts are made, because Varied swaps whole pieces and
  // could not find their borders in the joined needle.
  std::vector<std::u16string> pieces;
  for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
    pieces.push_back(Piece(random));
  }
  NeedleAndTexts out;
  for (const std::u16string& piece : pieces) {
    out.needle += piece;
  }
  for (int k = 0; k < texts; ++k) {
    // Texts 0, 3, 6 and so on hold the varied needle, with up to three random pieces on each side.
    // The export in text_search_compare.cpp picks its cases by the same k % 3, so change both
    // together.
    if (k % 3 == 0) {
      out.texts.push_back(Pieces(random, 3) + Varied(random, pieces) + Pieces(random, 3));
    } else {
      out.texts.push_back(Pieces(random, 10));
    }
  }
  return out;
}

std::string Hex(std::u16string_view text) {
  std::string out;
  // The longest output, a space and four digits, takes six bytes with the terminator.
  char unit[8];
  for (char16_t u : text) {
    std::snprintf(unit, sizeof unit, out.empty() ? "%04X" : " %04X", static_cast<unsigned>(u));
    out += unit;
  }
  return out;
}

namespace {

std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  std::istringstream in(hex);
  // Stops at the end or at the first thing that is not hex: "0061 3042" gives two units, and an
  // empty field gives an empty string.
  for (unsigned unit; in >> std::hex >> unit;) {
    out += static_cast<char16_t>(unit);
  }
  return out;
}

}  // namespace

void WriteSearchCases(const std::filesystem::path& path, const std::vector<SearchCase>& cases) {
  // Binary mode keeps the line ends as a bare \n on Windows too.
  std::ofstream out(path, std::ios::binary);
  out << "# expected\tneedle\ttext (UTF-16 code units in hex); ICU's Japanese collation search\n";
  for (const SearchCase& c : cases) {
    out << (c.expected ? 1 : 0) << '\t' << Hex(c.needle) << '\t' << Hex(c.text) << '\n';
  }
}

std::vector<SearchCase> ReadSearchCases(const std::filesystem::path& path) {
  std::vector<SearchCase> cases;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::size_t tab1 = line.find('\t');
    // Without a first tab, tab1 + 1 wraps round to 0 and this search finds nothing either; the
    // check below then skips the line.
    std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) {
      continue;
    }
    // For "1", tab, "0061", tab, "0041", the tabs are at 1 and 6, so the needle is the 4
    // characters from 2.
    cases.push_back({FromHex(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                     FromHex(line.substr(tab2 + 1)), line[0] == '1'});
  }
  return cases;
}

}  // namespace kumo::testing
