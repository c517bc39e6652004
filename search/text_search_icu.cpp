// The reference: collation-based string search with the Japanese collator at
// secondary strength. Case, width and kana type are tertiary differences
// there and drop out; voiced marks and accents are secondary and stay.
#include "search/text_search_icu.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/usearch.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kumo {

namespace {

// Stateless deleters let unique_ptr own ICU's C handles. unique_ptr does not call them for a null
// pointer, so a failed open needs no extra care.
struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
struct SearchCloser {
  void operator()(UStringSearch* search) const { usearch_close(search); }
};
struct ElementsCloser {
  void operator()(UCollationElements* elements) const { ucol_closeElements(elements); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;
using Search = std::unique_ptr<UStringSearch, SearchCloser>;
using Elements = std::unique_ptr<UCollationElements, ElementsCloser>;

// ICU takes lengths as int32_t; anything longer must be kept away from the casts below.
constexpr std::size_t kMaxIcuLength = std::numeric_limits<int32_t>::max();

Collator OpenCollator() {
  UErrorCode status = U_ZERO_ERROR;
  Collator collator(ucol_open("ja", &status));
  if (U_FAILURE(status)) {
    return nullptr;
  }
  ucol_setStrength(collator.get(), UCOL_SECONDARY);
  return collator;
}

// True when some element has a primary or secondary weight; a tertiary weight alone does not count
// at this strength. Any ICU error gives false, which sends the caller to the folded comparison.
bool HasWeight(UCollator* collator, std::u16string_view needle) {
  UErrorCode status = U_ZERO_ERROR;
  Elements elements(
      ucol_openElements(collator, needle.data(), static_cast<int32_t>(needle.size()), &status));
  if (U_FAILURE(status)) {
    return false;
  }
  bool weighty = false;
  for (int32_t ce; (ce = ucol_next(elements.get(), &status)) != UCOL_NULLORDER;) {
    weighty = weighty || ucol_primaryOrder(ce) != 0 || ucol_secondaryOrder(ce) != 0;
  }
  return U_SUCCESS(status) && weighty;
}

// Simple case folding, for when ICU's searcher cannot be had.
std::u16string Folded(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = text[i++];
    // i is already past c here, so a pair consumes one more unit, while an unpaired surrogate is
    // folded as a code point of its own.
    if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i++]);
    }
    c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (U_IS_BMP(c)) {
      out += static_cast<char16_t>(c);
    } else {
      out += U16_LEAD(c);
      out += U16_TRAIL(c);
    }
  }
  return out;
}

}  // namespace

struct IcuTextFinder::Search {
  // Declared before search so that it is destroyed after it: the search uses this collator without
  // owning it.
  Collator collator;
  kumo::Search search;  // none: compare folded code units instead
  std::u16string needle;
  std::u16string foldedNeedle;
};

IcuTextFinder::IcuTextFinder(std::u16string_view needle) : search(std::make_unique<Search>()) {
  search->needle = needle;
  search->foldedNeedle = Folded(needle);
  // Returning early leaves search->search null, which is how Contains knows to compare folded
  // text.
  if (needle.empty() || needle.size() > kMaxIcuLength) {
    return;
  }
  search->collator = OpenCollator();
  // A needle of ignorable characters alone would match everywhere with length 0.
  if (!search->collator || !HasWeight(search->collator.get(), needle)) {
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(needle.size());
  // ICU keeps the pointer instead of copying the pattern, so it must point into the stored needle
  // and not into the caller's view. The needle also serves as the first text, until Contains sets
  // the real one.
  const char16_t* data = search->needle.data();
  search->search.reset(usearch_openFromCollator(data, length, data, length, search->collator.get(),
                                                nullptr, &status));
  if (U_FAILURE(status)) {
    search->search.reset();
  }
}

IcuTextFinder::~IcuTextFinder() = default;

bool IcuTextFinder::Contains(std::u16string_view text) {
  // An empty needle is found in any text, even an empty one, so this test has to precede the one
  // for empty text.
  if (search->needle.empty()) {
    return true;
  }
  if (!search->search || text.size() > kMaxIcuLength) {
    return Folded(text).find(search->foldedNeedle) != std::u16string::npos;
  }
  if (text.empty()) {
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  // This changes the state of the shared search object, so one finder must not run Contains on two
  // threads at once. The text is borrowed and has to stay alive during the search.
  usearch_setText(search->search.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  int32_t at = usearch_first(search->search.get(), &status);
  if (U_FAILURE(status)) {
    return Folded(text).find(search->foldedNeedle) != std::u16string::npos;
  }
  return at != USEARCH_DONE;
}

std::vector<bool> IcuGraphemeBoundaries(std::u16string_view text) {
  // One entry for each position including the end. If the iterator cannot be opened, every
  // position is reported as a boundary.
  std::vector<bool> out(text.size() + 1, true);
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* breaks =
      ubrk_open(UBRK_CHARACTER, "ja", text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) {
    return out;
  }
  for (std::size_t i = 0; i <= text.size(); ++i) {
    out[i] = ubrk_isBoundary(breaks, static_cast<int32_t>(i));
  }
  ubrk_close(breaks);
  return out;
}

}  // namespace kumo
