// The data behind the case-insensitive search: the collation elements that
// ICU's Japanese collator at secondary strength gives each code point, its
// contractions and prefix rules, and the character properties its string
// search consults. text_search_table.cpp is generated from ICU by
// text_search_table_gen; nothing here needs ICU.
//
// An element is what the string search compares: a 16-bit primary and an
// 8-bit secondary weight, plus kFirst when it is the first element read for
// its characters (a match may only start on such an element).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kumo::search_table {

inline constexpr char32_t kCodePoints = 0x110000;
inline constexpr std::size_t kBlockSize = 64;
inline constexpr std::uint32_t kFirst = 1u << 24;
inline constexpr std::uint32_t kWeightMask = kFirst - 1;

// Element references, per code point: a list in kElements (offset and count),
// or a rule that computes the list.
inline constexpr std::uint32_t kCountBits = 5;
inline constexpr std::uint32_t kCountMask = (1u << kCountBits) - 1;
inline constexpr std::size_t kMaxListLength = kCountMask;
inline constexpr std::uint32_t kUnassigned = 1u << 30;
inline constexpr std::uint32_t kHangul = kUnassigned | 1;
// | the top three bytes of a primary weight with common secondary and tertiary
inline constexpr std::uint32_t kInlineWeight = 3u << 30;

// Properties, per code point.
inline constexpr std::uint32_t kGraphemeMask = 0x1f;  // ICU's UGraphemeClusterBreak value
inline constexpr std::uint32_t kPictographic = 1u << 5;
inline constexpr std::uint32_t kBoundaryBefore = 1u << 6;  // canonical decomposition boundaries
inline constexpr std::uint32_t kBoundaryAfter = 1u << 7;
inline constexpr std::uint32_t kHasPrefix = 1u << 8;
inline constexpr std::uint32_t kStartsContraction = 1u << 9;
inline constexpr std::uint32_t kInsideContraction = 1u << 10;  // neither first nor last in one
inline constexpr std::uint32_t kTrailingMark = 1u << 11;       // a contraction of it ends in a mark
// For the break iterator's rule that keeps Indic conjuncts together.
inline constexpr std::uint32_t kLinkingConsonant = 1u << 12;
inline constexpr std::uint32_t kVirama = 1u << 13;
inline constexpr std::uint32_t kMarkOrJoiner = 1u << 14;  // a non-spacing mark with a class, or ZWJ
inline constexpr int kLeadShift = 16;   // canonical combining class of the first character
inline constexpr int kTrailShift = 24;  // and of the last, of the decomposition

inline int LeadClass(std::uint32_t properties) {
  return (properties >> kLeadShift) & 0xff;
}
inline int TrailClass(std::uint32_t properties) {
  return properties >> kTrailShift;
}

// Grapheme cluster break values, as ICU numbers them.
enum Grapheme : std::uint32_t {
  kOther = 0,
  kControl = 1,
  kCr = 2,
  kExtend = 3,
  kL = 4,
  kLf = 5,
  kLv = 6,
  kLvt = 7,
  kT = 8,
  kV = 9,
  kSpacingMark = 10,
  kPrepend = 11,
  kRegionalIndicator = 12,
  kZwj = 17,
};

// A contraction (the whole string) or a prefix rule (the prefix, then the
// character it changes), with the elements of the contraction or character.
struct Context {
  std::uint16_t text;  // into kContextText
  std::uint16_t length;
  std::uint32_t elements;  // a list reference
};

// The references of all code points in order, as runs (see ReadReferences).
extern const std::uint8_t kReferenceRuns[];
extern const std::size_t kReferenceRunsSize;
// The properties: blocks of indices into kPropertyValues.
extern const std::uint8_t kPropertyIndex[];
extern const std::uint8_t kPropertyBlocks[];
extern const std::uint32_t kPropertyValues[];
extern const std::uint32_t kElements[];
extern const char16_t kContextText[];
extern const std::uint32_t kCaseFolds[];  // pairs: code point, folded; ascending
extern const std::size_t kCaseFoldCount;
extern const Context kContractions[];  // ascending by text
extern const std::size_t kContractionsCount;
extern const Context kPrefixes[];  // ascending by text read backwards
extern const std::size_t kPrefixesCount;

inline constexpr char32_t kHangulFirst = 0xAC00;
inline constexpr char32_t kHangulLast = 0xD7A3;

// The code point at i: a pair, or a lone surrogate as itself.
inline char32_t CodePointAt(std::u16string_view s, std::size_t i) {
  char32_t c = s[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
    return 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  return c;
}

inline std::size_t Units(char32_t c) {
  return c < 0x10000 ? 1 : 2;
}

inline std::vector<char32_t> HangulJamo(char32_t syllable) {
  char32_t s = syllable - kHangulFirst;
  std::vector<char32_t> jamo = {0x1100 + s / 588, 0x1161 + (s % 588) / 28};
  if (s % 28 != 0) {
    jamo.push_back(0x11A7 + s % 28);
  }
  return jamo;
}

// The two elements of one weight with common secondary and tertiary weights.
inline std::vector<std::uint32_t> SingleWeight(std::uint32_t primary) {
  std::vector<std::uint32_t> list = {kFirst | (primary >> 16) << 8 | 0x05};
  if (primary & 0xffff) {
    list.push_back((primary & 0xffff) << 8);
  }
  return list;
}

// The primary weight of a list that SingleWeight makes, else 0.
inline std::uint32_t ElementsPrimary(const std::vector<std::uint32_t>& list) {
  if (list.empty() || list.size() > 2) {
    return 0;
  }
  std::uint32_t primary = ((list[0] >> 8) & 0xffff) << 16;
  if (list.size() == 2) {
    primary |= (list[1] >> 8) & 0xffff;
  }
  return SingleWeight(primary) == list ? primary : 0;
}

// ICU's weights for code points that nothing else gives one.
inline std::uint32_t UnassignedPrimary(char32_t c) {
  std::uint32_t n = c + 1;
  std::uint32_t primary = 2 + (n % 18) * 14;
  n /= 18;
  primary |= (2 + n % 254) << 8;
  n /= 254;
  primary |= (4 + n % 251) << 16;
  return primary | 0xFEu << 24;
}

inline std::vector<std::uint32_t> UnassignedElements(char32_t c) {
  return SingleWeight(UnassignedPrimary(c));
}

inline std::uint32_t PropertiesOf(char32_t c, const std::uint8_t* index, const std::uint8_t* blocks,
                                  const std::uint32_t* values) {
  return values[blocks[std::size_t{index[c / kBlockSize]} * kBlockSize + c % kBlockSize]];
}

// A primary weight's top three bytes as a number, each byte counted from 2,
// the least ICU gives one; and back.
inline std::int32_t PrimarySlot(std::uint32_t primary) {
  auto byte = [&](int shift) { return static_cast<std::int32_t>((primary >> shift) & 0xff) - 2; };
  return (byte(24) * 254 + byte(16)) * 254 + byte(8);
}
inline std::uint32_t SlotPrimary(std::int32_t slot) {
  auto s = static_cast<std::uint32_t>(slot);
  return (s / (254 * 254) + 2) << 24 | (s / 254 % 254 + 2) << 16 | (s % 254 + 2) << 8;
}

// The run encoding: a head byte (the kind in the top three bits, the length
// less one below, or kLongRun and the length as a varint after), then the
// kind's numbers as varints, signed ones zigzagged.
enum RunKind : std::uint8_t {
  kRunUnassigned,  // kUnassigned each
  kRunHangul,      // kHangul each
  kRunLists,       // each a list reference: its offset after the last list's end, signed; its count
  kRunSteps,       // a step, signed: each weight that far past the last stepped one
  kRunJump,        // a step, signed, for the first; the others step as the last run did
  kRunTwoBytes,    // each a weight's top two bytes, in two bytes
};
inline constexpr std::uint8_t kLongRun = 31;

struct RunReader {
  const std::uint8_t* at;
  std::uint32_t Number() {
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = *at++;
      n |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        return n;
      }
    }
  }
  std::int32_t Signed() {
    std::uint32_t n = Number();
    return static_cast<std::int32_t>(n >> 1) ^ -static_cast<std::int32_t>(n & 1);
  }
  // The kind of the next run; its length goes to count.
  RunKind Head(std::uint32_t& count) {
    std::uint8_t head = *at++;
    count = (head & 0x1f) == kLongRun ? Number() : (head & 0x1f) + 1u;
    return static_cast<RunKind>(head >> 5);
  }
};

// Calls put(reference, count) for every code point in order, count of them at once.
template <typename Put>
void ReadReferences(const std::uint8_t* runs, std::size_t size, Put put) {
  RunReader in{runs};
  std::int32_t slot = 0;
  std::int32_t step = 0;
  std::uint32_t listEnd = 0;
  while (in.at < runs + size) {
    std::uint32_t count = 0;
    RunKind kind = in.Head(count);
    if (kind == kRunUnassigned || kind == kRunHangul) {
      put(kind == kRunHangul ? kHangul : kUnassigned, count);
      continue;
    }
    if (kind == kRunJump) {
      slot += in.Signed();
      put(kInlineWeight | SlotPrimary(slot) >> 8, 1);
      --count;
    } else if (kind == kRunSteps) {
      step = in.Signed();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      switch (kind) {
        case kRunUnassigned:
        case kRunHangul:
          break;
        case kRunLists: {
          std::uint32_t offset = listEnd + static_cast<std::uint32_t>(in.Signed());
          std::uint32_t n = in.Number();
          listEnd = offset + n;
          put(offset << kCountBits | n, 1);
          break;
        }
        case kRunSteps:
        case kRunJump:
          slot += step;
          put(kInlineWeight | SlotPrimary(slot) >> 8, 1);
          break;
        case kRunTwoBytes: {
          std::uint32_t lead = *in.at++;
          put(kInlineWeight | lead << 16 | static_cast<std::uint32_t>(*in.at++) << 8, 1);
          break;
        }
      }
    }
  }
}

}  // namespace kumo::search_table
