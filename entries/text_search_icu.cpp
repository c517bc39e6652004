// The ICU backend: collation-based string search with the Japanese collator
// at secondary strength. Case, width and kana type are tertiary differences
// there and drop out; voiced marks and accents are secondary and stay.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/usearch.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "entries/text_search.h"

namespace kumo {

namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
struct SearchCloser {
  void operator()(UStringSearch* search) const { usearch_close(search); }
};
struct ElementsCloser {
  void operator()(UCollationElements* elements) const { ucol_closeElements(elements); }
};
struct SetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;
using Search = std::unique_ptr<UStringSearch, SearchCloser>;
using Elements = std::unique_ptr<UCollationElements, ElementsCloser>;
using Set = std::unique_ptr<USet, SetCloser>;

constexpr int kUnits = 0x10000;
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

// Calls f with each collation element of text, raw (all levels).
template <typename F>
bool ForEachElement(UCollator* collator, std::u16string_view text, F f) {
  UErrorCode status = U_ZERO_ERROR;
  Elements elements(
      ucol_openElements(collator, text.data(), static_cast<int32_t>(text.size()), &status));
  if (U_FAILURE(status)) {
    return false;
  }
  for (int32_t ce; (ce = ucol_next(elements.get(), &status)) != UCOL_NULLORDER;) {
    f(ce);
  }
  return U_SUCCESS(status);
}

// The quick test that rules out most texts before the full search: every
// primary weight of the needle has to come from some code unit of the text.
// A unit yields the weights it has on its own, and those of each contraction
// it starts or each prefix rule it ends; surrogates are taken to yield anything.
struct UnitPrimaries {
  std::vector<std::pair<std::uint16_t, char16_t>> byPrimary;  // sorted by weight
  std::vector<char16_t> contextual;                           // units that yield anything
  bool usable = false;
};

using Primary = std::pair<std::uint16_t, char16_t>;

// Adds the primary weights of text's collation elements as yielded by unit.
bool AddPrimaries(UCollator* collator, std::u16string_view text, char16_t unit,
                  std::vector<Primary>& byPrimary) {
  return ForEachElement(collator, text, [&](int32_t ce) {
    if (std::uint16_t primary = static_cast<std::uint16_t>(ucol_primaryOrder(ce))) {
      byPrimary.emplace_back(primary, unit);
    }
  });
}

// A contraction's weights come from its first unit; a prefix rule changes
// the weights of what follows the first character, so every later unit gets
// all of the string's weights.
bool AddSetStrings(UCollator* collator, const USet* set, bool prefixRules,
                   std::vector<Primary>& byPrimary, std::vector<bool>& contextual) {
  UErrorCode status = U_ZERO_ERROR;
  char16_t buffer[64];
  for (int32_t i = 0, n = uset_getItemCount(set); i < n; ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    int32_t length = uset_getItem(set, i, &start, &end, buffer, 64, &status);
    if (U_FAILURE(status)) {
      return false;
    }
    if (length == 0) {
      for (UChar32 c = start; c <= end && c < kUnits; ++c) {
        contextual[c] = true;
      }
      continue;
    }
    std::u16string_view text(buffer, length);
    int32_t from = 0;
    U16_FWD_1(buffer, from, length);
    for (int32_t k = prefixRules ? from : 0; k < (prefixRules ? length : 1); ++k) {
      if (!AddPrimaries(collator, text, buffer[k], byPrimary)) {
        return false;
      }
    }
    for (char16_t unit : text) {
      // A syllable is taken apart into jamo, which may then combine with the next one.
      if (unit >= 0x1100 && unit < 0x1200) {
        std::fill(contextual.begin() + 0xAC00, contextual.begin() + 0xD7A4, true);
      }
    }
  }
  return true;
}

UnitPrimaries BuildUnitPrimaries() {
  Collator collator = OpenCollator();
  if (!collator) {
    return {};
  }
  UErrorCode status = U_ZERO_ERROR;
  // With normalisation on, a unit's weights would depend on its neighbours' order too.
  if (ucol_getAttribute(collator.get(), UCOL_NORMALIZATION_MODE, &status) != UCOL_OFF) {
    return {};
  }
  Set contractions(uset_openEmpty());
  Set withPrefixes(uset_openEmpty());
  ucol_getContractionsAndExpansions(collator.get(), contractions.get(), nullptr, false, &status);
  ucol_getContractionsAndExpansions(collator.get(), withPrefixes.get(), nullptr, true, &status);
  if (U_FAILURE(status)) {
    return {};
  }
  uset_removeAll(withPrefixes.get(), contractions.get());

  UnitPrimaries table;
  std::vector<bool> contextual(kUnits, false);
  std::fill(contextual.begin() + 0xD800, contextual.begin() + 0xE000, true);
  if (!AddSetStrings(collator.get(), contractions.get(), false, table.byPrimary, contextual) ||
      !AddSetStrings(collator.get(), withPrefixes.get(), true, table.byPrimary, contextual)) {
    return {};
  }
  for (int u = 0; u < kUnits; ++u) {
    char16_t unit = static_cast<char16_t>(u);
    if (contextual[u]) {
      table.contextual.push_back(unit);
    } else if (!AddPrimaries(collator.get(), std::u16string_view(&unit, 1), unit,
                             table.byPrimary)) {
      return {};
    }
  }
  std::sort(table.byPrimary.begin(), table.byPrimary.end());
  table.byPrimary.erase(std::unique(table.byPrimary.begin(), table.byPrimary.end()),
                        table.byPrimary.end());
  table.usable = true;
  return table;
}

const UnitPrimaries& SharedUnitPrimaries() {
  static const UnitPrimaries table = BuildUnitPrimaries();
  return table;
}

// Simple case folding, for when ICU's searcher cannot be had.
std::u16string Folded(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = text[i++];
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

struct TextFinder::Backend {
  Collator collator;
  Search search;  // none: compare folded code units instead
  std::u16string foldedNeedle;
  std::vector<std::uint32_t> unitMasks;  // per code unit, the needle weights it may yield
  std::uint32_t allMasks = 0;            // empty unitMasks: no quick test
};

namespace {

void PrepareQuickTest(TextFinder::Backend& backend, std::u16string_view needle) {
  const UnitPrimaries& units = SharedUnitPrimaries();
  if (!units.usable) {
    return;
  }
  std::vector<std::uint16_t> primaries;
  bool read = ForEachElement(backend.collator.get(), needle, [&](int32_t ce) {
    std::uint16_t primary = static_cast<std::uint16_t>(ucol_primaryOrder(ce));
    if (primary != 0 && primaries.size() < 32 &&
        std::find(primaries.begin(), primaries.end(), primary) == primaries.end()) {
      primaries.push_back(primary);
    }
  });
  if (!read || primaries.empty()) {
    return;
  }
  backend.allMasks = primaries.size() == 32 ? ~0u : (1u << primaries.size()) - 1;
  backend.unitMasks.assign(kUnits, 0);
  for (char16_t unit : units.contextual) {
    backend.unitMasks[unit] = backend.allMasks;
  }
  for (std::size_t k = 0; k < primaries.size(); ++k) {
    auto [first, last] = std::equal_range(
        units.byPrimary.begin(), units.byPrimary.end(), std::pair(primaries[k], char16_t{0}),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = first; it != last; ++it) {
      backend.unitMasks[it->second] |= 1u << k;
    }
  }
}

bool HasWeight(UCollator* collator, std::u16string_view needle) {
  bool weighty = false;
  bool read = ForEachElement(collator, needle, [&](int32_t ce) {
    weighty = weighty || ucol_primaryOrder(ce) != 0 || ucol_secondaryOrder(ce) != 0;
  });
  return read && weighty;
}

std::unique_ptr<TextFinder::Backend> MakeBackend(std::u16string_view needle, bool quickTest) {
  auto backend = std::make_unique<TextFinder::Backend>();
  backend->foldedNeedle = Folded(needle);
  if (needle.size() > kMaxIcuLength) {
    return backend;
  }
  backend->collator = OpenCollator();
  // A needle of ignorable characters alone would match everywhere with length 0.
  if (!backend->collator || !HasWeight(backend->collator.get(), needle)) {
    return backend;
  }
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(needle.size());
  backend->search.reset(usearch_openFromCollator(needle.data(), length, needle.data(), length,
                                                 backend->collator.get(), nullptr, &status));
  if (U_FAILURE(status)) {
    backend->search.reset();
    return backend;
  }
  if (quickTest) {
    PrepareQuickTest(*backend, needle);
  }
  return backend;
}

bool MayHold(const TextFinder::Backend& backend, std::u16string_view text) {
  std::uint32_t seen = 0;
  for (char16_t unit : text) {
    seen |= backend.unitMasks[unit];
    if (seen == backend.allMasks) {
      return true;
    }
  }
  return false;
}

bool BackendContains(TextFinder::Backend& backend, std::u16string_view text) {
  if (!backend.search || text.size() > kMaxIcuLength) {
    return Folded(text).find(backend.foldedNeedle) != std::u16string::npos;
  }
  if (text.empty()) {
    return false;
  }
  if (!backend.unitMasks.empty() && !MayHold(backend, text)) {
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  usearch_setText(backend.search.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  int32_t at = usearch_first(backend.search.get(), &status);
  if (U_FAILURE(status)) {
    return Folded(text).find(backend.foldedNeedle) != std::u16string::npos;
  }
  return at != USEARCH_DONE;
}

}  // namespace

TextFinder::TextFinder(std::u16string_view needle, bool caseSensitive)
    : needle(needle), caseSensitive(caseSensitive) {
  if (!caseSensitive && !needle.empty()) {
    backend = MakeBackend(needle, true);
  }
}

TextFinder::~TextFinder() = default;

bool TextFinder::Contains(std::u16string_view text) {
  if (!backend) {
    return text.find(needle) != std::u16string_view::npos;
  }
  return BackendContains(*backend, text);
}

bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool caseSensitive) {
  if (caseSensitive || needle.empty()) {
    return haystack.find(needle) != std::u16string_view::npos;
  }
  // Once only: building the quick test would cost more than it saves.
  return BackendContains(*MakeBackend(needle, false), haystack);
}

}  // namespace kumo
