// Code page 932 through Windows' own converter. Where Windows maps more than
// the core allows (best fits, codes that do not come back, byte 0x80), the
// checks here refuse it, so that every file reads and writes as on Linux.
#include <climits>
#include <cstring>

#include "entries/text.h"
#include "files/codepage.h"
#include "platform/win32_api.h"

namespace kumo {

namespace {

constexpr UINT kCp932 = 932;

// The length of the code at i: two for a lead byte, else one.
std::size_t CodeLength(std::string_view bytes, std::size_t i) {
  return IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(bytes[i])) ? 2 : 1;
}

// Whether the code at i is one Windows has and the core has not: byte 0x80,
// which Windows reads as U+0080, or a lead byte at the end.
bool Refused(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]) == 0x80 || i + CodeLength(bytes, i) > bytes.size();
}

// Decodes bytes to out, which has room for bytes.size() units; the number of
// units written, or -1 when any byte fails.
int DecodeInto(std::string_view bytes, char16_t* out) {
  if (bytes.empty()) {
    return 0;
  }
  if (bytes.size() > INT_MAX) {
    return -1;
  }
  int length = static_cast<int>(bytes.size());
  int units = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), length,
                                  reinterpret_cast<wchar_t*>(out), length);
  return units > 0 ? units : -1;
}

// The bytes of text; false when any character has only a default or a best fit.
bool Encoded(std::u16string_view text, std::string& bytes) {
  bytes.clear();
  if (text.empty()) {
    return true;
  }
  if (text.size() > INT_MAX / 2) {
    return false;
  }
  const wchar_t* source = reinterpret_cast<const wchar_t*>(text.data());
  int length = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  int size = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, source, length, nullptr, 0, nullptr,
                                 &usedDefault);
  if (size <= 0 || usedDefault) {
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  int written = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, source, length, bytes.data(),
                                    size, nullptr, &usedDefault);
  return written == size && !usedDefault;
}

// The bytes of text, only when decoding them gives text back exactly: Windows
// writes U+F8F0 as 0xA0 without a default, yet 0xA0 reads as nothing.
bool EncodedExactly(std::u16string_view text, std::string& bytes) {
  if (!Encoded(text, bytes)) {
    return false;
  }
  std::u16string back(bytes.size(), u'\0');
  char16_t* end = back.data();
  return ReadCp932(bytes, end) == kNoError &&
         std::u16string_view(back.data(), static_cast<std::size_t>(end - back.data())) == text;
}

}  // namespace

std::size_t ReadCp932(std::string_view bytes, char16_t*& out) {
  bool whole = true;
  for (std::size_t i = 0; i < bytes.size() && whole; i += CodeLength(bytes, i)) {
    whole = !Refused(bytes, i);
  }
  if (whole) {
    int units = DecodeInto(bytes, out);
    if (units >= 0) {
      out += units;
      return kNoError;
    }
  }
  // Code by code, to find the first that fails and keep the text before it.
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = CodeLength(bytes, i);
    int units = Refused(bytes, i) ? -1 : DecodeInto(bytes.substr(i, length), out);
    if (units < 0) {
      return i;
    }
    out += units;
    i += length;
  }
  return kNoError;
}

std::size_t FirstInvalidCp932(std::string_view bytes) {
  std::u16string scratch(bytes.size(), u'\0');
  char16_t* end = scratch.data();
  return ReadCp932(bytes, end);
}

std::size_t WriteCp932(std::u16string_view text, char*& out) {
  std::string bytes;
  if (EncodedExactly(text, bytes)) {
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
    return kNoError;
  }
  // Character by character, each checked both ways, to find the first that fails.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length =
        IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1]) ? 2 : 1;
    if (!EncodedExactly(text.substr(i, length), bytes)) {
      return i;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
    i += length;
  }
  return kNoError;
}

}  // namespace kumo
