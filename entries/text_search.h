// Whether one text occurs in another, the way the search command compares.
//
// Case-sensitive: the code units must be equal. Otherwise the Japanese
// locale's rules apply: upper and lower case, full-width and half-width forms,
// and hiragana and katakana are equal, while voiced marks and accents still
// differ. Each platform has its own backend; none of its types show here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kumo {

// A needle prepared once for a whole search: the locale's comparer is built
// here, not for every text it is asked about.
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
  std::unique_ptr<Backend> backend;  // the platform's comparer; none when case-sensitive
};

// True when needle occurs in haystack, compared as TextFinder compares.
bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool caseSensitive);

}  // namespace kumo
