// The whole-text conversions, on top of the buffer ones.
#include "files/codepage.h"

namespace kumo {

namespace {

DecodedText Decode(std::string_view bytes, std::size_t (*read)(std::string_view, char16_t*&)) {
  DecodedText out;
  out.text.resize(bytes.size());
  char16_t* end = out.text.data();
  std::size_t error = read(bytes, end);
  out.text.resize(static_cast<std::size_t>(end - out.text.data()));
  out.ok = error == kNoError;
  out.errorOffset = out.ok ? 0 : error;
  return out;
}

EncodedText Encode(std::u16string_view text, std::size_t size,
                   std::size_t (*write)(std::u16string_view, char*&)) {
  EncodedText out;
  out.bytes.resize(size);
  char* end = out.bytes.data();
  std::size_t error = write(text, end);
  if (error != kNoError) {
    return {false, {}, error};
  }
  out.ok = true;
  return out;
}

}  // namespace

// The same for every backend: the code page has no other lengths.
std::size_t Cp932Size(std::u16string_view text) {
  std::size_t size = 0;
  for (char16_t c : text) {
    // Below U+0080 and the half-width katakana take one byte, the rest two.
    size += 2 - (c < 0x80) - (c >= 0xFF61 && c <= 0xFF9F);
  }
  return size;
}

DecodedText DecodeCp932(std::string_view bytes) {
  return Decode(bytes, &ReadCp932);
}

EncodedText EncodeCp932(std::u16string_view text) {
  return Encode(text, Cp932Size(text), &WriteCp932);
}

DecodedText DecodeUtf8(std::string_view bytes) {
  return Decode(bytes, &ReadUtf8);
}

EncodedText EncodeUtf8(std::u16string_view text) {
  return Encode(text, Utf8Size(text), &WriteUtf8);
}

}  // namespace kumo
