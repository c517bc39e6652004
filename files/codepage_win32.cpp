// Code page 932 through Windows' own converter. Where Windows maps more than
// the core allows (best fits, codes that do not come back, byte 0x80), the
// checks here refuse it, so that every file reads and writes as on Linux.
#include <climits>

#include "entries/text.h"
#include "files/codepage.h"
#include "files/cp932_round_trip.h"
#include "platform/win32_api.h"

namespace kumo {

namespace {

constexpr UINT kCp932 = 932;

// The length of the code at i: two for a lead byte, else one.
std::size_t CodeLength(std::string_view bytes, std::size_t i) {
  return IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(bytes[i])) ? 2 : 1;
}

// Appends the text of bytes; false, leaving text as it was, when any byte fails.
bool AppendDecoded(std::string_view bytes, std::u16string& text) {
  if (bytes.empty()) {
    return true;
  }
  if (bytes.size() > INT_MAX) {
    return false;
  }
  int length = static_cast<int>(bytes.size());
  int units = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (units <= 0) {
    return false;
  }
  std::size_t at = text.size();
  text.resize(at + static_cast<std::size_t>(units));
  MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), length,
                      reinterpret_cast<wchar_t*>(text.data() + at), units);
  return true;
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

}  // namespace

DecodedText DecodeCp932(std::string_view bytes) {
  DecodedText out;
  // Windows reads byte 0x80 as U+0080; the core's table has no such code.
  // A lead byte at the end has no code at all.
  bool whole = true;
  for (std::size_t i = 0; i < bytes.size() && whole; i += CodeLength(bytes, i)) {
    std::size_t length = CodeLength(bytes, i);
    whole = static_cast<unsigned char>(bytes[i]) != 0x80 && i + length <= bytes.size();
  }
  if (whole && AppendDecoded(bytes, out.text)) {
    out.ok = true;
    return out;
  }
  // Code by code, to find the first that fails and keep the text before it.
  out.text.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = CodeLength(bytes, i);
    if (static_cast<unsigned char>(bytes[i]) == 0x80 || i + length > bytes.size() ||
        !AppendDecoded(bytes.substr(i, length), out.text)) {
      out.errorOffset = i;
      return out;
    }
    i += length;
  }
  out.ok = true;
  return out;
}

EncodedText EncodeCp932(std::u16string_view text) {
  EncodedText out;
  if (Encoded(text, out.bytes)) {
    out.ok = true;
    EncodedText checked = CheckedCp932(text, out);
    if (checked.ok) {
      return checked;
    }
  }
  // Character by character, each checked both ways, to find the first that fails.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length =
        IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1]) ? 2 : 1;
    std::u16string_view character = text.substr(i, length);
    std::string bytes;
    if (!Encoded(character, bytes) || !CheckedCp932(character, {true, bytes, 0}).ok) {
      return {false, {}, i};
    }
    i += length;
  }
  return {false, {}, text.size()};
}

}  // namespace kumo
