/*
 * Reads UTF-16 text as collation elements from static tables and decides where a needle's weights
 * match. ReadGroup does the central work: the property bits of the character at a position choose
 * between a prefix rule, a walk through the contractions, and the character's own elements. From
 * the same tables come bitmaps indexed by code unit, which narrow the positions a caller has to
 * try. MatchesAt then compares weights and applies the limits set by grapheme boundaries. The
 * derived tables are function-local statics, built once at first use and read through const
 * references afterwards.
 */
#include "search/text_search_elements.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "search/text_search_table.h"

namespace kumo::search_elements {

using namespace search_table;

namespace {

// A value per code point, identical blocks of them stored once.
struct Staged {
  std::vector<std::uint16_t> index;
  std::vector<std::uint32_t> blocks;

  // Two lookups: the block number for c, then the slot inside that block. If kBlockSize were 64, c
  // = 130 would read index[2] and then slot 2 of that block. c must be below kCodePoints, as
  // nothing is checked here.
  std::uint32_t operator[](char32_t c) const {
    return blocks[std::size_t{index[c / kBlockSize]} * kBlockSize + c % kBlockSize];
  }
};

// Read is called once with a callback taking (value, count) and must deliver the runs in code
// point order. Their counts have to add up to whole blocks, because a partly filled last block is
// not stored.
template <typename Read>
Staged Stage(Read read) {
  Staged out;
  out.index.reserve(kCodePoints / kBlockSize);
  std::unordered_multimap<std::uint64_t, std::uint16_t> known;  // by a hash of the values
  std::array<std::uint32_t, kBlockSize> block;
  std::size_t filled = 0;
  auto stored = [&](std::uint16_t id) {
    return std::equal(block.begin(), block.end(), out.blocks.begin() + id * kBlockSize);
  };
  auto finish = [&] {
    // Long runs make most blocks the same as the one before.
    if (!out.index.empty() && stored(out.index.back())) {
      out.index.push_back(out.index.back());
      return;
    }
    // FNV-1a's 64-bit constants, mixing in a whole value at a time instead of a byte. The hash
    // just narrows the candidates; stored() compares the values themselves, so a collision cannot
    // merge different blocks.
    std::uint64_t hash = 14695981039346656037u;
    for (std::uint32_t value : block) {
      hash = (hash ^ value) * 1099511628211u;
    }
    auto [first, last] = known.equal_range(hash);
    auto it = std::find_if(first, last, [&](const auto& entry) { return stored(entry.second); });
    if (it == last) {
      // Ids are 16 bits wide, so the data may have at most 65536 distinct blocks.
      auto id = static_cast<std::uint16_t>(out.blocks.size() / kBlockSize);
      out.blocks.insert(out.blocks.end(), block.begin(), block.end());
      it = known.emplace(hash, id);
    }
    out.index.push_back(it->second);
  };
  read([&](std::uint32_t value, std::size_t count) {
    // A run may cross block ends. With 64 values to a block, 60 filled and a count of 10, the
    // first pass writes 4 and finishes the block, the second writes 6 into the next.
    while (count > 0) {
      std::size_t n = std::min(count, kBlockSize - filled);
      std::fill_n(block.begin() + filled, n, value);
      filled += n;
      count -= n;
      if (filled == kBlockSize) {
        finish();
        filled = 0;
      }
    }
  });
  return out;
}

std::uint32_t Properties(char32_t c) {
  return PropertiesOf(c, kPropertyIndex, kPropertyBlocks, kPropertyValues);
}

// The references' runs, read out at first use.
std::uint32_t Reference(char32_t c) {
  static const Staged references =
      Stage([](auto put) { ReadReferences(kReferenceRuns, kReferenceRunsSize, put); });
  return references[c];
}

// The masked bits stay unshifted, so the result compares directly with constants such as kCr or
// kL.
std::uint32_t GraphemeOf(char32_t c) {
  return Properties(c) & kGraphemeMask;
}

bool IsLead(char16_t u) {
  return u >= 0xD800 && u < 0xDC00;
}
bool IsTrail(char16_t u) {
  return u >= 0xDC00 && u < 0xE000;
}

// The code point that ends just before i, with a surrogate pair joined and a lone surrogate
// returned as it is. i must be at least 1.
char32_t CodePointBefore(std::u16string_view s, std::size_t i) {
  if (i >= 2 && IsTrail(s[i - 1]) && IsLead(s[i - 2])) {
    return CodePointAt(s, i - 2);
  }
  return s[i - 1];
}

// Splits a 32-bit primary over up to two elements, 16 bits in each, placed above the low byte.
// 0x12345678 gives 0x123405 with kFirst, then 0x567800 without it; when the low half is zero there
// is no second element.
void AppendSingle(std::uint32_t primary, std::vector<std::uint32_t>& out) {
  out.push_back(kFirst | (primary >> 16) << 8 | 0x05);
  if (primary & 0xffff) {
    out.push_back((primary & 0xffff) << 8);
  }
}

// A reference packs an offset into kElements above kCountBits and the number of elements below.
// The flags are copied as the table has them.
void AppendList(std::uint32_t ref, std::vector<std::uint32_t>& out) {
  const std::uint32_t* first = kElements + (ref >> kCountBits);
  out.insert(out.end(), first, first + (ref & kCountMask));
}

// The elements of c read on its own.
void AppendOwn(char32_t c, std::vector<std::uint32_t>& out) {
  // The two special values are compared whole before the inline mask is tested, so neither can be
  // mistaken for an inline weight.
  std::uint32_t ref = Reference(c);
  if (ref == kUnassigned) {
    AppendSingle(UnassignedPrimary(c), out);
  } else if (ref == kHangul) {
    // out may already hold elements, so the syllable's part is remembered by where it starts. Just
    // the first element after that point may keep kFirst.
    std::size_t from = out.size();
    for (char32_t jamo : HangulJamo(c)) {
      AppendOwn(jamo, out);
    }
    // All of them are read at once, with the syllable.
    for (std::size_t i = from + 1; i < out.size(); ++i) {
      out[i] &= ~kFirst;
    }
  } else if ((ref & kInlineWeight) == kInlineWeight) {
    // The payload lacks the primary's low byte. A payload of 0x123456 becomes 0x12345600, which
    // AppendSingle splits into 0x123405 and 0x560000.
    AppendSingle((ref & ~kInlineWeight) << 8, out);
  } else {
    AppendList(ref, out);
  }
}

std::u16string_view TextOf(const Context& context) {
  return {kContextText + context.text, context.length};
}

// The contraction and prefix lists, by the character they start with or change.
struct Contexts {
  std::unordered_map<char32_t, std::pair<std::size_t, std::size_t>> contractions;  // [begin, end)
  // By the character and the last unit before it, longest prefix first.
  std::unordered_map<std::uint64_t, std::vector<const Context*>> prefixes;
};

// before fills the low 16 bits and c sits above them, so different pairs get different keys:
// U+30FC after U+30AB gives 0x30FC30AB.
std::uint64_t PrefixKey(char32_t c, char16_t before) {
  return static_cast<std::uint64_t>(c) << 16 | before;
}

const Contexts& SharedContexts() {
  static const Contexts contexts = [] {
    Contexts out;
    for (std::size_t i = 0; i < kContractionsCount; ++i) {
      // emplace changes nothing when the starter is already known, and the end is then moved up.
      // Entries 4, 5 and 6 with one starter give [4, 5) and finally [4, 7), which requires a
      // starter's entries to be adjacent in the table.
      auto [it, added] =
          out.contractions.emplace(CodePointAt(TextOf(kContractions[i]), 0), std::pair(i, i + 1));
      it->second.second = i + 1;
    }
    for (std::size_t i = 0; i < kPrefixesCount; ++i) {
      std::u16string_view text = TextOf(kPrefixes[i]);
      char32_t c = CodePointBefore(text, text.size());
      // A rule's text is the prefix followed by the character it changes. The key takes the unit
      // just before that character, so the prefix must hold at least one unit.
      out.prefixes[PrefixKey(c, text[text.size() - Units(c) - 1])].push_back(&kPrefixes[i]);
    }
    for (auto& [c, list] : out.prefixes) {
      // LongestPrefix returns the first rule that fits, so this order is what makes it the
      // longest.
      std::stable_sort(list.begin(), list.end(),
                       [](const Context* a, const Context* b) { return a->length > b->length; });
    }
    return out;
  }();
  return contexts;
}

// A walk down the contraction strings of one starter: the entries in
// [begin, end) all continue with what was read so far.
struct Trie {
  std::size_t begin;
  std::size_t end;
  std::size_t depth;  // code units read after the start
  // The entry that ends exactly at depth, if there is one; hasNext tells whether longer entries
  // remain in the range. Next recomputes both.
  const Context* value = nullptr;
  bool hasNext = false;

  // Reads c; false when no entry continues with it.
  bool Next(char32_t c) {
    char16_t units[2];
    std::size_t n = 1;
    if (c < 0x10000) {
      units[0] = static_cast<char16_t>(c);
    } else {
      units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3ff));
      n = 2;
    }
    // Narrows the range one code unit at a time, which relies on the entries being sorted by code
    // unit with a shorter string before its extensions (hence -1 past the end). With "AB", "ABC"
    // and "AD" at depth 1, reading B keeps the first two: "AB" becomes value and "ABC" sets
    // hasNext.
    for (std::size_t k = 0; k < n; ++k, ++depth) {
      auto unitAt = [&](std::size_t i) {
        std::u16string_view text = TextOf(kContractions[i]);
        return depth < text.size() ? static_cast<int>(text[depth]) : -1;
      };
      std::size_t lo = begin;
      while (lo < end && unitAt(lo) < units[k])
        ++lo;
      std::size_t hi = lo;
      while (hi < end && unitAt(hi) == units[k])
        ++hi;
      begin = lo;
      end = hi;
    }
    value = nullptr;
    hasNext = false;
    for (std::size_t i = begin; i < end; ++i) {
      if (kContractions[i].length == depth) {
        value = &kContractions[i];
      } else {
        hasNext = true;
      }
    }
    return begin < end;
  }
};

// A contraction's elements replace those of the starter; without a match the starter is read on
// its own. end is passed through so that callers can return the result directly.
std::size_t Finish(char32_t starter, const Context* value, std::size_t end,
                   std::vector<std::uint32_t>& out) {
  if (value) {
    AppendList(value->elements, out);
  } else {
    AppendOwn(starter, out);
  }
  return end;
}

// The combining marks after a contraction's match that may still extend it
// though others stand between, as ICU's discontiguous matching has it.
std::size_t ReadDiscontiguous(std::u16string_view text, char32_t starter, Trie matched,
                              const Context* value, std::size_t matchEnd, char32_t c, std::size_t p,
                              std::vector<std::uint32_t>& out) {
  // c is the mark that failed to extend the match directly, and p is just after it. With nothing
  // further there is no later mark to try.
  if (p >= text.size()) {
    return Finish(starter, value, matchEnd, out);
  }
  char32_t cur = CodePointAt(text, p);
  p += Units(cur);
  int prevClass = TrailClass(Properties(c));
  if (LeadClass(Properties(cur)) == 0) {
    return Finish(starter, value, matchEnd, out);
  }
  std::vector<char32_t> skipped = {c};
  // How many skipped marks lie before the last one accepted. Marks skipped after that stay outside
  // the group and are read again from matchEnd.
  std::size_t skippedAtMatch = 0;
  for (;;) {
    Trie trial = matched;
    // A mark may join across the skipped ones if its class is higher than that of the last skipped
    // mark: 230 can pass a 220, but not another 230. The walk is tried on a copy, so a failure
    // leaves matched as it was.
    if (prevClass < LeadClass(Properties(cur)) && trial.Next(cur) && trial.value) {
      matched = trial;
      value = trial.value;
      skippedAtMatch = skipped.size();
      matchEnd = p;
      if (!trial.hasNext) {
        break;
      }
    } else {
      skipped.push_back(cur);
      prevClass = TrailClass(Properties(cur));
    }
    if (p >= text.size()) {
      break;
    }
    cur = CodePointAt(text, p);
    p += Units(cur);
    if (LeadClass(Properties(cur)) == 0) {
      break;
    }
  }
  Finish(starter, value, matchEnd, out);
  // Marks passed over belong to this group, so their elements follow the contraction's and lose
  // kFirst. For a starter S and marks a, b with a contraction S+b, the output is S+b and then a,
  // and the group ends after b.
  for (std::size_t k = 0; k < skippedAtMatch; ++k) {
    std::size_t from = out.size();
    AppendOwn(skipped[k], out);
    for (std::size_t i = from; i < out.size(); ++i)
      out[i] &= ~kFirst;
  }
  return matchEnd;
}

// Finds the longest contraction by reading one character ahead: p is always just past c, while
// matchEnd, value and matched keep the last complete match. With entries "AB" and "ABCD", the text
// "ABCE" reaches E, fails, and falls back to "AB", ending after B.
std::size_t ReadContraction(std::u16string_view text, std::size_t pos, char32_t starter,
                            std::vector<std::uint32_t>& out) {
  // at() throws for a starter without entries, so call this just for characters that carry
  // kStartsContraction.
  auto span = SharedContexts().contractions.at(starter);
  Trie trie{span.first, span.second, Units(starter)};
  const Trie root = trie;
  Trie matched = root;
  const Context* value = nullptr;
  std::size_t matchEnd = pos + Units(starter);
  std::size_t p = matchEnd;
  if (p >= text.size()) {
    return Finish(starter, value, matchEnd, out);
  }
  char32_t c = CodePointAt(text, p);
  p += Units(c);
  int sinceMatch = 1;
  bool any = trie.Next(c);
  for (;;) {
    if (any && trie.value) {
      value = trie.value;
      matched = trie;
      matchEnd = p;
      if (!trie.hasNext || p >= text.size()) {
        return Finish(starter, value, matchEnd, out);
      }
      c = CodePointAt(text, p);
      p += Units(c);
      sinceMatch = 1;
    } else if (!any || p >= text.size()) {
      if (Properties(starter) & kTrailingMark) {
        // More than one character was read since the last match, so c is not the one right after
        // it. The discontiguous search has to begin at matchEnd, hence the step back.
        if (sinceMatch > 1) {
          p = matchEnd;
          c = CodePointAt(text, p);
          p += Units(c);
        }
        if (LeadClass(Properties(c)) != 0) {
          return ReadDiscontiguous(text, starter, matched, value, matchEnd, c, p, out);
        }
      }
      break;
    } else {
      c = CodePointAt(text, p);
      p += Units(c);
      ++sinceMatch;
    }
    any = trie.Next(c);
  }
  return Finish(starter, value, matchEnd, out);
}

// The map lookup sees a single unit before c; the loop then compares whole prefixes. Returns null
// when no rule fits, and the caller falls back to the character's own elements.
const Context* LongestPrefix(std::u16string_view text, std::size_t pos, char32_t c) {
  if (pos == 0) {
    return nullptr;
  }
  const auto& prefixes = SharedContexts().prefixes;
  auto it = prefixes.find(PrefixKey(c, text[pos - 1]));
  if (it == prefixes.end()) {
    return nullptr;
  }
  for (const Context* context : it->second) {
    std::u16string_view prefix = TextOf(*context);
    prefix.remove_suffix(Units(c));
    // The size test must come first: it keeps pos - prefix.size() from wrapping below zero.
    if (prefix.size() <= pos && text.substr(pos - prefix.size(), prefix.size()) == prefix) {
      return context;
    }
  }
  return nullptr;
}

// The BMP code units by the weights of the first two elements their group
// starts with when read on its own (kNone when it has one only), and the
// units whose group depends on context.
constexpr std::uint32_t kNone = ~0u;

struct Starts {
  // From a first weight to the units that can produce it, each with its second weight. A unit may
  // be listed more than once, which does no harm since the lists just set bits.
  std::unordered_map<std::uint32_t, std::vector<std::pair<char16_t, std::uint32_t>>> byFirst;
  StartBits surrogates{};
};

const Starts& SharedStarts() {
  static const Starts starts = [] {
    Starts out;
    auto add = [&](char32_t unit, const std::uint32_t* list, std::size_t count, bool plain) {
      // Supplementary characters are left out because their lead surrogate is already in the
      // surrogates bitmap, which MatchStarts includes for any needle.
      if (unit < 0x10000 && count > 0 && (list[0] & kFirst)) {
        out.byFirst[list[0] & kWeightMask].emplace_back(
            static_cast<char16_t>(unit), plain && count > 1 ? list[1] & kWeightMask : kNone);
      }
    };
    std::vector<std::uint32_t> list;
    // The counter is wider than 16 bits on purpose; a char16_t would wrap to 0 and the loop would
    // not end.
    for (char32_t u = 0; u < 0x10000; ++u) {
      if (u >= 0xD800 && u < 0xE000) {
        out.surrogates[u / 64] |= std::uint64_t{1} << (u % 64);
        continue;
      }
      list.clear();
      AppendOwn(u, list);
      // For a unit whose reading depends on context the second weight is not fixed, so it is
      // recorded as kNone and not used to rule the unit out.
      add(u, list.data(), list.size(), !(Properties(u) & (kHasPrefix | kStartsContraction)));
    }
    // A character read by its neighbours may start with any of its readings.
    for (std::size_t i = 0; i < kPrefixesCount; ++i) {
      std::u16string_view text = TextOf(kPrefixes[i]);
      std::uint32_t ref = kPrefixes[i].elements;
      add(CodePointBefore(text, text.size()), kElements + (ref >> kCountBits), ref & kCountMask,
          false);
    }
    for (std::size_t i = 0; i < kContractionsCount; ++i) {
      std::uint32_t ref = kContractions[i].elements;
      add(CodePointAt(TextOf(kContractions[i]), 0), kElements + (ref >> kCountBits),
          ref & kCountMask, false);
    }
    return out;
  }();
  return starts;
}

// The elements of each BMP code unit whose group is itself alone, wherever it
// stands: kContextual for the others.
constexpr std::uint32_t kContextual = ~0u;

struct OwnLists {
  // Each entry is an offset into elements and a count, packed as in AppendList. A unit without
  // elements has count 0, which is different from kContextual.
  std::vector<std::uint32_t> refs = std::vector<std::uint32_t>(0x10000, kContextual);
  std::vector<std::uint32_t> elements;
};

const OwnLists& SharedOwnLists() {
  static const OwnLists own = [] {
    OwnLists out;
    std::vector<std::uint32_t> list;
    for (char32_t u = 0; u < 0x10000; ++u) {
      if ((u >= 0xD800 && u < 0xE000) || (Properties(u) & (kHasPrefix | kStartsContraction))) {
        continue;
      }
      list.clear();
      AppendOwn(u, list);
      out.refs[u] = static_cast<std::uint32_t>(out.elements.size()) << kCountBits |
                    static_cast<std::uint32_t>(list.size());
      out.elements.insert(out.elements.end(), list.begin(), list.end());
    }
    return out;
  }();
  return own;
}

}  // namespace

// pos must be inside text and at the start of a group; out is cleared first. kHasPrefix takes
// precedence: a character with that bit whose rules all fail is read on its own, without trying
// contractions.
std::size_t ReadGroup(std::u16string_view text, std::size_t pos, std::vector<std::uint32_t>& out) {
  out.clear();
  char32_t c = CodePointAt(text, pos);
  std::uint32_t properties = Properties(c);
  if (properties & kHasPrefix) {
    if (const Context* context = LongestPrefix(text, pos, c)) {
      AppendList(context->elements, out);
      return pos + Units(c);
    }
  } else if (properties & kStartsContraction) {
    return ReadContraction(text, pos, c, out);
  }
  AppendOwn(c, out);
  return pos + Units(c);
}

std::vector<std::uint32_t> Weights(std::u16string_view text) {
  std::vector<std::uint32_t> weights;
  std::vector<std::uint32_t> group;
  for (std::size_t pos = 0; pos < text.size();) {
    pos = ReadGroup(text, pos, group);
    for (std::uint32_t e : group)
      weights.push_back(e & kWeightMask);
  }
  return weights;
}

namespace {

// Whether reading may restart at pos: nothing before it can reach past it.
bool GroupsRestartAt(std::u16string_view text, std::size_t pos) {
  if (pos == 0) {
    return true;
  }
  // A contraction could run across pos if the character before starts one or can stand inside one.
  // A combining mark there could have been taken by a discontiguous match.
  std::uint32_t before = Properties(CodePointBefore(text, pos));
  return !(before & (kStartsContraction | kInsideContraction)) && LeadClass(before) == 0;
}

}  // namespace

// Steps back to a place where reading may restart, then reads groups forward and sees whether one
// ends exactly at pos. A group covering 3 to 6 makes the answer for 5 false, since reading jumps
// from 3 to 6. scratch is overwritten.
bool GroupStartsAt(std::u16string_view text, std::size_t pos, std::vector<std::uint32_t>& scratch) {
  if (pos > 0 && pos < text.size() && IsTrail(text[pos]) && IsLead(text[pos - 1])) {
    return false;
  }
  std::size_t from = pos;
  while (!GroupsRestartAt(text, from)) {
    from -= Units(CodePointBefore(text, from));
  }
  while (from < pos) {
    from = ReadGroup(text, from, scratch);
  }
  return from == pos;
}

// The needle must have at least one weight. The bits mark candidates, not matches; MatchesAt still
// has to confirm them.
StartBits MatchStarts(const std::vector<std::uint32_t>& needle) {
  const Starts& starts = SharedStarts();
  StartBits bits = starts.surrogates;
  auto it = starts.byFirst.find(needle[0]);
  if (it != starts.byFirst.end()) {
    for (auto [unit, second] : it->second) {
      // A unit is ruled out by its second weight just when that weight is known and the needle has
      // one to compare with.
      if (second == kNone || needle.size() == 1 || second == needle[1]) {
        // Sixty-four units to a word: U+3042 is bit 2 of word 193.
        bits[unit / 64] |= std::uint64_t{1} << (unit % 64);
      }
    }
  }
  return bits;
}

namespace {

// Each prefix rule of a BMP character: the character, its key, and the
// weight its reading there starts with (kNone when no match may start on it).
struct PrefixStart {
  char32_t c;
  std::uint64_t key;
  std::uint32_t first;
  std::uint32_t ownFirst;
};

// kNone for an empty list, and for one whose first element does not begin its group.
std::uint32_t StartWeight(const std::uint32_t* list, std::size_t count) {
  return count > 0 && (list[0] & kFirst) ? list[0] & kWeightMask : kNone;
}

const std::vector<PrefixStart>& SharedPrefixStarts() {
  static const std::vector<PrefixStart> starts = [] {
    std::vector<PrefixStart> out;
    std::vector<std::uint32_t> own;
    for (std::size_t i = 0; i < kPrefixesCount; ++i) {
      std::u16string_view text = TextOf(kPrefixes[i]);
      char32_t c = CodePointBefore(text, text.size());
      if (c >= 0x10000) {
        continue;
      }
      std::uint32_t ref = kPrefixes[i].elements;
      own.clear();
      AppendOwn(c, own);
      // c is a single unit here, so the last unit of the prefix is at size - 2.
      out.push_back({c, PrefixKey(c, text[text.size() - 2]),
                     StartWeight(kElements + (ref >> kCountBits), ref & kCountMask),
                     StartWeight(own.data(), own.size())});
    }
    return out;
  }();
  return starts;
}

}  // namespace

// Each rule contributes on its own, so a character with several rules sets the same prefixed bit
// again and may add several keys.
PrefixStarts MatchPrefixStarts(std::uint32_t weight) {
  PrefixStarts out;
  for (const PrefixStart& start : SharedPrefixStarts()) {
    std::uint64_t bit = std::uint64_t{1} << (start.c % 64);
    out.prefixed[start.c / 64] |= bit;
    if (start.first == weight) {
      out.keys.push_back(start.key);
    }
    if (start.ownFirst == weight) {
      out.always[start.c / 64] |= bit;
    }
  }
  // MayStartAfter looks the keys up with a binary search, which needs them sorted.
  std::sort(out.keys.begin(), out.keys.end());
  return out;
}

// The own reading counts after any unit, since a rule may fail to apply. A key knows one unit of
// the prefix, so true means that a match may start here, not that the whole prefix is present.
bool PrefixStarts::MayStartAfter(char16_t unit, char16_t before) const {
  return ((always[unit / 64] >> (unit % 64)) & 1) ||
         (before != 0 && std::binary_search(keys.begin(), keys.end(), PrefixKey(unit, before)));
}

namespace {

// The plain units by the weight of their first element; those with one
// element; and the units whose group depends on context or has no elements.
struct Follows {
  std::unordered_map<std::uint32_t, std::vector<char16_t>> byFirst;
  // This and contextualOrEmpty can overlap: a prefixed character with one element in every reading
  // is in both.
  StartBits single{};
  StartBits contextualOrEmpty{};
};

const Follows& SharedFollows() {
  static const Follows follows = [] {
    Follows out;
    const OwnLists& own = SharedOwnLists();
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
      std::uint32_t ref = own.refs[u];
      std::uint64_t bit = std::uint64_t{1} << (u % 64);
      if (ref == kContextual || (ref & kCountMask) == 0) {
        out.contextualOrEmpty[u / 64] |= bit;
        continue;
      }
      if ((ref & kCountMask) == 1) {
        out.single[u / 64] |= bit;
      }
      out.byFirst[own.elements[ref >> kCountBits] & kWeightMask].push_back(
          static_cast<char16_t>(u));
    }
    // A character changed by the one before it stays a group of its own: one
    // element when each of its readings has one.
    std::vector<std::uint32_t> list;
    std::unordered_map<char32_t, bool> allSingle;
    for (std::size_t i = 0; i < kPrefixesCount; ++i) {
      std::u16string_view text = TextOf(kPrefixes[i]);
      char32_t c = CodePointBefore(text, text.size());
      auto [it, added] = allSingle.emplace(c, true);
      // The character's own reading is checked once, when it is first met. After that, a single
      // rule with another element count is enough to clear the flag for good.
      if (added) {
        list.clear();
        AppendOwn(c, list);
        it->second = list.size() == 1;
      }
      it->second = it->second && (kPrefixes[i].elements & kCountMask) == 1;
    }
    for (auto [c, single] : allSingle) {
      if (single && c < 0x10000) {
        out.single[c / 64] |= std::uint64_t{1} << (c % 64);
      }
    }
    return out;
  }();
  return follows;
}

}  // namespace

// For a weight that no plain unit starts with, the result is still the contextual and empty units,
// as those cannot be ruled out from the unit alone.
StartBits FollowStarts(std::uint32_t weight) {
  const Follows& follows = SharedFollows();
  StartBits bits = follows.contextualOrEmpty;
  auto it = follows.byFirst.find(weight);
  if (it != follows.byFirst.end()) {
    for (char16_t unit : it->second) {
      bits[unit / 64] |= std::uint64_t{1} << (unit % 64);
    }
  }
  return bits;
}

const StartBits& SingleElementUnits() {
  return SharedFollows().single;
}

// The first rule that fits decides, so the order matters: CR LF has to be tested before the rules
// that break around controls, and those before the ones that attach marks. Both ends of the text
// count as boundaries.
bool IsGraphemeBoundary(std::u16string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) {
    return true;
  }
  if (IsTrail(text[at]) && IsLead(text[at - 1])) {
    return false;
  }
  char32_t a = CodePointBefore(text, at);
  char32_t b = CodePointAt(text, at);
  std::uint32_t ga = GraphemeOf(a);
  std::uint32_t gb = GraphemeOf(b);
  if (ga == kCr && gb == kLf)
    return false;
  if (ga == kControl || ga == kCr || ga == kLf)
    return true;
  if (gb == kControl || gb == kCr || gb == kLf)
    return true;
  if (ga == kL && (gb == kL || gb == kV || gb == kLv || gb == kLvt))
    return false;
  if ((ga == kLv || ga == kV) && (gb == kV || gb == kT))
    return false;
  if ((ga == kLvt || ga == kT) && gb == kT)
    return false;
  if (gb == kExtend || gb == kZwj || gb == kSpacingMark)
    return false;
  if (ga == kPrepend)
    return false;
  if (Properties(b) & kLinkingConsonant) {
    // A consonant, marks and a virama, marks: the next consonant joins them.
    bool virama = false;
    std::size_t i = at;
    // Walks back from the boundary over marks, joiners and viramas. Consonant, virama, joiner,
    // consonant stays together; without a virama on the way there is no join.
    for (; i > 0; i -= Units(CodePointBefore(text, i))) {
      std::uint32_t before = Properties(CodePointBefore(text, i));
      if (!(before & (kMarkOrJoiner | kVirama)))
        break;
      virama = virama || (before & kVirama);
    }
    if (virama && i > 0 && (Properties(CodePointBefore(text, i)) & kLinkingConsonant)) {
      return false;
    }
  }
  if (ga == kZwj && (Properties(b) & kPictographic)) {
    // Starts before the joiner and skips extending characters; the joiner binds the two sides if a
    // pictographic character is found behind them.
    std::size_t i = at - Units(a);
    while (i > 0) {
      char32_t c = CodePointBefore(text, i);
      i -= Units(c);
      if (GraphemeOf(c) == kExtend)
        continue;
      if (Properties(c) & kPictographic)
        return false;
      break;
    }
    return true;
  }
  if (ga == kRegionalIndicator && gb == kRegionalIndicator) {
    // Regional indicators pair up from the start of their run. In a run of four, the position
    // after the second has count 2 and is a boundary; after the third it has count 3 and is not.
    int count = 0;
    for (std::size_t i = at; i > 0;) {
      char32_t c = CodePointBefore(text, i);
      if (GraphemeOf(c) != kRegionalIndicator)
        break;
      ++count;
      i -= Units(c);
    }
    return count % 2 == 0;
  }
  return true;
}

namespace {

// The first grapheme boundary after at, or none at the end.
std::ptrdiff_t FollowingBoundary(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) {
    return -1;
  }
  std::size_t p = at + Units(CodePointAt(text, at));
  // The end of the text is a boundary, so the loop stops there at the latest.
  while (!IsGraphemeBoundary(text, p)) {
    p += Units(CodePointAt(text, p));
  }
  return static_cast<std::ptrdiff_t>(p);
}

}  // namespace

// Works in two steps: the weights are compared group by group, then the limits of the match are
// checked against grapheme boundaries. start must be where a group starts, and needle must not be
// empty.
bool MatchesAt(std::u16string_view text, std::size_t start,
               const std::vector<std::uint32_t>& needle, Scratch& scratch) {
  // The needle against the elements from the group at start, and the element
  // after them.
  const OwnLists& own = SharedOwnLists();
  Seen first{};
  Seen last{};
  Seen next{};
  std::size_t matched = 0;
  for (std::size_t pos = start;;) {
    if (pos >= text.size()) {
      if (matched < needle.size()) {
        return false;
      }
      // The end mark has low == high as well; its end flag keeps the check for a match ending
      // inside a group from rejecting it.
      next = {0, text.size(), text.size(), true};
      break;
    }
    const std::uint32_t* list;
    std::size_t count;
    std::size_t end;
    // Looked up by code unit. Surrogates are kContextual in this table, so pairs go through
    // ReadGroup, which reads them as one character.
    std::uint32_t ref = own.refs[text[pos]];
    if (ref != kContextual) {
      list = own.elements.data() + (ref >> kCountBits);
      count = ref & kCountMask;
      end = pos + 1;
    } else {
      end = ReadGroup(text, pos, scratch.group);
      list = scratch.group.data();
      count = scratch.group.size();
    }
    std::size_t k = 0;
    for (; k < count && matched < needle.size(); ++k, ++matched) {
      // For a group from 4 to 6, the first element covers 4 to 6 and the later ones 6 to 6. The
      // checks below use this to tell whether a match starts or ends inside a group.
      Seen seen{list[k] & kWeightMask, (list[k] & kFirst) ? pos : end, end, false};
      if (seen.weight != needle[matched]) {
        return false;
      }
      if (matched == 0)
        first = seen;
      last = seen;
    }
    // An element is left over after the needle, either in the same group or in a later one. Groups
    // without elements are passed over, so next.low can lie beyond last.high.
    if (k < count) {
      next = {list[k] & kWeightMask, (list[k] & kFirst) ? pos : end, end, false};
      break;
    }
    pos = end;
  }
  std::size_t mStart = first.low;
  std::size_t minLimit = last.low;
  std::size_t maxLimit = next.low;
  // Rejects a start group that has no elements, where the first match comes from later text, and a
  // first element that does not begin its group.
  if (first.low != start || mStart == first.high) {
    return false;
  }
  // The next element belongs to the same group as the last match, so the match would end inside a
  // group.
  if (next.low == next.high && !next.end) {
    return false;
  }
  if (!IsGraphemeBoundary(text, mStart)) {
    return false;
  }
  bool allowMidCluster = false;
  if (text.size() > maxLimit) {
    // The end may fall inside a grapheme cluster if the next element has a nonzero primary (bits 8
    // to 23 of the weight), begins its group, and the character on one side of the limit carries a
    // decomposition boundary.
    allowMidCluster = ((next.weight >> 8) & 0xffff) != 0 && maxLimit >= last.high &&
                      next.high > maxLimit &&
                      ((Properties(CodePointAt(text, maxLimit)) & kBoundaryBefore) ||
                       (Properties(CodePointBefore(text, maxLimit)) & kBoundaryAfter));
  }
  std::size_t mLimit = maxLimit;
  if (minLimit < maxLimit) {
    if (minLimit == last.high && IsGraphemeBoundary(text, minLimit)) {
      mLimit = minLimit;
    } else {
      // Takes the shortest end that covers the last group. For a character at 4 to 5 followed by
      // ignorable text up to 7, the boundary after 4 is 5, so the match ends at 5 and not at 7.
      std::ptrdiff_t after = FollowingBoundary(text, minLimit);
      if (after >= static_cast<std::ptrdiff_t>(last.high) &&
          (!allowMidCluster || after < static_cast<std::ptrdiff_t>(maxLimit))) {
        mLimit = static_cast<std::size_t>(after);
      }
    }
  }
  if (!allowMidCluster) {
    // A cluster that reaches into the next element fails here: with the match at 4 to 5 and a
    // weighted mark at 5 to 6, the following boundary is 6, beyond maxLimit 5.
    if (mLimit > maxLimit || !IsGraphemeBoundary(text, mLimit)) {
      return false;
    }
  }
  return true;
}

std::u16string Folded(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = CodePointAt(text, i);
    i += Units(c);
    std::size_t lo = 0;
    std::size_t hi = kCaseFoldCount;
    // kCaseFolds is a flat list of pairs, the code point at 2 * i and its folding at 2 * i + 1,
    // sorted by code point. The search leaves lo at the first pair not below c, or at the count if
    // there is none.
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if (kCaseFolds[2 * mid] < c) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo < kCaseFoldCount && kCaseFolds[2 * lo] == c) {
      c = kCaseFolds[2 * lo + 1];
    }
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3ff));
    }
  }
  return out;
}

}  // namespace kumo::search_elements
