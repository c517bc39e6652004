/*
 * Finds the entries that hold every word of a filter, reusing earlier results where it can. The
 * text is split into words; a result kept for the same words is returned as it is, otherwise the
 * smallest earlier result that must contain the new matches is scanned, or the whole list if there
 * is none. Kept results are bare positions, so they hold good only while the document stays
 * unchanged.
 */
#include "entries/entry_filter.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "search/text_search.h"

namespace kumo {

namespace {

// A filter typed, taken back and typed again stays cheap with this many kept.
constexpr std::size_t kRecentKept = 32;

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\u3000';
}

// A character that belongs with the one before it, so that a word ending
// before it is not found where the longer word is.
bool JoinsPrevious(char16_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x3099 && c <= 0x309C) || c == 0xFF9E || c == 0xFF9F || c == 0x200C || c == 0x200D ||
         (c >= 0xDC00 && c <= 0xDFFF) ||
         // The high half of the supplementary variation selectors.
         c == 0xDB40;
}

// Case counts here, so "Ab" is not refined by "abc"; a false merely costs a longer scan, while a
// wrong true would lose matches. With earlier "か" and word "か" followed by U+3099 the answer is
// false, since the mark makes another character of it.
bool Refines(const std::u16string& earlier, const std::u16string& word) {
  return word.starts_with(earlier) &&
         (word.size() == earlier.size() || !JoinsPrevious(word[earlier.size()]));
}

std::vector<Position> Everything(const Document& doc) {
  std::vector<Position> all(static_cast<std::size_t>(Count(doc)));
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<Position>(i);
  }
  return all;
}

using Finders = std::vector<std::unique_ptr<TextFinder>>;

Finders FindersFor(const std::vector<std::u16string>& words) {
  Finders finders;
  for (const std::u16string& word : words) {
    finders.push_back(std::make_unique<TextFinder>(word, false));
  }
  return finders;
}

// Each word may sit in either the text or the comment, but not run from one into the other. With
// no finders every entry holds.
bool Holds(const Document& doc, Position pos, Finders& finders) {
  const std::u16string& text = doc.items[static_cast<std::size_t>(pos)];
  const std::u16string& comment = doc.komento[static_cast<std::size_t>(pos)];
  return std::all_of(finders.begin(), finders.end(), [&](const std::unique_ptr<TextFinder>& f) {
    return f->Contains(text) || f->Contains(comment);
  });
}

// Below this many candidates a thread costs more than it saves.
constexpr std::size_t kPerThread = 2048;
constexpr unsigned kMostThreads = 8;

// The candidates that hold every word, in their order. The candidate at i is
// candidate(i). A long list is cut into slices searched at once, each with
// finders of its own, since a finder keeps scratch space.
std::vector<Position> Scan(const Document& doc, const std::vector<std::u16string>& words,
                           std::size_t count,
                           const std::function<Position(std::size_t)>& candidate) {
  // hardware_concurrency may return 0; at least 1 keeps the clamp's upper bound from falling below
  // its lower one.
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  auto slices = static_cast<unsigned>(
      std::clamp<std::size_t>(count / kPerThread, 1, std::min(hardware, kMostThreads)));
  std::vector<std::vector<Position>> found(slices);
  auto search = [&](unsigned slice) {
    Finders finders = FindersFor(words);
    // Neighbouring slices share a bound, so no candidate is skipped or searched twice: 7000 in 3
    // slices gives 0-2333, 2333-4666 and 4666-7000.
    std::size_t first = count * slice / slices;
    std::size_t last = count * (slice + 1) / slices;
    for (std::size_t i = first; i < last; ++i) {
      Position pos = candidate(i);
      if (Holds(doc, pos, finders)) {
        // Each slice writes only to its own vector, all made before the threads start, so no lock
        // is needed. The document must not change until the joins are done.
        found[slice].push_back(pos);
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned slice = 1; slice < slices; ++slice) {
    threads.emplace_back(search, slice);
  }
  // The calling thread takes slice 0, so a list of under 4096 candidates starts no thread.
  search(0);
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::vector<Position> matches = std::move(found[0]);
  // Joined in slice order, which keeps the matches in the order of the candidates whichever thread
  // finished first.
  for (unsigned slice = 1; slice < slices; ++slice) {
    matches.insert(matches.end(), found[slice].begin(), found[slice].end());
  }
  return matches;
}

}  // namespace

std::vector<std::u16string> FilterWords(std::u16string_view filter) {
  std::vector<std::u16string> words;
  std::size_t at = 0;
  while (at < filter.size()) {
    while (at < filter.size() && IsSpace(filter[at])) {
      ++at;
    }
    std::size_t end = at;
    while (end < filter.size() && !IsSpace(filter[end])) {
      ++end;
    }
    // Trailing spaces leave at and end equal, and no word is added.
    if (end > at) {
      words.emplace_back(filter.substr(at, end - at));
    }
    at = end;
  }
  return words;
}

// An empty earlier filter gives true for any words, so a kept full list can serve as the
// candidates.
bool NarrowsWithin(const std::vector<std::u16string>& earlier,
                   const std::vector<std::u16string>& words) {
  return std::all_of(earlier.begin(), earlier.end(), [&](const std::u16string& old) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::u16string& word) { return Refines(old, word); });
  });
}

// Needed after a comment changes as well, since comments are searched too.
void ResetFilter(EntryFilter& filter) {
  filter.recent.clear();
}

// The reference returned points into filter.recent and is good only until the next ApplyFilter or
// ResetFilter on the same filter.
const std::vector<Position>& ApplyFilter(EntryFilter& filter, const Document& doc,
                                         std::u16string_view text) {
  std::vector<std::u16string> words = FilterWords(text);
  std::vector<FilterResult>& recent = filter.recent;
  auto same = std::find_if(recent.begin(), recent.end(),
                           [&](const FilterResult& r) { return r.words == words; });
  if (same != recent.end()) {
    // Moves the hit to the end and keeps the others in order: A, B, C with A hit becomes B, C, A.
    // The front is thus the result unused for longest, the one dropped when the store is full.
    std::rotate(same, same + 1, recent.end());
    return recent.back().matches;
  }
  // The fewest candidates that surely hold every match.
  const std::vector<Position>* within = nullptr;
  // With "a" kept at 900 matches and "ab" at 40, typing "abc" scans just the 40.
  for (const FilterResult& r : recent) {
    if (NarrowsWithin(r.words, words) && (within == nullptr || r.matches.size() < within->size())) {
      within = &r.matches;
    }
  }
  FilterResult result{words, {}};
  if (words.empty()) {
    result.matches = Everything(doc);
  } else if (within != nullptr) {
    result.matches =
        Scan(doc, words, within->size(), [within](std::size_t i) { return (*within)[i]; });
  } else {
    result.matches = Scan(doc, words, static_cast<std::size_t>(Count(doc)),
                          [](std::size_t i) { return static_cast<Position>(i); });
  }
  // Comes after the scan because within points into recent, and erasing moves or destroys what it
  // points to.
  if (recent.size() >= kRecentKept) {
    recent.erase(recent.begin());
  }
  recent.push_back(std::move(result));
  return recent.back().matches;
}

bool EntryMatches(const Document& doc, Position pos, const std::vector<std::u16string>& words) {
  Finders finders = FindersFor(words);
  // The position is checked first, so one outside the list gives false and is never used as an
  // index.
  return IsEntry(doc, pos) && Holds(doc, pos, finders);
}

}  // namespace kumo
