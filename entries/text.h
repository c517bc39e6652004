// Small helpers over UTF-16 text shared by the commands.
#pragma once

#include <string>
#include <string_view>

namespace kumo {

// CR LF, the line break of prompts, comments and files.
inline constexpr std::u16string_view crlf = u"\r\n";

// The halves of a UTF-16 surrogate pair.
constexpr bool IsLeadSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsTrailSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The number form of labels: a space (or a minus sign) and the decimal digits.
std::u16string NumberForm(long value);

// text with every line break (LF, CR or CR LF) turned into CR LF.
std::u16string WithCrLf(std::u16string_view text);

}  // namespace kumo
