#include "files/codepage.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unicode/ucnv.h>
#endif

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kumo {
namespace {

using namespace std::string_literals;

struct Mapping {
  std::string bytes;      // as a file from the Windows program holds them
  std::u16string text;    // what they mean in Microsoft's table
  std::string writtenAs;  // what that text is written as again
};

// Where Microsoft's table differs from the JIS one, its NEC and IBM rows, the
// user-defined area, half-width katakana, and bytes that several codes share.
const Mapping kMappings[] = {
    {"\x81\x60", u"\uFF5E", "\x81\x60"},  // ～ (JIS: U+301C wave dash)
    {"\x81\x7C", u"\uFF0D", "\x81\x7C"},  // － (JIS: U+2212 minus)
    {"\x81\x5F", u"\uFF3C", "\x81\x5F"},  // ＼
    {"\x81\x61", u"\u2225", "\x81\x61"},  // ∥ (JIS: U+2016)
    {"\x81\x50", u"\uFFE3", "\x81\x50"},  // ￣
    {"\x81\x91", u"\uFFE0", "\x81\x91"},  // ￠ (JIS: U+00A2)
    {"\x81\x92", u"\uFFE1", "\x81\x92"},  // ￡ (JIS: U+00A3)
    {"\x81\xCA", u"\uFFE2", "\x81\xCA"},  // ￢ (JIS: U+00AC)
    {"\x5C", u"\\", "\x5C"},              // a backslash, not a yen sign
    {"\x7E", u"~", "\x7E"},               // a tilde, not an overline
    {"\x87\x40", u"\u2460", "\x87\x40"},  // ① NEC row 13
    {"\x87\x54", u"\u2160", "\x87\x54"},  // Ⅰ NEC row 13
    {"\x87\x82", u"\u2116", "\x87\x82"},  // №
    {"\x87\x90", u"\u2252", "\x81\xE0"},  // ≒ also in the JIS rows, which win
    {"\x87\x9C", u"\u222A", "\x81\xBE"},  // ∪ likewise
    {"\xED\x40", u"\u7E8A", "\xFA\x5C"},  // 纊 NEC-selected IBM row; the IBM row wins
    {"\xEE\xF9", u"\uFFE2", "\x81\xCA"},  // ￢ once more
    {"\xFA\x40", u"\u2170", "\xFA\x40"},  // ⅰ IBM extension
    {"\xFA\x54", u"\uFFE2", "\x81\xCA"},  // ￢ a third time
    {"\xFB\xFC", u"\u9AD9", "\xFB\xFC"},  // 髙
    {"\xFC\x4B", u"\u9ED1", "\xFC\x4B"},  // the last IBM code
    {"\xF0\x40", u"\uE000", "\xF0\x40"},  // first user-defined code
    {"\xF9\xFC", u"\uE757", "\xF9\xFC"},  // last user-defined code
    {"\xA1", u"\uFF61", "\xA1"},          // ｡ half-width
    {"\xDF", u"\uFF9F", "\xDF"},          // ﾟ
    {"\x82\xA0\x83\x41\x88\x9F", u"あア亜", "\x82\xA0\x83\x41\x88\x9F"},
    {"\x00\x09\x0D\x0A"s, u"\0\t\r\n"s, "\x00\x09\x0D\x0A"s},
    // Control codes that IBM's tables rotate stay themselves.
    {"\x1A\x1C\x7F\x82\xA0\x1A", u"\x1A\x1C\x7F\u3042\x1A", "\x1A\x1C\x7F\x82\xA0\x1A"},
};

TEST(Cp932, EveryByteBelow0x80IsItself) {
  std::string bytes;
  std::u16string text;
  for (int b = 0; b < 0x80; ++b) {
    bytes += static_cast<char>(b);
    text += static_cast<char16_t>(b);
  }
  DecodedText decoded = DecodeCp932(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.text, text);
  EncodedText encoded = EncodeCp932(text);
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.bytes, bytes);
}

TEST(Cp932, DecodesByMicrosoftsTable) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(::testing::PrintToString(m.bytes));
    DecodedText decoded = DecodeCp932(m.bytes);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, m.text);
  }
}

TEST(Cp932, EncodesEachTextToOneCodeAndBack) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(::testing::PrintToString(m.bytes));
    EncodedText encoded = EncodeCp932(m.text);
    ASSERT_TRUE(encoded.ok);
    EXPECT_EQ(encoded.bytes, m.writtenAs);
    EXPECT_EQ(DecodeCp932(encoded.bytes).text, m.text);
  }
}

// Codes of one and two bytes mixed in one text, each where it belongs.
TEST(Cp932, MixedTextGoesBothWays) {
  const std::u16string text = u"aあｱbいｲ。x";
  const std::string bytes = "a\x82\xA0\xB1\x62\x82\xA2\xB2\x81\x42x";  // \x62 is b
  EncodedText encoded = EncodeCp932(text);
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.bytes, bytes);
  DecodedText decoded = DecodeCp932(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.text, text);
}

// Texts long enough to be read in blocks, shifted so that a block ends at
// each point of a code; runs of lead bytes that are also trail bytes, whose
// count alone tells where the codes start (\x82\x82 is ｂ, \x82\x61 Ｂ).
TEST(Cp932, LongMixedTextsReadWholeAndFailWhereTheyBreak) {
  struct Piece {
    std::string bytes;
    std::u16string text;
  };
  const Piece pieces[] = {{"a", u"a"},
                          {"\x82\xA0", u"あ"},
                          {"\xB1", u"ｱ"},
                          {"\x82\x82\x82\x61", u"ｂＢ"},
                          {"\x88\x9F", u"亜"},
                          {"\x82\x82\x82\x82\x82\x82", u"ｂｂｂ"},
                          {"\x82\x82\x82\x82\x82\x61", u"ｂｂＢ"}};
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::string bytes(shift, 'x');
    std::u16string text(shift, u'x');
    std::vector<std::size_t> starts;  // where a code starts, every one
    for (int n = 0; n < 300; ++n) {
      const Piece& piece = pieces[(n * 5 + n / 7) % std::size(pieces)];
      for (std::size_t i = 0; i < piece.bytes.size();) {
        starts.push_back(bytes.size() + i);
        i += static_cast<unsigned char>(piece.bytes[i]) >= 0x80 &&
                     static_cast<unsigned char>(piece.bytes[i]) != 0xB1
                 ? 2
                 : 1;
      }
      bytes += piece.bytes;
      text += piece.text;
    }
    SCOPED_TRACE(shift);
    DecodedText decoded = DecodeCp932(bytes);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, text);
    EncodedText encoded = EncodeCp932(text);
    ASSERT_TRUE(encoded.ok);
    EXPECT_EQ(encoded.bytes, bytes);
    // A lead byte cut off at the end, after codes ending either way.
    for (std::size_t end : {bytes.size() - 1, bytes.size() - 2, bytes.size() - 3}) {
      std::string cut = bytes.substr(0, end) + "\x82";
      bool atStart = std::find(starts.begin(), starts.end(), end) != starts.end();
      if (atStart) {
        DecodedText tail = DecodeCp932(cut);
        EXPECT_FALSE(tail.ok);
        EXPECT_EQ(tail.errorOffset, end);
      }
    }
    // An invalid byte put in at every code's start, the first and last too.
    for (std::size_t start : starts) {
      std::string broken = bytes;
      broken[start] = '\x80';
      DecodedText failed = DecodeCp932(broken);
      EXPECT_FALSE(failed.ok);
      ASSERT_EQ(failed.errorOffset, start);
    }
  }
}

TEST(Cp932, InvalidBytesFailWithTheirOffset) {
  struct Case {
    std::string bytes;
    std::size_t offset;
  };
  const Case cases[] = {
      {"\x80", 0},
      {"ab\xA0", 2},
      {"\xFD", 0},
      {"x\xFE", 1},
      {"\xFF", 0},
      {"abc\x82", 3},           // a lead byte cut off at the end
      {"\x82\x22", 0},          // a lead byte whose trail byte is a quote
      {"\x82\xA0\x85\x40", 2},  // an unassigned code
      {"\x82\xA0\x82\x0D\x0A", 2},
      // After codes of one and two bytes mixed, as a Japanese text has them.
      {"a\x82\xA0\xB1\x62\x80", 5},  // \x62 is b, \x61 a and \x78 x
      {"\xB1\x82\xA0\x85\x40\x78", 3},
      {"\x82\xA0\x61\xB1\x82", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DecodedText decoded = DecodeCp932(c.bytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.errorOffset, c.offset);
  }
}

TEST(Cp932, TextWithoutAnExactCodeFailsAtItsIndex) {
  struct Case {
    std::u16string text;
    std::size_t index;
  };
  const Case cases[] = {
      {u"ab\u301C", 2},  // wave dash as Linux input methods type it
      {u"\u2212", 0},    // minus sign
      {u"a\u00A0b", 1},  // no-break space, which a best fit would make a space
      {u"\u00A5", 0},    // yen sign, which a best fit would make a backslash
      {u"\u203E", 0},    // overline
      {u"\u2016", 0},    // JIS double vertical line
      {u"\u00A2\u00A3\u00AC", 0},
      {u"x\U0001F600", 1},                               // emoji
      {u"\uE758", 0},                                    // beyond the user-defined area
      {u"\u3094", 0},                                    // ゔ, not in the table
      {u"ok" + std::u16string(1, char16_t(0xD800)), 2},  // unpaired surrogate
      // After characters of one and two bytes mixed, as a Japanese text has them.
      {u"aあｱb\u301C", 4},
      {u"あa\u2212い", 2},
      {u"ｱ\u00A5", 1},
      {u"いｲ\u00A0あa", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EncodedText encoded = EncodeCp932(c.text);
    EXPECT_FALSE(encoded.ok);
    EXPECT_TRUE(encoded.bytes.empty());
    EXPECT_EQ(encoded.errorIndex, c.index);
  }
}

// Windows builds have no ICU; there scripts/test-windows compares the whole
// table of the Windows backend with the ICU one's instead.
#ifndef _WIN32
// ICU's strict converter, used whole-text as a reference for the tables.
struct IcuCp932 {
  IcuCp932() {
    UErrorCode error = U_ZERO_ERROR;
    converter = ucnv_open("windows-31j", &error);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    ucnv_setFallback(converter, false);
  }
  ~IcuCp932() { ucnv_close(converter); }

  // The IBM control-code rotation undone, as the program does.
  static char16_t Control(char16_t c, bool toIcu) {
    const char16_t ms[] = {0x1A, 0x1C, 0x7F};
    const char16_t ibm[] = {0x1C, 0x7F, 0x1A};
    for (int i = 0; i < 3; ++i) {
      if (c == (toIcu ? ms[i] : ibm[i])) {
        return toIcu ? ibm[i] : ms[i];
      }
    }
    return c;
  }
  std::optional<std::u16string> Decode(std::string_view bytes) {
    ucnv_reset(converter);
    std::u16string text(bytes.size() + 1, u'\0');
    UChar* target = text.data();
    const char* source = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, text.data() + text.size(), &source,
                   bytes.data() + bytes.size(), nullptr, true, &error);
    if (U_FAILURE(error)) {
      return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(target - text.data()));
    for (char16_t& c : text) {
      c = Control(c, false);
    }
    return text;
  }
  std::optional<std::string> Encode(char16_t c) {
    ucnv_reset(converter);
    UChar unit = Control(c, true);
    const UChar* source = &unit;
    char out[8];
    char* target = out;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, out + sizeof out, &source, &unit + 1, nullptr, true,
                     &error);
    if (U_FAILURE(error)) {
      return std::nullopt;
    }
    return std::string(out, target);
  }

  UConverter* converter = nullptr;
};

// Every character, and every one- and two-byte sequence, converts as ICU's
// strict converter does, round trip required for writing.
TEST(Cp932, TablesAgreeWithIcuEverywhere) {
  IcuCp932 icu;
  for (int c = 0; c < 0x10000; ++c) {
    std::u16string text(1, static_cast<char16_t>(c));
    std::optional<std::string> bytes = icu.Encode(static_cast<char16_t>(c));
    bool exact = bytes && icu.Decode(*bytes) == text;
    EncodedText encoded = EncodeCp932(text);
    ASSERT_EQ(encoded.ok, exact) << std::hex << c;
    if (exact) {
      ASSERT_EQ(encoded.bytes, *bytes) << std::hex << c;
    }
  }
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = -1; trail < 256; ++trail) {
      std::string bytes(1, static_cast<char>(lead));
      if (trail >= 0) {
        bytes += static_cast<char>(trail);
      }
      std::optional<std::u16string> text = icu.Decode(bytes);
      DecodedText decoded = DecodeCp932(bytes);
      ASSERT_EQ(decoded.ok, text.has_value()) << std::hex << lead << " " << trail;
      if (text) {
        ASSERT_EQ(decoded.text, *text) << std::hex << lead << " " << trail;
      }
    }
  }
}
#endif

TEST(Utf8, DecodesAndEncodesEveryPlane) {
  std::u16string text = u"a\u00E9\u301C\uFEFF\U0001F600\u0000z"s;
  std::string bytes = "a\xC3\xA9\xE3\x80\x9C\xEF\xBB\xBF\xF0\x9F\x98\x80\x00z"s;
  EncodedText encoded = EncodeUtf8(text);
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.bytes, bytes);
  DecodedText decoded = DecodeUtf8(bytes);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.text, text);
  EXPECT_TRUE(IsValidUtf8(bytes));
}

TEST(Utf8, IllFormedBytesFailWithTheirOffsetAndAreNotValid) {
  struct Case {
    std::string bytes;
    std::size_t offset;
  };
  const Case cases[] = {
      {"a\x80", 1},             // stray continuation byte
      {"\xC0\xAF", 0},          // overlong slash
      {"ab\xE0\x80\xAF", 2},    // overlong three-byte form
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"xy\xE3\x81", 2},  // cut off at the end
      {"\xE3\x81z", 0},   // cut off before an ASCII byte
      {"\xFF", 0},
      {"\x82\xA0", 0},  // code page 932 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DecodedText decoded = DecodeUtf8(c.bytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.errorOffset, c.offset);
    EXPECT_FALSE(IsValidUtf8(c.bytes));
  }
}

TEST(Utf8, UnpairedSurrogateCannotBeWritten) {
  EncodedText lone = EncodeUtf8(u"ab" + std::u16string(1, char16_t(0xDC00)) + u"c");
  EXPECT_FALSE(lone.ok);
  EXPECT_EQ(lone.errorIndex, 2u);
}

// A word at a time on Windows: a match at each place in a word, after a
// byte one below the one looked for, from a start inside a word, and none.
TEST(Bytes, FindByteFindsTheFirstAtOrAfterTheStart) {
  struct Case {
    std::string bytes;
    char c;
    std::size_t from;
    std::size_t found;
  };
  const std::size_t none = std::string_view::npos;
  const Case cases[] = {
      {"", '"', 0, none},
      {"\"", '"', 0, 0},
      {"abcdefg\"", '"', 0, 7},
      {"abcdefgh\"", '"', 0, 8},
      {"abcdefghijklmno\"x", '"', 0, 15},
      {"#\"", '"', 0, 1},           // 0x23 then 0x22: the borrow marks nothing false first
      {"\"#\"#\"#\"#", '"', 1, 2},  // a start inside the word
      {"a\"bcdefghijk\"", '"', 2, 12},
      {"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82", '\x82', 3, 4},
      {"abcdefghijklmnop", '"', 0, none},
      {"abc", '"', 5, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(FindByte(c.bytes, c.c, c.from), c.found);
  }
}

TEST(Bytes, AsciiIsTellable) {
  EXPECT_FALSE(HasNonAscii("plain, \"quoted\"\r\n"));
  EXPECT_TRUE(HasNonAscii("\x7F\x80"));
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(DecodeCp932("").ok);
  EXPECT_TRUE(EncodeCp932(u"").ok);
}

}  // namespace
}  // namespace kumo
