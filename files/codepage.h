// Strict conversions between UTF-16 text and the bytes of a list file: code
// page 932 (Microsoft's Japanese table) and UTF-8. Nothing is ever replaced or
// dropped: a byte or a character that has no exact counterpart fails the call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kumo {

struct DecodedText {
  bool ok = false;
  std::u16string text;          // on failure, the text before the first invalid byte
  std::size_t errorOffset = 0;  // on failure, the offset of the first invalid byte in the input
};

struct EncodedText {
  bool ok = false;             // true only when decoding bytes gives back the text exactly
  std::string bytes;           // empty on failure
  std::size_t errorIndex = 0;  // on failure, the UTF-16 index of the first character that fails
};

// Code page 932 bytes to text. Unassigned codes, a lead byte without its trail
// byte (also at the end) and the single bytes 0x80, 0xA0, 0xFD to 0xFF fail.
DecodedText DecodeCp932(std::string_view bytes);
// Text to code page 932. Fails for any character whose round trip through the
// code page does not give it back, such as U+301C, U+2212, U+00A0 or an emoji.
EncodedText EncodeCp932(std::u16string_view text);

// UTF-8 bytes to text; overlong forms, surrogates and truncated sequences fail.
// A byte-order mark is text like any other here.
DecodedText DecodeUtf8(std::string_view bytes);
// Text to UTF-8; fails only on an unpaired surrogate.
EncodedText EncodeUtf8(std::u16string_view text);

// Whether bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);
// Whether any byte is above 0x7F.
bool HasNonAscii(std::string_view bytes);

// The first c in bytes at or after from, or npos. Windows' C library looks
// at one byte at a time, so there this looks at a word at a time.
#ifdef _WIN32
std::size_t FindByte(std::string_view bytes, char c, std::size_t from = 0);
#else
inline std::size_t FindByte(std::string_view bytes, char c, std::size_t from = 0) {
  return bytes.find(c, from);
}
#endif

// The same conversions into buffers the caller sized, for whole files: no
// allocation, one pass. They fail exactly where the calls above fail.
inline constexpr std::size_t kNoError = static_cast<std::size_t>(-1);

// The bytes text takes in code page 932 (a character the code page lacks counts two).
std::size_t Cp932Size(std::u16string_view text);
// Writes text in code page 932 at out and moves out past it; returns the index
// of the first character without an exact code, or kNoError.
std::size_t WriteCp932(std::u16string_view text, char*& out);
// The bytes text takes in UTF-8 (an unpaired surrogate counts two).
std::size_t Utf8Size(std::u16string_view text);
// Writes text in UTF-8 at out and moves out past it; returns the index of the
// first unpaired surrogate, or kNoError.
std::size_t WriteUtf8(std::u16string_view text, char*& out);

// Decodes bytes to out, which has room for bytes.size() units, and moves out
// past the text; returns the offset of the first invalid byte, or kNoError.
std::size_t ReadCp932(std::string_view bytes, char16_t*& out);
std::size_t ReadUtf8(std::string_view bytes, char16_t*& out);
// The offset of the first invalid byte, or kNoError; nothing is decoded.
std::size_t FirstInvalidCp932(std::string_view bytes);
std::size_t FirstInvalidUtf8(std::string_view bytes);

}  // namespace kumo
