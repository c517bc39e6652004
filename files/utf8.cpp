// UTF-8 both ways, by hand: the list file's lossless form is read and written
// in one pass over buffers of known size.
#include <cstdint>
#include <cstring>
#include <string>

#include "files/codepage.h"

namespace kumo {

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Walks bytes as UTF-8; with Store, writes the text at out. Returns the offset
// of the first ill-formed sequence, or kNoError.
template <bool Store>
std::size_t Walk(std::string_view bytes, char16_t*& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t i = 0;
  auto in = [&](std::size_t k, unsigned char low, unsigned char high) {
    return k < n && b[k] >= low && b[k] <= high;
  };
  while (i < n) {
    unsigned char c = b[i];
    if (c < 0x80) {
      if constexpr (Store) {
        *out++ = c;
      }
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!in(i + 1, 0x80, 0xBF)) {
        return i;
      }
      if constexpr (Store) {
        *out++ = static_cast<char16_t>((c & 0x1F) << 6 | (b[i + 1] & 0x3F));
      }
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // No overlong forms after E0, no surrogates after ED.
      unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
      unsigned char high = c == 0xED ? 0x9F : 0xBF;
      if (!in(i + 1, low, high) || !in(i + 2, 0x80, 0xBF)) {
        return i;
      }
      if constexpr (Store) {
        *out++ =
            static_cast<char16_t>((c & 0x0F) << 12 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F));
      }
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // No overlong forms after F0, nothing above U+10FFFF after F4.
      unsigned char low = c == 0xF0 ? 0x90 : 0x80;
      unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
      if (!in(i + 1, low, high) || !in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) {
        return i;
      }
      if constexpr (Store) {
        char32_t cp =
            (c & 0x07) << 18 | (b[i + 1] & 0x3F) << 12 | (b[i + 2] & 0x3F) << 6 | (b[i + 3] & 0x3F);
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      }
      i += 4;
    } else {
      return i;
    }
  }
  return kNoError;
}

}  // namespace

std::size_t Utf8Size(std::u16string_view text) {
  std::size_t size = 0;
  for (char16_t c : text) {
    // A surrogate pair's halves take two bytes each.
    size += 1 + (c >= 0x80) + (c >= 0x800) - (c >= 0xD800 && c <= 0xDFFF);
  }
  return size;
}

std::size_t WriteUtf8(std::u16string_view text, char*& out) {
  char* p = out;
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | c >> 6);
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *p++ = static_cast<char>(0xE0 | c >> 12);
      *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (IsHigh(text[i]) && i + 1 < n && IsLow(text[i + 1])) {
      char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      *p++ = static_cast<char>(0xF0 | cp >> 18);
      *p++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
      ++i;
    } else {
      out = p;
      return i;
    }
  }
  out = p;
  return kNoError;
}

std::size_t ReadUtf8(std::string_view bytes, char16_t*& out) {
  return Walk<true>(bytes, out);
}

std::size_t FirstInvalidUtf8(std::string_view bytes) {
  char16_t* none = nullptr;
  return Walk<false>(bytes, none);
}

bool IsValidUtf8(std::string_view bytes) {
  return FirstInvalidUtf8(bytes) == kNoError;
}

bool HasNonAscii(std::string_view bytes) {
  // Eight bytes at a time; Japanese text answers within its first word.
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) {
      return true;
    }
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
      return true;
    }
  }
  return false;
}

}  // namespace kumo
