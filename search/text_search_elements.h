// Reading text the way ICU's string search reads it under the Japanese
// collator at secondary strength, from the generated table alone: the text
// falls into groups (a character, a contraction, a character changed by the
// ones before it), each with its collation elements; matches may only start
// and end where the search's grapheme and decomposition rules allow.
//
// How far this is ICU's answer: every code point's own elements, the
// contractions (longest match, and the discontiguous matches across
// combining marks), the prefix rules (the long vowel mark and the iteration
// marks after kana, the middle dot after L), Hangul syllables, implicit
// weights, lone surrogates, the grapheme rules of ICU's break iterator
// (including its rule for Indic conjuncts) and the search's match-boundary
// rules are modelled exactly; the generator refuses data it cannot express.
// Not modelled: a combining mark skipped by a discontiguous contraction that
// itself starts a contraction or has a prefix rule (ICU would read on from
// it; in the Japanese data only U+0F71 TIBETAN VOWEL SIGN AA starts one).
// The table holds one ICU version's data: regenerate it with the
// search_table target when ICU changes, and the comparison with ICU's
// search tells whether this still covers it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kumo::search_elements {

// The elements of the group at pos go to out (flag kFirst on the first one
// when it starts the group); returns where the group ends.
std::size_t ReadGroup(std::u16string_view text, std::size_t pos, std::vector<std::uint32_t>& out);

// The weights of text's elements, without flags.
std::vector<std::uint32_t> Weights(std::u16string_view text);

// Whether a group starts at pos when the text is read from its start.
bool GroupStartsAt(std::u16string_view text, std::size_t pos, std::vector<std::uint32_t>& scratch);

// The BMP code units a match of the needle's weights may start at: those
// whose group starts with its first weights, and every unit whose group
// depends on its neighbours.
using StartBits = std::array<std::uint64_t, 0x10000 / 64>;
StartBits MatchStarts(const std::vector<std::uint32_t>& needle);

// One element as the search sees it: its weight and the text it came from;
// low == high for every element but the first of its group.
struct Seen {
  std::uint32_t weight;
  std::size_t low;
  std::size_t high;
  bool end;  // past the last element
};

// Buffers a search keeps from one text to the next.
struct Scratch {
  std::vector<std::uint32_t> group;
};

// For the BMP characters that prefix rules change: whether the group of one
// may start with an element of a given weight, by the unit before it.
struct PrefixStarts {
  StartBits prefixed{};             // the characters with prefix rules
  StartBits always{};               // those whose own reading starts with it
  std::vector<std::uint64_t> keys;  // character and unit before, sorted

  // False only for a prefixed character whose reading there cannot start so.
  bool MayStartAt(std::u16string_view text, std::size_t at) const {
    char16_t unit = text[at];
    if (!((prefixed[unit / 64] >> (unit % 64)) & 1)) {
      return true;
    }
    return MayStartAfter(unit, at > 0 ? text[at - 1] : 0);
  }
  // before: the unit before, or 0 at the start of the text.
  bool MayStartAfter(char16_t unit, char16_t before) const;
};
PrefixStarts MatchPrefixStarts(std::uint32_t weight);

// The BMP code units whose group, when one starts at them, may begin with an
// element of this weight: also every unit whose group depends on context or
// has no elements at all.
StartBits FollowStarts(std::uint32_t weight);

// The BMP code units that are a group of their own wherever they stand, with
// one element (for those changed by the unit before, in every reading).
const StartBits& SingleElementUnits();

// Whether the search accepts a match of the needle's weights that starts with
// the first element of the group at start.
bool MatchesAt(std::u16string_view text, std::size_t start,
               const std::vector<std::uint32_t>& needle, Scratch& scratch);

// Grapheme cluster boundaries, as ICU's character break iterator has them.
bool IsGraphemeBoundary(std::u16string_view text, std::size_t at);

// Simple case folding, code point by code point.
std::u16string Folded(std::u16string_view text);

}  // namespace kumo::search_elements
