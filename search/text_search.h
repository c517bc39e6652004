// Whether one text occurs in another, the way the search command compares.
//
// Case-sensitive: the code units must be equal. Otherwise the Japanese
// locale's rules apply: upper and lower case, full-width and half-width forms,
// and hiragana and katakana are equal, while voiced marks and accents still
// differ. The answers are those of ICU's collation search with the Japanese
// collator at secondary strength, from a table generated from ICU, so every
// platform gives the same ones without ICU.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kumo {

// A needle prepared once for a whole search: its collation elements and the
// code units a match may start at are worked out here, not for every text.
struct TextFinder {
  TextFinder(std::u16string_view needle, bool caseSensitive);
  ~TextFinder();
  TextFinder(const TextFinder&) = delete;
  TextFinder& operator=(const TextFinder&) = delete;

  // True when the needle occurs in text. An empty needle occurs in every text.
  bool Contains(std::u16string_view text);

  struct Backend;
  std::u16string needle;
  bool caseSensitive;
  std::unique_ptr<Backend> backend;  // the prepared needle; none when case-sensitive
};

// True when needle occurs in haystack, compared as TextFinder compares.
bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool caseSensitive);

}  // namespace kumo
