#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

#include "files/codepage.h"
#include "files/cp932_round_trip.h"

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

// "windows-31j" is ICU's name for Microsoft's table (ibm-943_P15A-2003), which maps
// 0x8160 to U+FF5E, 0x817C to U+FF0D and 0x815F to U+FF3C, and holds the NEC and IBM
// rows and the user-defined area.
UConverter* Cp932() {
  thread_local Converter converter = OpenStrict("windows-31j");
  return converter.get();
}

DecodedText Decode(UConverter* converter, std::string_view bytes) {
  DecodedText out;
  if (converter == nullptr) {
    return out;
  }
  ucnv_reset(converter);
  // No byte gives more than one UTF-16 unit.
  out.text.resize(bytes.size());
  const char* source = bytes.data();
  const char* sourceEnd = bytes.data() + bytes.size();
  char16_t* target = out.text.data();
  UErrorCode error = U_ZERO_ERROR;
  ucnv_toUnicode(converter, &target, out.text.data() + out.text.size(), &source, sourceEnd, nullptr,
                 true, &error);
  out.text.resize(static_cast<std::size_t>(target - out.text.data()));
  if (U_SUCCESS(error)) {
    out.ok = true;
    return out;
  }
  char invalid[32];
  int8_t invalidLength = sizeof invalid;
  UErrorCode ignored = U_ZERO_ERROR;
  ucnv_getInvalidChars(converter, invalid, &invalidLength, &ignored);
  std::size_t consumed = static_cast<std::size_t>(source - bytes.data());
  std::size_t length = U_SUCCESS(ignored) ? static_cast<std::size_t>(invalidLength) : 0;
  out.errorOffset = consumed >= length ? consumed - length : 0;
  return out;
}

EncodedText Encode(UConverter* converter, std::u16string_view text) {
  EncodedText out;
  if (converter == nullptr) {
    return out;
  }
  ucnv_reset(converter);
  // Room to spare: code page 932 needs at most two bytes a unit.
  out.bytes.resize(text.size() * 3);
  const char16_t* source = text.data();
  const char16_t* sourceEnd = text.data() + text.size();
  char* target = out.bytes.data();
  UErrorCode error = U_ZERO_ERROR;
  ucnv_fromUnicode(converter, &target, out.bytes.data() + out.bytes.size(), &source, sourceEnd,
                   nullptr, true, &error);
  if (U_SUCCESS(error)) {
    out.bytes.resize(static_cast<std::size_t>(target - out.bytes.data()));
    out.ok = true;
    return out;
  }
  UChar invalid[8];
  int8_t invalidLength = sizeof invalid / sizeof invalid[0];
  UErrorCode ignored = U_ZERO_ERROR;
  ucnv_getInvalidUChars(converter, invalid, &invalidLength, &ignored);
  std::size_t consumed = static_cast<std::size_t>(source - text.data());
  std::size_t length = U_SUCCESS(ignored) ? static_cast<std::size_t>(invalidLength) : 0;
  out.bytes.clear();
  out.errorIndex = consumed >= length ? consumed - length : 0;
  return out;
}

// ICU's table rotates three control codes the IBM way (byte 0x1A is U+001C, 0x1C
// is U+007F, 0x7F is U+001A); Microsoft's maps every byte below 0x80 to itself.
// These bytes are never trail bytes, so swapping the code points back is exact.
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

}  // namespace

DecodedText DecodeCp932(std::string_view bytes) {
  DecodedText out = Decode(Cp932(), bytes);
  for (char16_t& c : out.text) {
    c = FromIcuControl(c);
  }
  return out;
}

EncodedText EncodeCp932(std::u16string_view text) {
  std::u16string icuText(text);
  for (char16_t& c : icuText) {
    c = ToIcuControl(c);
  }
  // Only exact mappings are in use, so the round trip holds; checking it keeps
  // the promise independent of the converter's table.
  return CheckedCp932(text, Encode(Cp932(), icuText));
}

}  // namespace kumo
