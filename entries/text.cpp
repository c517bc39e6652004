/*
 * Formats numbers and line breaks into new strings, leaving the input untouched.
 */
#include "entries/text.h"

#include <string>

namespace kumo {

std::u16string NumberForm(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // 12 gives " 12" and -12 gives "-12".
  std::u16string form(1, value < 0 ? u'-' : u' ');
  form.append(digits.begin(), digits.end());
  return form;
}

std::u16string WithCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r') {
      out += crlf;
      // A CR LF pair is one break, so its LF is skipped and "a\r\nb" stays unchanged.
      if (i + 1 < text.size() && text[i + 1] == u'\n') {
        ++i;
      }
    } else if (c == u'\n') {
      out += crlf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kumo
