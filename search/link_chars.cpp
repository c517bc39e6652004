#include "search/link_chars.h"

#include <algorithm>
#include <iterator>

namespace kumo {

namespace {

// One class from first up to the next run's first.
struct Run {
  char32_t first;
  LinkChar type;
};

constexpr Run kRuns[] = {
#include "search/link_chars_table.inc"
};

}  // namespace

LinkChar ClassifyLinkChar(char32_t c) {
  if (c > 0x10FFFF) {
    return LinkChar::kOther;
  }
  const Run* after =
      std::upper_bound(std::begin(kRuns), std::end(kRuns), c,
                       [](char32_t value, const Run& run) { return value < run.first; });
  return after == std::begin(kRuns) ? LinkChar::kOther : std::prev(after)->type;
}

}  // namespace kumo
