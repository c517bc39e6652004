// The case-insensitive search, the same on every platform: the text is read
// into collation elements from the generated table and matched the way ICU's
// collation string search matches (see text_search_elements.h).
#include "search/text_search.h"

#include <array>
#include <cstdint>
#include <vector>

#include "search/text_search_elements.h"

namespace kumo {

struct TextFinder::Backend {
  std::vector<std::uint32_t> weights;  // none: the needle is all ignorable characters
  std::u16string foldedNeedle;
  search_elements::StartBits starts;     // units a match may start at
  std::vector<std::uint8_t> startUnits;  // the same a byte a unit: the scan's one load
  search_elements::StartBits seconds;    // units that may follow such a one-element start
  search_elements::PrefixStarts prefixStarts;
  bool prepared = false;
  search_elements::Scratch scratch;
};

namespace {

// prepared: worth ruling out units before a text is read (a finder asked
// about many texts), else every unit is tried.
std::unique_ptr<TextFinder::Backend> MakeBackend(std::u16string_view needle, bool prepared) {
  auto backend = std::make_unique<TextFinder::Backend>();
  backend->weights = search_elements::Weights(needle);
  if (backend->weights.empty()) {
    // Collation would find it everywhere with length 0: look for it as it is.
    backend->foldedNeedle = search_elements::Folded(needle);
    return backend;
  }
  backend->prepared = prepared;
  if (!prepared) {
    return backend;
  }
  backend->starts = search_elements::MatchStarts(backend->weights);
  backend->startUnits.resize(std::size_t{1} << 16);
  for (std::size_t unit = 0; unit < backend->startUnits.size(); ++unit) {
    backend->startUnits[unit] = (backend->starts[unit / 64] >> (unit % 64)) & 1;
  }
  backend->prefixStarts = search_elements::MatchPrefixStarts(backend->weights[0]);
  if (backend->weights.size() > 1) {
    backend->seconds = search_elements::FollowStarts(backend->weights[1]);
  }
  return backend;
}

bool Has(const search_elements::StartBits& bits, char16_t unit) {
  return (bits[unit / 64] >> (unit % 64)) & 1;
}

bool BackendContains(TextFinder::Backend& backend, std::u16string_view text) {
  if (backend.weights.empty()) {
    return search_elements::Folded(text).find(backend.foldedNeedle) != std::u16string::npos;
  }
  const search_elements::StartBits& single = search_elements::SingleElementUnits();
  const std::uint8_t* mayStart = backend.startUnits.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (backend.prepared) {
      // Most units start no match: passed over a byte each, which a 32-bit
      // build tests far faster than a bit of a 64-bit word.
      while (i < text.size() && mayStart[text[i]] == 0) {
        ++i;
      }
      if (i == text.size()) {
        break;
      }
    }
    char16_t unit = text[i];
    if (backend.prepared) {
      if (!backend.prefixStarts.MayStartAt(text, i)) {
        continue;
      }
      // A start of one element alone: the needle's second weight begins the next group.
      if (backend.weights.size() > 1 && Has(single, unit) && i + 1 < text.size() &&
          !Has(backend.seconds, text[i + 1])) {
        continue;
      }
    }
    // Whether a group starts here at all is the dearer question: asked last.
    if (search_elements::MatchesAt(text, i, backend.weights, backend.scratch) &&
        search_elements::GroupStartsAt(text, i, backend.scratch.group)) {
      return true;
    }
  }
  return false;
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
  return BackendContains(*MakeBackend(needle, false), haystack);
}

}  // namespace kumo
