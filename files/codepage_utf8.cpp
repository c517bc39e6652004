// UTF-8 by hand, the same on every platform, so that a file reads alike
// everywhere and the error offsets agree.
#include <cstdint>

#include "entries/text.h"
#include "files/codepage.h"

namespace kumo {

namespace {

// The length of the well-formed sequence at i, or 0 when none starts there:
// no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off.
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  std::size_t n = bytes.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  // The bounds test comes first, so a sequence cut off by the end of the input fails here instead
  // of reading past it.
  auto continuation = [&](std::size_t k, unsigned char low, unsigned char high) {
    return k < n && at(k) >= low && at(k) <= high;
  };
  unsigned char b = at(i);
  if (b < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 could only begin overlong forms of values below 0x80. Like stray continuation
  // bytes, they match no range and reach the final return 0.
  if (b >= 0xC2 && b <= 0xDF) {
    return continuation(i + 1, 0x80, 0xBF) ? 2 : 0;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    // After 0xE0, a second byte below 0xA0 would spell a value under U+0800, which is overlong;
    // after 0xED, one above 0x9F would spell a surrogate.
    unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = b == 0xED ? 0x9F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    // After 0xF0, a second byte below 0x90 would be overlong; after 0xF4, one above 0x8F would
    // pass U+10FFFF.
    unsigned char low = b == 0xF0 ? 0x90 : 0x80;
    unsigned char high = b == 0xF4 ? 0x8F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) &&
                   continuation(i + 3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

}  // namespace

DecodedText DecodeUtf8(std::string_view bytes) {
  DecodedText out;
  // No sequence gives more UTF-16 units than it has bytes, so the appends below stay within this
  // reservation.
  out.text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) {
      out.errorOffset = i;
      return out;
    }
    // Indexed by length, this strips the length marker from the lead byte. E3 81 82 starts as
    // 0x03, becomes 0xC1, then 0x3042.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(bytes[i]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.text += static_cast<char16_t>(0xD800 + (c >> 10));
      out.text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out.text += static_cast<char16_t>(c);
    }
    i += length;
  }
  out.ok = true;
  return out;
}

EncodedText EncodeUtf8(std::u16string_view text) {
  EncodedText out;
  out.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The pair is tested first, so a surrogate reaching the next branch is unpaired. The extra ++i
    // keeps the trail from being taken for a lone one.
    if (IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsLeadSurrogate(text[i]) || IsTrailSurrogate(text[i])) {
      // Bytes already written are dropped, since a failed result carries none.
      out.bytes.clear();
      out.errorIndex = i;
      return out;
    }
    if (c < 0x80) {
      out.bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      out.bytes += static_cast<char>(0xC0 | (c >> 6));
      out.bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out.bytes += static_cast<char>(0xE0 | (c >> 12));
      out.bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out.bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out.bytes += static_cast<char>(0xF0 | (c >> 18));
      out.bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out.bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out.bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.ok = true;
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

bool HasNonAscii(std::string_view bytes) {
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would never pass this test without
    // the cast.
    if (static_cast<unsigned char>(c) >= 0x80) {
      return true;
    }
  }
  return false;
}

}  // namespace kumo
