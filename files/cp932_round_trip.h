// The last check of every code page 932 backend: decoding the bytes must give
// back the text exactly, whatever the converter's table says.
#pragma once

#include "files/codepage.h"

namespace kumo {

inline EncodedText CheckedCp932(std::u16string_view text, EncodedText encoded) {
  if (!encoded.ok) {
    return encoded;
  }
  DecodedText back = DecodeCp932(encoded.bytes);
  if (!back.ok || back.text != text) {
    std::size_t i = 0;
    while (i < text.size() && i < back.text.size() && text[i] == back.text[i]) {
      ++i;
    }
    return {false, {}, i};
  }
  return encoded;
}

}  // namespace kumo
