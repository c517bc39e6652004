// The quick pick's filter: words separated by spaces, each of which must occur
// in an entry's text or in its comment, compared case-insensitively as the
// search command compares with case distinction off. Entries are named by
// their positions only; no text is copied.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "entries/entry_list.h"

namespace kumo {

// The filter's words: split at ASCII spaces and ideographic spaces (U+3000),
// empty words left out.
std::vector<std::u16string> FilterWords(std::u16string_view filter);

// Whether every entry that holds each of words also holds each of earlier:
// each earlier word begins one of words, and what follows it there cannot
// join its last character (a voiced mark, a combining mark, the second half
// of a surrogate pair), so the new matches lie within the earlier ones.
bool NarrowsWithin(const std::vector<std::u16string>& earlier,
                   const std::vector<std::u16string>& words);

// One filtered state: its words and the positions that hold them, in list order.
struct FilterResult {
  std::vector<std::u16string> words;
  std::vector<Position> matches;
};

// The filter as the user types: the results of the last few filters are kept,
// so that a longer filter searches within the matches of a shorter one and
// taking a character back costs nothing.
struct EntryFilter {
  std::vector<FilterResult> recent;  // the current one last
};

// Forgets every result: the document's entries changed.
void ResetFilter(EntryFilter& filter);

// Filters doc by filter and returns the matching positions, in list order.
const std::vector<Position>& ApplyFilter(EntryFilter& filter, const Document& doc,
                                         std::u16string_view text);

// Whether entry pos holds every word, in its text or its comment.
bool EntryMatches(const Document& doc, Position pos, const std::vector<std::u16string>& words);

}  // namespace kumo
