// Writes text_search_table.cpp: what ICU's Japanese collator at secondary
// strength yields for every code point, for the contractions and the prefix
// rules, plus the character properties its string search looks at. The
// search itself then needs no ICU. Every entry is checked against ICU here;
// anything the table cannot say stops the program.
//
// Usage: text_search_table_gen OUTPUT.cpp
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "search/text_search_table.h"

namespace kumo::search_table {
namespace {

UCollator* collator = nullptr;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "text_search_table_gen: %s\n", why.c_str());
  std::exit(1);
}

std::u16string Utf16(char32_t c) {
  std::u16string s;
  if (c < 0x10000) {
    s += static_cast<char16_t>(c);
  } else {
    s += static_cast<char16_t>(U16_LEAD(c));
    s += static_cast<char16_t>(U16_TRAIL(c));
  }
  return s;
}

struct Seen {
  std::uint32_t value;  // pce24 | first flag
  int low;
  int high;
};

// The elements the string search sees for text, with the offsets it reads.
std::vector<Seen> Elements(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* it =
      ucol_openElements(collator, text.data(), static_cast<int32_t>(text.size()), &status);
  std::vector<Seen> out;
  for (;;) {
    int low = ucol_getOffset(it);
    int32_t ce = ucol_next(it, &status);
    int high = ucol_getOffset(it);
    if (ce == UCOL_NULLORDER) {
      break;
    }
    std::uint32_t pce = (static_cast<std::uint32_t>(ucol_primaryOrder(ce)) << 8) |
                        static_cast<std::uint32_t>(ucol_secondaryOrder(ce));
    if (pce != 0) {
      out.push_back({pce | (low < high ? kFirst : 0u), low, high});
    }
  }
  ucol_closeElements(it);
  if (U_FAILURE(status)) {
    Fail("collation elements failed");
  }
  return out;
}

// The elements of text read as one group: all end at its end, only the first
// may start at its start.
std::vector<std::uint32_t> Group(const std::u16string& text, int from = 0) {
  std::vector<std::uint32_t> values;
  for (const Seen& e : Elements(text)) {
    if (e.high <= from) {
      continue;
    }
    bool first = e.low < e.high;
    if (e.high != static_cast<int>(text.size()) || (first && e.low != from) ||
        (first && !values.empty())) {
      Fail("not one group");
    }
    values.push_back(e.value);
  }
  return values;
}

struct Pool {
  std::vector<std::uint32_t> elements;
  std::map<std::vector<std::uint32_t>, std::uint32_t> known;
  std::uint32_t Add(const std::vector<std::uint32_t>& list) {
    if (list.size() > kMaxListLength) {
      Fail("element list too long");
    }
    auto [it, added] = known.emplace(list, static_cast<std::uint32_t>(elements.size()));
    if (added) {
      elements.insert(elements.end(), list.begin(), list.end());
    }
    return it->second << kCountBits | static_cast<std::uint32_t>(list.size());
  }
};

struct RunWriter {
  std::vector<std::uint8_t> bytes;
  void Number(std::uint32_t n) {
    for (; n >= 0x80; n >>= 7) {
      bytes.push_back(static_cast<std::uint8_t>(n | 0x80));
    }
    bytes.push_back(static_cast<std::uint8_t>(n));
  }
  void Signed(std::int32_t n) {
    Number(static_cast<std::uint32_t>(n) << 1 ^ static_cast<std::uint32_t>(n >> 31));
  }
  void Head(RunKind kind, std::size_t count) {
    if (count <= kLongRun) {
      bytes.push_back(static_cast<std::uint8_t>(kind << 5 | (count - 1)));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(kind << 5 | kLongRun));
      Number(static_cast<std::uint32_t>(count));
    }
  }
};

RunKind KindOf(std::uint32_t ref) {
  if (ref == kUnassigned)
    return kRunUnassigned;
  if (ref == kHangul)
    return kRunHangul;
  if ((ref & kInlineWeight) != kInlineWeight)
    return kRunLists;
  return (ref & 0xff) == 0 ? kRunTwoBytes : kRunSteps;
}

// The references as ReadReferences reads them: a weight of three bytes
// steps from the one before, and a run keeps the step while it lasts.
std::vector<std::uint8_t> ReferenceRuns(const std::vector<std::uint32_t>& refs) {
  RunWriter out;
  std::int32_t slot = 0;
  std::int32_t step = 0;
  std::uint32_t listEnd = 0;
  auto slotAt = [&](std::size_t i) { return PrimarySlot((refs[i] & ~kInlineWeight) << 8); };
  // How many weights from i on step by step, the first from slot.
  auto stepping = [&](std::size_t i, std::int32_t from, std::int32_t by) {
    std::size_t n = 0;
    for (; i + n < refs.size() && KindOf(refs[i + n]) == kRunSteps && slotAt(i + n) == from + by;
         ++n) {
      from += by;
    }
    return n;
  };
  for (std::size_t i = 0; i < refs.size();) {
    RunKind kind = KindOf(refs[i]);
    std::size_t n = 1;
    if (kind == kRunSteps) {
      std::int32_t jump = slotAt(i) - slot;
      std::size_t kept = 1 + stepping(i + 1, slotAt(i), step);
      n = stepping(i, slot, jump);
      if (n > kept) {
        out.Head(kRunSteps, n);
        out.Signed(jump);
        step = jump;
      } else {
        n = kept;
        out.Head(kRunJump, n);
        out.Signed(jump);
      }
      slot = slotAt(i + n - 1);
      i += n;
      continue;
    }
    while (i + n < refs.size() && KindOf(refs[i + n]) == kind) {
      ++n;
    }
    out.Head(kind, n);
    for (std::size_t k = i; k < i + n; ++k) {
      if (kind == kRunLists) {
        std::uint32_t offset = refs[k] >> kCountBits;
        out.Signed(static_cast<std::int32_t>(offset - listEnd));
        out.Number(refs[k] & kCountMask);
        listEnd = offset + (refs[k] & kCountMask);
      } else if (kind == kRunTwoBytes) {
        out.bytes.push_back(static_cast<std::uint8_t>(refs[k] >> 16));
        out.bytes.push_back(static_cast<std::uint8_t>(refs[k] >> 8));
      }
    }
    i += n;
  }
  return out.bytes;
}

// The properties as indices into the distinct values (in the order they
// first appear), in blocks of them stored once.
struct PropertyTable {
  std::vector<std::uint32_t> values;
  std::vector<std::uint8_t> index;
  std::vector<std::uint8_t> blocks;
};

PropertyTable StageProperties(const std::vector<std::uint32_t>& properties) {
  PropertyTable out;
  std::map<std::uint32_t, std::uint8_t> valueIndex;
  std::map<std::vector<std::uint8_t>, std::uint8_t> known;
  for (std::size_t at = 0; at < properties.size(); at += kBlockSize) {
    std::vector<std::uint8_t> block;
    for (std::size_t i = at; i < at + kBlockSize; ++i) {
      auto [it, added] =
          valueIndex.emplace(properties[i], static_cast<std::uint8_t>(out.values.size()));
      if (added) {
        out.values.push_back(properties[i]);
      }
      block.push_back(it->second);
    }
    auto [it, added] = known.emplace(block, static_cast<std::uint8_t>(known.size()));
    if (added) {
      out.blocks.insert(out.blocks.end(), block.begin(), block.end());
    }
    out.index.push_back(it->second);
  }
  if (out.values.size() > 256 || known.size() > 256) {
    Fail("too many kinds of properties for bytes");
  }
  return out;
}

template <typename T>
void WriteArray(std::ostream& out, const char* type, const char* name, const std::vector<T>& v) {
  out << "const " << type << " " << name << "[] = {";
  for (std::size_t i = 0; i < v.size(); ++i) {
    out << (i % 12 == 0 ? "\n    " : " ") << "0x" << std::hex << static_cast<std::uint32_t>(v[i])
        << std::dec << ",";
  }
  out << "\n};\n";
}

int Run(const char* path) {
  UErrorCode status = U_ZERO_ERROR;
  collator = ucol_open("ja", &status);
  if (U_FAILURE(status)) {
    Fail("no Japanese collator");
  }
  ucol_setStrength(collator, UCOL_SECONDARY);
  if (ucol_getAttribute(collator, UCOL_NORMALIZATION_MODE, &status) != UCOL_OFF ||
      ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE) {
    Fail("the collator reads text differently than this table assumes");
  }

  // Contractions and prefix rules, as ICU lists them.
  USet* contractionSet = uset_openEmpty();
  USet* prefixSet = uset_openEmpty();
  ucol_getContractionsAndExpansions(collator, contractionSet, nullptr, false, &status);
  ucol_getContractionsAndExpansions(collator, prefixSet, nullptr, true, &status);
  uset_removeAll(prefixSet, contractionSet);
  auto strings = [&](USet* set) {
    std::vector<std::u16string> list;
    char16_t buffer[64];
    for (int32_t i = 0, n = uset_getItemCount(set); i < n; ++i) {
      UChar32 start = 0;
      UChar32 end = 0;
      int32_t length = uset_getItem(set, i, &start, &end, buffer, 64, &status);
      if (length > 0) {
        list.emplace_back(buffer, length);
      }
    }
    return list;
  };
  std::vector<std::u16string> contractions = strings(contractionSet);
  std::vector<std::u16string> prefixed = strings(prefixSet);
  if (U_FAILURE(status)) {
    Fail("contractions not listed");
  }

  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  std::vector<std::uint32_t> properties(kCodePoints, 0);
  for (char32_t c = 0; c < kCodePoints; ++c) {
    std::uint32_t p =
        static_cast<std::uint32_t>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
    if (p > kGraphemeMask) {
      Fail("grapheme break value out of range");
    }
    if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC))
      p |= kPictographic;
    UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_GUJARATI || script == USCRIPT_TELUGU || script == USCRIPT_MALAYALAM ||
        script == USCRIPT_ORIYA || script == USCRIPT_BENGALI || script == USCRIPT_DEVANAGARI) {
      int category = u_getIntPropertyValue(c, UCHAR_INDIC_SYLLABIC_CATEGORY);
      if (category == U_INSC_CONSONANT)
        p |= kLinkingConsonant;
      if (category == U_INSC_VIRAMA)
        p |= kVirama;
    }
    if (((p & kGraphemeMask) == kExtend && u_getCombiningClass(c) != 0) ||
        (p & kGraphemeMask) == kZwj) {
      p |= kMarkOrJoiner;
    }
    if (unorm2_hasBoundaryBefore(nfd, c))
      p |= kBoundaryBefore;
    if (unorm2_hasBoundaryAfter(nfd, c))
      p |= kBoundaryAfter;
    p |= static_cast<std::uint32_t>(u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS))
         << kLeadShift;
    p |= static_cast<std::uint32_t>(u_getIntPropertyValue(c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS))
         << kTrailShift;
    properties[c] = p;
  }

  Pool pool;
  std::vector<char16_t> contextText;
  std::vector<Context> contractionList;
  std::vector<Context> prefixList;
  auto addText = [&](const std::u16string& s) {
    auto at = static_cast<std::uint16_t>(contextText.size());
    if (at != contextText.size()) {
      Fail("too much context text");
    }
    contextText.insert(contextText.end(), s.begin(), s.end());
    return at;
  };
  for (const std::u16string& s : contractions) {
    char32_t starter = CodePointAt(s, 0);
    std::size_t last = s.size() - (U16_IS_TRAIL(s.back()) && s.size() > 1 ? 2 : 1);
    properties[starter] |= kStartsContraction;
    for (std::size_t i = 0; i < last;) {
      char32_t c = CodePointAt(s, i);
      if (i > 0)
        properties[c] |= kInsideContraction;
      i += c < 0x10000 ? 1 : 2;
    }
    if (LeadClass(properties[CodePointAt(s, last)]) != 0) {
      properties[starter] |= kTrailingMark;
    }
    contractionList.push_back(
        {addText(s), static_cast<std::uint16_t>(s.size()), pool.Add(Group(s))});
  }
  for (const std::u16string& s : prefixed) {
    std::size_t last = s.size() - (U16_IS_TRAIL(s.back()) && s.size() > 1 ? 2 : 1);
    char32_t c = CodePointAt(s, last);
    properties[c] |= kHasPrefix;
    std::u16string before = s.substr(0, last);
    // The prefix reads as it does on its own; the rest is the character's.
    std::vector<std::uint32_t> alone;
    for (const Seen& e : Elements(before))
      alone.push_back(e.value);
    std::vector<std::uint32_t> whole;
    for (const Seen& e : Elements(s)) {
      if (e.high <= static_cast<int>(last))
        whole.push_back(e.value);
    }
    if (alone != whole) {
      Fail("a prefix reads differently before its character");
    }
    prefixList.push_back({addText(s), static_cast<std::uint16_t>(s.size()),
                          pool.Add(Group(s, static_cast<int>(last)))});
  }
  for (char32_t c = 0; c < kCodePoints; ++c) {
    if ((properties[c] & kHasPrefix) && (properties[c] & kStartsContraction)) {
      Fail("a character with both a prefix rule and contractions");
    }
  }
  auto byText = [&](const Context& a, const Context& b) {
    return std::lexicographical_compare(
        contextText.begin() + a.text, contextText.begin() + a.text + a.length,
        contextText.begin() + b.text, contextText.begin() + b.text + b.length,
        [](char16_t x, char16_t y) { return x < y; });
  };
  std::sort(contractionList.begin(), contractionList.end(), byText);
  std::sort(prefixList.begin(), prefixList.end(), [&](const Context& a, const Context& b) {
    // By the prefixed character, then by the prefix read backwards.
    std::u16string x(contextText.begin() + a.text, contextText.begin() + a.text + a.length);
    std::u16string y(contextText.begin() + b.text, contextText.begin() + b.text + b.length);
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    return x < y;
  });

  // Each code point alone: its own list, an unassigned weight, a Hangul
  // syllable taken apart, or one weight of two or three bytes.
  std::vector<std::uint32_t> refs(kCodePoints, 0);
  std::vector<std::vector<std::uint32_t>> lists(kCodePoints);
  for (char32_t c = 0; c < kCodePoints; ++c) {
    lists[c] = Group(Utf16(c));
    std::uint32_t primary = ElementsPrimary(lists[c]);
    if (lists[c] == UnassignedElements(c)) {
      refs[c] = kUnassigned;
      continue;
    }
    if (c >= kHangulFirst && c <= kHangulLast) {
      std::vector<std::uint32_t> parts;
      for (char32_t jamo : HangulJamo(c)) {
        for (std::uint32_t e : lists[jamo])
          parts.push_back(parts.empty() ? e : e & ~kFirst);
      }
      if (parts == lists[c] && !(properties[c] & (kStartsContraction | kHasPrefix))) {
        refs[c] = kHangul;
        continue;
      }
    }
    if (primary != 0 && (primary & 0xff) == 0 &&
        ((primary & 0xff00) == 0 || SlotPrimary(PrimarySlot(primary)) == primary)) {
      refs[c] = kInlineWeight | primary >> 8;
      continue;
    }
    refs[c] = pool.Add(lists[c]);
  }
  std::vector<std::uint8_t> referenceRuns = ReferenceRuns(refs);
  PropertyTable propertyTable = StageProperties(properties);

  // Simple case folding, for needles that collation ignores altogether.
  std::vector<std::uint32_t> folds;
  for (char32_t c = 0; c < kCodePoints; ++c) {
    auto folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    if (folded != c) {
      folds.push_back(c);
      folds.push_back(folded);
    }
  }

  std::ostringstream out;
  out << "// Generated by text_search_table_gen from ICU " << U_ICU_VERSION
      << " (the \"ja\" collator, secondary strength). Do not edit.\n"
         "#include \"search/text_search_table.h\"\n\nnamespace kumo::search_table {\n\n";
  WriteArray(out, "std::uint8_t", "kReferenceRuns", referenceRuns);
  out << "const std::size_t kReferenceRunsSize = " << referenceRuns.size() << ";\n";
  WriteArray(out, "std::uint8_t", "kPropertyIndex", propertyTable.index);
  WriteArray(out, "std::uint8_t", "kPropertyBlocks", propertyTable.blocks);
  WriteArray(out, "std::uint32_t", "kPropertyValues", propertyTable.values);
  WriteArray(out, "std::uint32_t", "kElements", pool.elements);
  WriteArray(out, "char16_t", "kContextText", contextText);
  WriteArray(out, "std::uint32_t", "kCaseFolds", folds);
  out << "const std::size_t kCaseFoldCount = " << folds.size() / 2 << ";\n";
  for (auto [name, list] :
       {std::pair{"kContractions", &contractionList}, std::pair{"kPrefixes", &prefixList}}) {
    out << "const Context " << name << "[] = {\n";
    for (const Context& c : *list) {
      out << "    {" << c.text << ", " << c.length << ", 0x" << std::hex << c.elements << std::dec
          << "},\n";
    }
    out << "};\n";
    out << "const std::size_t " << name << "Count = " << list->size() << ";\n";
  }
  out << "\n}  // namespace kumo::search_table\n";
  std::ofstream(path) << out.str();

  // Read everything back through the same readers the search uses.
  std::vector<std::uint32_t> backRefs;
  ReadReferences(
      referenceRuns.data(), referenceRuns.size(),
      [&](std::uint32_t ref, std::uint32_t n) { backRefs.insert(backRefs.end(), n, ref); });
  if (backRefs != refs) {
    Fail("runs do not read back");
  }
  for (char32_t c = 0; c < kCodePoints; ++c) {
    if (PropertiesOf(c, propertyTable.index.data(), propertyTable.blocks.data(),
                     propertyTable.values.data()) != properties[c]) {
      Fail("properties do not read back");
    }
    std::vector<std::uint32_t> back;
    std::uint32_t ref = backRefs[c];
    if (ref == kUnassigned) {
      back = UnassignedElements(c);
    } else if (ref == kHangul) {
      back = lists[c];
    } else if ((ref & kInlineWeight) == kInlineWeight) {
      back = SingleWeight((ref & ~kInlineWeight) << 8);
    } else {
      back.assign(pool.elements.begin() + (ref >> kCountBits),
                  pool.elements.begin() + (ref >> kCountBits) + (ref & kCountMask));
    }
    if (back != lists[c]) {
      Fail("table does not read back");
    }
  }
  std::printf(
      "%zu elements, %zu bytes of reference runs, %zu property blocks, %zu contractions, "
      "%zu prefix rules\n",
      pool.elements.size(), referenceRuns.size(), propertyTable.blocks.size() / kBlockSize,
      contractionList.size(), prefixList.size());
  return 0;
}

}  // namespace
}  // namespace kumo::search_table

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: text_search_table_gen OUTPUT.cpp\n");
    return 2;
  }
  return kumo::search_table::Run(argv[1]);
}
