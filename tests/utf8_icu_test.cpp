// The hand-written UTF-8 against ICU's converter, which it replaced: the same
// text, the same failures and the same error offsets.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "files/codepage.h"

namespace kumo {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// One converter serves a whole test and is reset before each conversion, so a failed input leaves
// no state behind for the next one.
class Utf8AgainstIcu : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode error = U_ZERO_ERROR;
    converter.reset(ucnv_open("UTF-8", &error));
    // By default ICU replaces bad input and reports success; the stop callbacks make it fail at
    // the first bad sequence instead.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &error);
    // ICU calls return at once when error already holds a failure, so this one check covers the
    // open and both callbacks.
    ASSERT_TRUE(U_SUCCESS(error));
  }

  DecodedText IcuDecode(std::string_view bytes) {
    DecodedText out;
    ucnv_reset(converter.get());
    // One UTF-16 unit per byte is always enough: the longest sequence, four bytes, gives two
    // units.
    out.text.resize(bytes.size());
    const char* source = bytes.data();
    char16_t* target = out.text.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, out.text.data() + out.text.size(), &source,
                   bytes.data() + bytes.size(), nullptr, true, &error);
    // On failure the text decoded before the bad bytes stays, and the test compares it too.
    out.text.resize(static_cast<std::size_t>(target - out.text.data()));
    out.ok = U_SUCCESS(error);
    if (!out.ok) {
      char invalid[32];
      // In and out: the buffer's capacity going in, the number of bad bytes coming back.
      int8_t length = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(converter.get(), invalid, &length, &ignored);
      // source has moved past the bad bytes, so their count is taken off. For "x\xFF" it stands at
      // 2 with one bad byte, giving offset 1.
      out.errorOffset = static_cast<std::size_t>(source - bytes.data()) - length;
    }
    return out;
  }

  EncodedText IcuEncode(std::u16string_view text) {
    EncodedText out;
    ucnv_reset(converter.get());
    // A unit needs at most three bytes; a surrogate pair needs four for its two units.
    out.bytes.resize(text.size() * 3);
    const char16_t* source = text.data();
    char* target = out.bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter.get(), &target, out.bytes.data() + out.bytes.size(), &source,
                     text.data() + text.size(), nullptr, true, &error);
    out.ok = U_SUCCESS(error);
    if (out.ok) {
      out.bytes.resize(static_cast<std::size_t>(target - out.bytes.data()));
    } else {
      UChar invalid[8];
      int8_t length = 8;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidUChars(converter.get(), invalid, &length, &ignored);
      // Unlike decoding, a failure leaves no partial output to compare.
      out.bytes.clear();
      out.errorIndex = static_cast<std::size_t>(source - text.data()) - length;
    }
    return out;
  }

  std::unique_ptr<UConverter, ConverterCloser> converter;
};

// Every lead byte, followed by up to three bytes from each range a decoder
// tells apart, after an ASCII byte so that offsets are not all zero.
TEST_F(Utf8AgainstIcu, DecodesEverySequenceShapeAlike) {
  // The values sit at the edges of the trail byte ranges: after E0 a trail starts at A0, after ED
  // it ends at 9F, after F0 it starts at 90, after F4 it ends at 8F.
  const unsigned char kinds[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  int differences = 0;
  auto compare = [&](const std::string& bytes) {
    DecodedText ours = DecodeUtf8(bytes);
    DecodedText icu = IcuDecode(bytes);
    // Offsets count only when decoding failed. Every difference is counted, but only the first ten
    // are printed.
    if ((ours.ok != icu.ok || ours.text != icu.text ||
         (!ours.ok && ours.errorOffset != icu.errorOffset)) &&
        ++differences <= 10) {
      ADD_FAILURE() << ::testing::PrintToString(bytes) << ": ours " << ours.ok << "@"
                    << ours.errorOffset << ", ICU " << icu.ok << "@" << icu.errorOffset;
    }
  };
  for (int lead = 0; lead < 256; ++lead) {
    // Built by count and character, so a zero lead byte stays in the string.
    std::string bytes = "x" + std::string(1, static_cast<char>(lead));
    compare(bytes);
    for (unsigned char a : kinds) {
      compare(bytes + static_cast<char>(a));
      for (unsigned char b : kinds) {
        compare(bytes + static_cast<char>(a) + static_cast<char>(b));
        for (unsigned char c : kinds) {
          compare(bytes + static_cast<char>(a) + static_cast<char>(b) + static_cast<char>(c));
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// Every UTF-16 unit alone and after a lead surrogate.
TEST_F(Utf8AgainstIcu, EncodesEveryUnitAlike) {
  int differences = 0;
  // Wider than 16 bits, since a char16_t would wrap after 0xFFFF and the loop would never end.
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    // In the second text DC00 to DFFF complete the pair, so DE00 gives the four bytes of U+1F600;
    // other units leave the lead unpaired at index 1.
    for (std::u16string text : {std::u16string(1, static_cast<char16_t>(unit)),
                                u"a\xD83D" + std::u16string(1, static_cast<char16_t>(unit))}) {
      EncodedText ours = EncodeUtf8(text);
      EncodedText icu = IcuEncode(text);
      if ((ours.ok != icu.ok || ours.bytes != icu.bytes ||
           (!ours.ok && ours.errorIndex != icu.errorIndex)) &&
          ++differences <= 10) {
        ADD_FAILURE() << ::testing::PrintToString(text);
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace kumo
