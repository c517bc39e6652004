// Code page 932 through Windows' own converter. Where Windows maps more than
// the core allows (best fits, codes that do not come back, byte 0x80), the
// checks here refuse it, so that every file reads and writes as on Linux.
//
// Windows' converter is asked once, at the first use, for its whole table;
// the lists then convert through that table. Asked text by text, the calls
// cost more than the conversion: a list of 32,767 records took three times as
// long to read, and ten times as long to write, as its bytes took to convert
// in one call.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "files/codepage.h"
#include "platform/win32_api.h"

namespace kumo {

namespace {

constexpr UINT kCp932 = 932;
constexpr char16_t kNone = 0xFFFF;  // no character: U+FFFF is no code's either

// The code page as Windows converts it, code by code and character by character.
struct Table {
  char16_t single[256];  // a one-byte code's character, or kNone
  // first << 8 | next: a lead byte's code's character, or kNone; after a
  // one-byte code, that code's character whatever follows
  std::unique_ptr<char16_t[]> pair;
  std::unique_ptr<std::uint16_t[]> code;  // a character's code: one byte below 0x100
  bool lead[256];

  Table();
};

constexpr std::uint16_t kNoCode = 0xFFFF;  // 0xFF is no lead byte

// One code strictly, as the core reads it: the character, or kNone.
char16_t DecodeCode(const char* bytes, int length) {
  wchar_t unit[2];
  int units = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes, length, unit, 2);
  return units == 1 ? static_cast<char16_t>(unit[0]) : kNone;
}

// The bytes the core gives c: below U+0080 and the half-width katakana take
// one, the rest two.
std::size_t LengthOf(char16_t c) {
  return 2 - (c < 0x80) - (c >= 0xFF61 && c <= 0xFF9F);
}

Table::Table() : pair(new char16_t[0x10000]), code(new std::uint16_t[0x10000]) {
  for (int b = 0; b < 256; ++b) {
    lead[b] = IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(b)) != 0;
    char byte = static_cast<char>(b);
    // Byte 0x80 reads as U+0080 in Windows and as nothing in the core.
    single[b] = lead[b] || b == 0x80 ? kNone : DecodeCode(&byte, 1);
  }
  for (int i = 0; i < 0x10000; ++i) {
    pair[i] = kNone;
    code[i] = kNoCode;
  }
  // Each lead byte's pairs in one call; the default character that a code
  // without a character reads as is asked again, strictly, code by code.
  CPINFOEXW info{};
  char16_t fallback = GetCPInfoExW(kCp932, 0, &info) ? info.UnicodeDefaultChar : kNone;
  for (int first = 0; first < 256; ++first) {
    if (!lead[first]) {
      continue;
    }
    char bytes[512];
    for (int trail = 0; trail < 256; ++trail) {
      bytes[2 * trail] = static_cast<char>(first);
      bytes[2 * trail + 1] = static_cast<char>(trail);
    }
    wchar_t units[512];
    int count = MultiByteToWideChar(kCp932, 0, bytes, 512, units, 512);
    for (int trail = 0; trail < 256; ++trail) {
      char16_t c = count == 256 ? static_cast<char16_t>(units[trail]) : fallback;
      if (c == fallback) {
        c = DecodeCode(bytes + 2 * trail, 2);
      }
      pair[first << 8 | trail] = c;
    }
  }
  // Every character that some code reads as, written by Windows in one call,
  // is a character the code page has when its code reads back as it.
  std::u16string image;
  std::size_t total = 0;
  {
    std::unique_ptr<bool[]> seen(new bool[0x10000]());
    auto add = [&](char16_t c) {
      if (c != kNone && !seen[c]) {
        seen[c] = true;
        image += c;
        total += LengthOf(c);
      }
    };
    for (char16_t c : single) {
      add(c);
    }
    for (int i = 0; i < 0x10000; ++i) {
      add(pair[i]);
    }
  }
  std::string written(total, '\0');
  BOOL usedDefault = FALSE;
  int size = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS,
                                 reinterpret_cast<const wchar_t*>(image.data()),
                                 static_cast<int>(image.size()), written.data(),
                                 static_cast<int>(written.size()), nullptr, &usedDefault);
  bool whole = size == static_cast<int>(total) && !usedDefault;
  std::size_t at = 0;
  for (char16_t c : image) {
    std::size_t length = LengthOf(c);
    char one[2];
    const char* out = written.data() + at;
    at += length;
    if (!whole) {
      // A character Windows cannot write in this call is asked alone.
      BOOL fell = FALSE;
      wchar_t unit = c;
      if (WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, &unit, 1, one, 2, nullptr, &fell) !=
              static_cast<int>(length) ||
          fell) {
        continue;
      }
      out = one;
    }
    auto b0 = static_cast<unsigned char>(out[0]);
    std::uint16_t value =
        length == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(out[1]));
    // Only when the code reads back as the character: Windows writes U+F8F0
    // as 0xA0 without a default, yet 0xA0 reads as nothing.
    char16_t back =
        length == 1 ? (lead[b0] ? kNone : single[b0]) : (lead[b0] ? pair[value] : kNone);
    if (back == c) {
      code[c] = value;
    }
  }
  for (int first = 0; first < 256; ++first) {
    if (!lead[first]) {
      std::fill_n(pair.get() + (first << 8), 256, single[first]);
    }
  }
}

const Table& Cp932() {
  static const Table table;
  return table;
}

// Reads from byte i, a code's first, code by code to the end, stopping at the
// first invalid byte.
std::size_t ReadCodes(const Table& table, const unsigned char* p, std::size_t size, std::size_t i,
                      char16_t*& out) {
  char16_t* to = out;
  for (; i < size;) {
    unsigned char b = p[i];
    char16_t c;
    if (table.lead[b]) {
      if (i + 1 == size || (c = table.pair[b << 8 | p[i + 1]]) == kNone) {
        out = to;
        return i;
      }
      i += 2;
    } else {
      if ((c = table.single[b]) == kNone) {
        out = to;
        return i;
      }
      ++i;
    }
    *to++ = c;
  }
  out = to;
  return kNoError;
}

}  // namespace

std::size_t ReadCp932(std::string_view bytes, char16_t*& out) {
  const Table& table = Cp932();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const char16_t* pair = table.pair.get();
  std::size_t size = bytes.size();
  char16_t* to = out;
  // Up to the last byte, every byte is read as if a code started there, and
  // whether one does is carried along: a code starts after a byte that ends
  // one, and only a lead byte that starts a code does not. Nothing then waits
  // on a table to know where the next code is, and mixed one- and two-byte
  // codes take no branch. A byte that starts no code stores its reading
  // where the next character will go, within the room the bytes give.
  // A block with an invalid code is read again code by code, to find it.
  constexpr std::size_t kBlock = 256;
  std::size_t i = 0;
  bool starts = true;
  while (i + 1 < size) {
    std::size_t blockStart = i;
    bool blockStarts = starts;
    char16_t* blockTo = to;
    std::size_t end = std::min(size - 1, i + kBlock);
    bool bad = false;
    for (; i < end; ++i) {
      unsigned char b = p[i];
      char16_t c = pair[b << 8 | p[i + 1]];
      *to = c;
      bad |= starts & (c == kNone);
      to += starts;
      starts = !(starts & table.lead[b]);
    }
    if (bad) {
      out = blockTo;
      return ReadCodes(table, p, size, blockStart + !blockStarts, out);
    }
  }
  out = to;
  return starts ? ReadCodes(table, p, size, i, out) : kNoError;
}

std::size_t FindByte(std::string_view bytes, char c, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  const char* p = bytes.data();
  std::size_t i = from;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    word ^= pattern;
    // A byte equal to c is now zero; the lowest mark is the first such byte
    // (marks above it may be false, from the borrow).
    std::uint64_t zero = (word - kOnes) & ~word & kHighBits;
    if (zero != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
    }
  }
  for (; i < bytes.size(); ++i) {
    if (p[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::size_t FirstInvalidCp932(std::string_view bytes) {
  const Table& table = Cp932();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char b = p[i];
    if (table.lead[b]) {
      if (i + 1 == bytes.size() || table.pair[b << 8 | p[i + 1]] == kNone) {
        return i;
      }
      i += 2;
    } else {
      if (table.single[b] == kNone) {
        return i;
      }
      ++i;
    }
  }
  return kNoError;
}

std::size_t WriteCp932(std::u16string_view text, char*& out) {
  const Table& table = Cp932();
  const std::uint16_t* codes = table.code.get();
  char* to = out;
  std::size_t i = 0;
  // Up to the last character, each stores two bytes and keeps one or both,
  // without a branch on the length: a one-byte code's second store lands
  // where the next character's first byte goes, inside the room it counts.
  for (; i + 1 < text.size(); ++i) {
    std::uint16_t code = codes[text[i]];
    if (code == kNoCode) {
      out = to;
      return i;
    }
    // Both bytes in one store, the lead first in Windows' little-endian
    // order: a two-byte code turned by a byte, a one-byte code as it is.
    // Chosen by a test of the length, the stores became a branch.
    bool two = code > 0xFF;
    auto word = std::rotr(code, 8 * static_cast<int>(two));
    std::memcpy(to, &word, 2);
    to += 1 + static_cast<std::size_t>(two);
  }
  for (; i < text.size(); ++i) {
    std::uint16_t code = table.code[text[i]];
    if (code == kNoCode) {
      out = to;
      return i;
    }
    if (code > 0xFF) {
      *to++ = static_cast<char>(code >> 8);
    }
    *to++ = static_cast<char>(code & 0xFF);
  }
  out = to;
  return kNoError;
}

}  // namespace kumo
