// Code page 932 by tables made once from ICU's converter: ICU says which
// bytes mean which character, the tables make whole files fast.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/codepage.h"

namespace kumo {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Stop callbacks both ways and no fallback mappings, so that a conversion either
// maps every unit exactly or fails where it cannot.
Converter OpenStrict(const char* name) {
  UErrorCode error = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &error));
  if (U_FAILURE(error)) {
    return nullptr;
  }
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
  ucnv_setFallback(converter.get(), false);
  return U_SUCCESS(error) ? std::move(converter) : nullptr;
}

// ICU's table rotates three control codes the IBM way (byte 0x1A is U+001C, 0x1C
// is U+007F, 0x7F is U+001A); Microsoft's maps every byte below 0x80 to itself.
char16_t FromIcuControl(char16_t c) {
  switch (c) {
    case 0x1C:
      return 0x1A;
    case 0x7F:
      return 0x1C;
    case 0x1A:
      return 0x7F;
    default:
      return c;
  }
}

char16_t ToIcuControl(char16_t c) {
  switch (c) {
    case 0x1A:
      return 0x1C;
    case 0x1C:
      return 0x7F;
    case 0x7F:
      return 0x1A;
    default:
      return c;
  }
}

constexpr char16_t kNone = 0xFFFF;  // no character: U+FFFF is in no code page
constexpr std::uint8_t kNoRow = 0xFF;

struct Tables {
  char16_t single[256];  // the character of a one-byte code, or kNone
  // The row of pair that a lead byte starts, or kNoRow; the rows of the sixty
  // lead bytes alone keep the table small enough for the fastest cache.
  std::uint8_t row[256];
  std::vector<char16_t> pair;  // row * 256 + trail
  // The code of each character above U+007F: one byte below 0x100, else lead * 256 + trail;
  // 0 when there is none.
  std::vector<std::uint16_t> code = std::vector<std::uint16_t>(0x10000, 0);
};

// The one character that bytes decode to in ICU's table, or kNone.
char16_t IcuDecodeOne(UConverter* converter, const char* bytes, std::size_t size) {
  ucnv_reset(converter);
  UChar text[4];
  UChar* target = text;
  const char* source = bytes;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_toUnicode(converter, &target, text + 4, &source, bytes + size, nullptr, true, &error);
  return U_SUCCESS(error) && target == text + 1 ? FromIcuControl(text[0]) : kNone;
}

// Whether ICU writes c as exactly these bytes.
bool IcuEncodesAs(UConverter* converter, char16_t c, const char* bytes, std::size_t size) {
  ucnv_reset(converter);
  UChar text = ToIcuControl(c);
  const UChar* source = &text;
  char out[8];
  char* target = out;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_fromUnicode(converter, &target, out + sizeof out, &source, &text + 1, nullptr, true, &error);
  return U_SUCCESS(error) && static_cast<std::size_t>(target - out) == size &&
         std::equal(out, target, bytes);
}

// A character has a code only when ICU writes it as a code that reads back as it.
Tables MakeTables() {
  Tables t;
  Converter converter = OpenStrict("windows-31j");
  for (int b = 0; b < 256; ++b) {
    t.single[b] = kNone;
    t.row[b] = kNoRow;
  }
  if (!converter) {
    return t;
  }
  // "windows-31j" is ICU's name for Microsoft's table (ibm-943_P15A-2003), which maps
  // 0x8160 to U+FF5E, 0x817C to U+FF0D and 0x815F to U+FF3C, and holds the NEC and IBM
  // rows and the user-defined area.
  for (int b = 0; b < 256; ++b) {
    char one = static_cast<char>(b);
    char16_t c = IcuDecodeOne(converter.get(), &one, 1);
    if (c != kNone) {
      t.single[b] = c;
      if (c >= 0x80 && IcuEncodesAs(converter.get(), c, &one, 1)) {
        t.code[c] = static_cast<std::uint16_t>(b);
      }
      continue;
    }
    std::size_t start = t.pair.size();
    t.pair.resize(start + 256, kNone);
    bool lead = false;
    for (int trail = 0; trail < 256; ++trail) {
      char two[2] = {one, static_cast<char>(trail)};
      char16_t d = IcuDecodeOne(converter.get(), two, 2);
      if (d == kNone) {
        continue;
      }
      lead = true;
      t.pair[start + trail] = d;
      if (d >= 0x80 && IcuEncodesAs(converter.get(), d, two, 2)) {
        t.code[d] = static_cast<std::uint16_t>(b * 256 + trail);
      }
    }
    if (lead) {
      t.row[b] = static_cast<std::uint8_t>(start / 256);
    } else {
      t.pair.resize(start);
    }
  }
  return t;
}

const Tables& Table() {
  static const Tables tables = MakeTables();
  return tables;
}

template <bool Store>
std::size_t Walk(std::string_view bytes, char16_t*& out) {
  const Tables& t = Table();
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  char16_t* p = out;
  std::size_t i = 0;
  std::size_t error = kNoError;
  while (i < n) {
    unsigned char c = b[i];
    if (c < 0x80) {
      // Every byte below 0x80 is itself.
      if constexpr (Store) {
        *p++ = c;
      }
      ++i;
      continue;
    }
    char16_t one = t.single[c];
    if (one != kNone) {
      if constexpr (Store) {
        *p++ = one;
      }
      ++i;
      continue;
    }
    std::uint8_t row = t.row[c];
    char16_t two = row != kNoRow && i + 1 < n ? t.pair[row * 256 + b[i + 1]] : kNone;
    if (two == kNone) {
      error = i;
      break;
    }
    if constexpr (Store) {
      *p++ = two;
    }
    i += 2;
  }
  out = p;
  return error;
}

}  // namespace

std::size_t WriteCp932(std::u16string_view text, char*& out) {
  const std::uint16_t* code = Table().code.data();
  char* p = out;
  std::size_t error = kNoError;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    std::uint16_t k = code[c];
    if (k == 0) {
      error = i;
      break;
    }
    if (k >= 0x100) {
      *p++ = static_cast<char>(k >> 8);
    }
    *p++ = static_cast<char>(k & 0xFF);
  }
  out = p;
  return error;
}

std::size_t ReadCp932(std::string_view bytes, char16_t*& out) {
  return Walk<true>(bytes, out);
}

std::size_t FirstInvalidCp932(std::string_view bytes) {
  char16_t* none = nullptr;
  return Walk<false>(bytes, none);
}

}  // namespace kumo
