// ICU's collation string search with the Japanese collator at secondary
// strength: the reference the table-driven search is checked against. Built
// only where ICU is; the program itself does not use it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace kumo {

// A needle prepared once, asked about many texts, ignoring case.
struct IcuTextFinder {
  explicit IcuTextFinder(std::u16string_view needle);
  ~IcuTextFinder();
  IcuTextFinder(const IcuTextFinder&) = delete;
  IcuTextFinder& operator=(const IcuTextFinder&) = delete;

  bool Contains(std::u16string_view text);

  struct Search;
  std::unique_ptr<Search> search;
};

// For each offset 0 … text.size(), whether ICU's character break iterator
// for Japanese puts a grapheme boundary there.
std::vector<bool> IcuGraphemeBoundaries(std::u16string_view text);

}  // namespace kumo
