#include "files/list_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "files/codepage.h"

namespace kumo {

void PrintTo(const ListRecord& r, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(r.entry) << ", " << ::testing::PrintToString(r.comment)
      << "}";
}

namespace {

using namespace std::string_literals;
using Records = std::vector<ListRecord>;

// A writer that does exactly what the format says, from bytes already in the
// file's encoding: what the Windows program's files look like.
std::string FormatWriter(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    out += "\"" + records[i].first + "\",\"" + records[i].second + "\"," + std::to_string(i + 1) +
           "\r\n";
  }
  return out;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Records records;
  ReadStop stop = ReadStop::None;
  std::size_t offset = 0;
  std::size_t record = 0;
};

void ExpectRead(const ReadCase& c, const DecodedList& read) {
  EXPECT_EQ(read.records, c.records);
  EXPECT_EQ(read.stop, c.stop);
  if (c.stop != ReadStop::None) {
    EXPECT_EQ(read.stopOffset, c.offset);
    EXPECT_EQ(read.stopRecord, c.record);
  }
}

TEST(ListFile, WritesTheRecordByteForByte) {
  EncodedList file = EncodeList({{u"abc", u""}});
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(Joined(file), "\x22\x61\x62\x63\x22\x2C\x22\x22\x2C\x31\x0D\x0A");
  EXPECT_EQ(file.encoding, ListEncoding::Cp932);
  DecodedList read = DecodeList(Joined(file));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.records, (Records{{u"abc", u""}}));
}

TEST(ListFile, EmptyListIsAnEmptyFileAndBack) {
  EncodedList file = EncodeList({});
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(Joined(file), "");
  DecodedList read = DecodeList("");
  EXPECT_TRUE(read.ok());
  EXPECT_TRUE(read.records.empty());
}

TEST(ListFile, NumbersEveryRecordByPosition) {
  Records records;
  for (int i = 0; i < 12; ++i) {
    records.push_back({u"e", u""});
  }
  std::string bytes = Joined(EncodeList(records));
  EXPECT_NE(bytes.find("\"e\",\"\",9\r\n\"e\",\"\",10\r\n"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("\"e\",\"\",12\r\n"));
}

// Every kind of text the program can hold comes back exactly, in the encoding given.
TEST(ListFile, EveryKindOfTextReadsBackExactly) {
  struct Case {
    const char* name;
    Records records;
    ListEncoding encoding;
  };
  const Case cases[] = {
      {"plain", {{u"abc", u"def"}, {u"", u""}, {u"  padded  ", u" x "}}, ListEncoding::Cp932},
      {"japanese", {{u"あいう漢字", u"カタカナ\r\n二行目"}}, ListEncoding::Cp932},
      {"multi-line comments",
       {{u"a", u"line 1\r\nline 2\r\n\r\nline 4\r\n"}, {u"b", u"\r\nstarts with a break"}},
       ListEncoding::Cp932},
      {"line breaks as read", {{u"lf", u"one\ntwo"}, {u"cr", u"one\rtwo"}}, ListEncoding::Cp932},
      {"quotes",
       {{u"say \"hi\"", u"\"quoted\""},
        {u"\"", u"\""},
        {u"\"\"", u"\"\"\""},
        {u"end\"", u"a\",b"},
        {u",\"", u"x\",1 y"},
        {u"a\" ,", u"\",\r\n"}},
       ListEncoding::Cp932},
      {"commas and numbers",
       {{u",", u","}, {u"1,2,3", u"4,5"}, {u"7", u"123"}, {u"a,\"b", u"c\r\n,1"}},
       ListEncoding::Cp932},
      {"control codes",
       {{u"\x1A\x1C\x7F\u3042", u"\x1A"}, {u"\x1B\x01", u"\x7F"}},
       ListEncoding::Cp932},
      {"code page 932 specials",
       {{u"～－＼∥￠￡￢", u"①Ⅰ№≒纊ⅰ髙"}, {u"\uE000\uE757", u"ｱｲｳﾞ｡"}, {u"\\~", u"\t\0"s}},
       ListEncoding::Cp932},
      // Half-width ﾂｱ in code page 932 is C2 B1, which is also UTF-8 for ±.
      {"code page 932 bytes that look like UTF-8", {{u"ﾂｱ", u""}}, ListEncoding::Lossless},
      {"half-width katakana", {{u"ｶﾞ", u"ﾂｱｶ"}}, ListEncoding::Cp932},
      {"wave dash", {{u"\u301C", u"a"}, {u"b", u""}}, ListEncoding::Lossless},
      {"minus sign", {{u"a", u"5 \u2212 3"}}, ListEncoding::Lossless},
      {"no-break space", {{u"a\u00A0b", u""}}, ListEncoding::Lossless},
      {"emoji", {{u"\U0001F600", u"\U0001F4BE\r\n\"x\""}}, ListEncoding::Lossless},
      {"byte-order mark inside", {{u"\uFEFFa", u"\uFEFF"}}, ListEncoding::Lossless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncodedList file = EncodeList(c.records);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.encoding, c.encoding);
    EXPECT_EQ(Joined(file).starts_with("\xEF\xBB\xBF#kumomaru csv\r\n"),
              c.encoding == ListEncoding::Lossless);
    DecodedList read = DecodeList(Joined(file));
    EXPECT_TRUE(read.ok()) << static_cast<int>(read.stop) << " at " << read.stopOffset;
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_EQ(read.records, c.records);
  }
}

TEST(ListFile, OneTextOutsideTheCodePageMakesTheWholeFileLossless) {
  EncodedList file = EncodeList({{u"あ", u"say \"hi\""}, {u"\u2212", u""}});
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(Joined(file),
            "\xEF\xBB\xBF#kumomaru csv\r\n"
            "\"\xE3\x81\x82\",\"say \"\"hi\"\"\",1\r\n\"\xE2\x88\x92\",\"\",2\r\n");
}

// Texts whose quotes the plain reader would take for a field's end: each comes
// back whole, through the lossless form.
TEST(ListFile, QuotesThePlainFormWouldMisreadComeBackWhole) {
  struct Case {
    const char* name;
    Records records;
  };
  const Case cases[] = {
      {"entry holding a quote, a comma and a quote", {{u"a\",\"b", u"c"}}},
      {"entry that looks like a whole record", {{u"\"name\",\"value\"", u""}, {u"next", u""}}},
      {"comment holding a record's end",
       {{u"first", u"\"a\",1\r\n\"b\",2"}, {u"second", u"its own"}}},
      {"comment holding a number and a line feed", {{u"first", u"x\",7\ny"}, {u"last", u"kept"}}},
      {"entry ending in a quote and a comma, comment outside the code page", {{u"\",", u"\u00B8"}}},
      {"entry ending in a quote and a comma", {{u"a\",", u""}}},
      {"entry ending in a quote, a comma and a quote", {{u"a\",\"", u"x"}}},
      {"comment of a quote, a comma, a number and CR LF", {{u"a", u"\",1\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncodedList file = EncodeList(c.records);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.encoding, ListEncoding::Lossless);
    DecodedList read = DecodeList(Joined(file));
    EXPECT_TRUE(read.ok()) << static_cast<int>(read.stop) << " at " << read.stopOffset;
    EXPECT_EQ(read.encoding, ListEncoding::Lossless);
    EXPECT_EQ(read.records, c.records);
  }
  EXPECT_EQ(Joined(EncodeList({{u"a\",\"b", u"c"}})),
            "\xEF\xBB\xBF#kumomaru csv\r\n\"a\"\",\"\"b\",\"c\",1\r\n");
}

// Quotes the plain reader reads right stay in the plain form, byte for byte,
// right up to the runs it would misread.
TEST(ListFile, QuotesThePlainFormCarriesStayPlain) {
  const Records cases[] = {
      {{u"\"", u"\""}},       {{u"a\"", u"\",1"}},         {{u"a\"\",b", u"x\",7"}},
      {{u"\",x", u"\",1\r"}}, {{u"a\" ,\"", u"\",\r\n1"}}, {{u"\"\"", u"\",1 \n"}},
  };
  for (const Records& records : cases) {
    SCOPED_TRACE(::testing::PrintToString(records[0].entry + u" / " + records[0].comment));
    EncodedList file = EncodeList(records);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.encoding, ListEncoding::Cp932);
    EXPECT_EQ(Joined(file), FormatWriter({{EncodeCp932(records[0].entry).bytes,
                                           EncodeCp932(records[0].comment).bytes}}));
    EXPECT_EQ(DecodeList(Joined(file)).records, records);
  }
}

// An unpaired surrogate is no character of any encoding: the save is refused,
// naming the record and the field that hold it.
// A long list is encoded a piece a thread: whatever one record far from the
// first holds decides the form of the whole file, as it would in one piece.
TEST(ListFile, ALongListInPiecesIsTheFileOnePieceWouldBe) {
  // Enough text for four pieces: 40,000 records of 30 units each.
  constexpr std::size_t kCount = 40000;
  auto list = [](std::u16string entry) {
    Records records(kCount, {entry, u"コメント、二行目はなし"});
    return records;
  };
  struct Case {
    const char* name;
    Records records;
    ListEncoding encoding;
  };
  std::vector<Case> cases = {
      {"code page text throughout", list(u"取引先の担当者メールアドレス一覧表"),
       ListEncoding::Cp932},
      {"a character the code page lacks in the last record",
       list(u"取引先の担当者メールアドレス一覧表"), ListEncoding::Lossless},
      {"a misread quote in the last record", list(u"取引先の担当者メールアドレス一覧表"),
       ListEncoding::Lossless},
      // ﾂｱ is C2 B1 in the code page, which is ± in UTF-8.
      {"bytes that pass for UTF-8 throughout", {}, ListEncoding::Lossless},
      {"bytes that pass for UTF-8 but in the last record", {}, ListEncoding::Cp932},
  };
  cases[1].records.back().entry = u"波ダッシュ〜";
  cases[2].records.back().comment = u"終わり\",12\r\nの後";
  cases[3].records = Records(kCount, {u"ﾂｱﾂｱﾂｱﾂｱﾂｱ abcdefghijklmno", u"ﾂｱ 0123456789"});
  cases[4].records = cases[3].records;
  cases[4].records.back().comment = u"かな";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncodedList file = EncodeList(c.records);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.encoding, c.encoding);
    std::string bytes = Joined(file);
    EXPECT_EQ(SizeOf(file), bytes.size());
    if (c.encoding == ListEncoding::Cp932) {
      std::vector<std::pair<std::string, std::string>> expected;
      for (const ListRecord& r : c.records) {
        expected.emplace_back(EncodeCp932(r.entry).bytes, EncodeCp932(r.comment).bytes);
      }
      EXPECT_TRUE(bytes == FormatWriter(expected));
      if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(file.pieces.size(), 1u);
      }
    }
    DecodedList read = DecodeList(bytes);
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_TRUE(read.records == c.records);
  }
}

// A long file's texts are read side by side: the read still stops at the
// first fault in the file, and keeps every record before it.
TEST(ListFile, ALongFileReadInSlicesStopsAtItsFirstFault) {
  constexpr std::size_t kCount = 40000;
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  const std::string entry = EncodeCp932(u"取引先の担当者メールアドレス").bytes;
  const std::string comment = EncodeCp932(u"コメント\r\n二行目").bytes;
  struct Case {
    const char* name;
    std::vector<std::size_t>
        badEntries;  // 0-based records whose entry ends in a byte no code starts with
    std::size_t maxRecords;
    std::size_t stopsIn;  // 0-based record the read stops in; kCount when it reads all
    ReadStop stop;
  };
  const std::vector<Case> cases = {
      {"no fault", {}, kAll, kCount, ReadStop::None},
      {"a bad byte late in the file", {30000}, kAll, 30000, ReadStop::InvalidBytes},
      {"bad bytes early and late", {35000, 5000}, kAll, 5000, ReadStop::InvalidBytes},
      {"a bad byte before the largest count", {20000}, 39000, 20000, ReadStop::InvalidBytes},
      {"the largest count alone", {}, 39000, 39000, ReadStop::TooManyRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    std::size_t stopOffset = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
      bool bad = std::find(c.badEntries.begin(), c.badEntries.end(), i) != c.badEntries.end();
      if (i == c.stopsIn) {
        stopOffset = bytes.size() + (bad ? 1 + entry.size() : 0);
      }
      bytes += "\"" + entry + (bad ? "\x80" : "") + "\",\"" + comment + "\"," +
               std::to_string(i + 1) + "\r\n";
    }
    DecodedList read = DecodeList(bytes, c.maxRecords);
    EXPECT_EQ(read.stop, c.stop);
    ASSERT_EQ(read.records.size(), c.stopsIn);
    if (c.stop != ReadStop::None) {
      EXPECT_EQ(read.stopRecord, c.stopsIn + 1);
      EXPECT_EQ(read.stopOffset, stopOffset);
    }
    for (const ListRecord& record : read.records) {
      ASSERT_TRUE(record == (ListRecord{u"取引先の担当者メールアドレス", u"コメント\r\n二行目"}));
    }
  }
}

TEST(ListFile, TextNoEncodingHoldsIsRefusedNotReplaced) {
  const std::u16string lone(1, char16_t(0xD800));
  struct Case {
    Records records;
    std::size_t record;
    bool inComment;
  };
  const Case cases[] = {
      {{{u"ok", u""}, {u"x", u"a" + lone}}, 1, true},
      {{{u"ok", u"\u2212"}, {u"\"" + lone, u""}, {lone, lone}}, 1, false},
      {{{u"\U0001F600", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}}}, 0, true},
  };
  for (const Case& c : cases) {
    EncodedList file = EncodeList(c.records);
    EXPECT_FALSE(file.ok);
    EXPECT_EQ(file.failedRecord, c.record);
    EXPECT_EQ(file.failedInComment, c.inComment);
    EXPECT_TRUE(file.pieces.empty());
  }
}

// Files another program could have made of the lossless form, and files this
// program wrote before it existed, which keep their old meaning.
TEST(ListFile, LosslessFormIsToldApartFromOlderFiles) {
  const ReadCase cases[] = {
      {"doubled quotes",
       "\xEF\xBB\xBF#kumomaru csv\r\n\"\"\"a\"\"\",\"\"\"\",1\r\n",
       {{u"\"a\"", u"\""}}},
      {"header with LF, records without quotes",
       "\xEF\xBB\xBF#kumomaru csv\nab,c d,1\n\"\xE3\x81\x82\" , \"\",2",
       {{u"ab", u"c d"}, {u"あ", u""}}},
      {"header alone", "\xEF\xBB\xBF#kumomaru csv\r\n", {}},
      {"older UTF-8 file: quotes as they are",
       "\xEF\xBB\xBF\"say \"\"hi\"\"\",\"\"\"\",1\r\n",
       {{u"say \"\"hi\"\"", u"\"\""}}},
      {"header not on a line of its own",
       "\xEF\xBB\xBF#kumomaru csv,\"\"\"\",1\r\n",
       {{u"#kumomaru csv", u"\"\""}}},
      {"ends inside a doubled quote",
       "\xEF\xBB\xBF#kumomaru csv\r\n\"a\",\"b\"\"",
       {},
       ReadStop::EndsInsideRecord,
       26,
       1},
      {"single quote inside a field",
       "\xEF\xBB\xBF#kumomaru csv\r\n\"a\"b\",\"\",1\r\n",
       {},
       ReadStop::MissingComma,
       21,
       1},
      {"invalid UTF-8 in a doubled field",
       "\xEF\xBB\xBF#kumomaru csv\r\n\"\"\"\x82\",\"\",1\r\n",
       {},
       ReadStop::InvalidBytes,
       21,
       1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRead(c, DecodeList(c.bytes));
  }
  EXPECT_EQ(DecodeList(cases[0].bytes).encoding, ListEncoding::Lossless);
  EXPECT_EQ(DecodeList(cases[3].bytes).encoding, ListEncoding::Utf8);
}

// Files as the Windows program writes them, in code page 932, read the same,
// and are what this program writes for the same text.
TEST(ListFile, FilesOfAFormatWriterReadTheSame) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> bytes;
    Records records;
  };
  const Case cases[] = {
      {{{"abc", ""}}, {{u"abc", u""}}},
      {{{"\x82\xa0", "\x83\x52\x83\x81\x83\x93\x83\x67\r\n2\x8d\x73\x96\xda"},
        {"http://example.com/", "\x81\x60\x81\x7c"}},
       {{u"あ", u"コメント\r\n2行目"}, {u"http://example.com/", u"～－"}}},
      {{{"\x87\x40\xfa\x40\xf0\x40", ""}, {"", "\xb1\xb2"}}, {{u"①ⅰ\uE000", u""}, {u"", u"ｱｲ"}}},
      {{{"a b", " , "}, {"1", "2"}}, {{u"a b", u" , "}, {u"1", u"2"}}},
  };
  for (const Case& c : cases) {
    std::string file = FormatWriter(c.bytes);
    SCOPED_TRACE(::testing::PrintToString(file));
    DecodedList read = DecodeList(file);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.encoding, ListEncoding::Cp932);
    EXPECT_EQ(read.records, c.records);
    EXPECT_EQ(Joined(EncodeList(c.records)), file);
  }
}

TEST(ListFile, ReaderRules) {
  const ReadCase cases[] = {
      {"spaces before fields", "  \"a\",  \"b\",   1\r\n", {{u"a", u"b"}}},
      {"unquoted fields",
       "abc,def ghi,1\r\nx\"y,z\",2\r\n",
       {{u"abc", u"def ghi"}, {u"x\"y", u"z\""}}},
      {"empty unquoted fields", ",,1\r\n", {{u"", u""}}},
      {"LF line ends", "\"a\",\"b\",1\n\"c\",\"d\",2\n", {{u"a", u"b"}, {u"c", u"d"}}},
      {"no line end after the last record",
       "\"a\",\"b\",1\r\n\"c\",\"\",2",
       {{u"a", u"b"}, {u"c", u""}}},
      {"quote and comma in the last comment, no line end after it",
       "\"a\",\"b\",1\r\n\"c\",\"x\",y\",2",
       {{u"a", u"b"}, {u"c", u"x\",y"}}},
      {"spaces after the number", "\"a\",\"\",1  \r\n", {{u"a", u""}}},
      {"wrong and repeated sequence numbers",
       "\"a\",\"\",7\r\n\"b\",\"\",7\r\n\"c\",\"\",0\r\n\"d\",\"\",99999999999\r\n",
       {{u"a", u""}, {u"b", u""}, {u"c", u""}, {u"d", u""}}},
      {"quote inside an entry", "\"say \"hi\"\",\"\",1\r\n", {{u"say \"hi\"", u""}}},
      {"quote and comma inside a comment",
       "\"a\",\"x\",\"y\",2 z\",1\r\n",
       {{u"a", u"x\",\"y\",2 z"}}},
      {"quoted comment closed the old way", "\"a\",\"b\"  ,  3\r\n", {{u"a", u"b"}}},
      {"quoted entry closed the old way", "\"a\" ,b,1\r\n", {{u"a", u"b"}}},
      {"ends inside the entry",
       "\"a\",\"b\",1\r\n\"cd",
       {{u"a", u"b"}},
       ReadStop::EndsInsideRecord,
       14,
       2},
      {"ends inside the comment", "\"a\",\"b", {}, ReadStop::EndsInsideRecord, 6, 1},
      {"ends before the number", "\"a\",\"b\",", {}, ReadStop::EndsInsideRecord, 8, 1},
      {"ends after the entry", "\"a\"", {}, ReadStop::EndsInsideRecord, 3, 1},
      {"a single open quote", "\"", {}, ReadStop::EndsInsideRecord, 1, 1},
      {"only spaces", "   ", {}, ReadStop::EndsInsideRecord, 3, 1},
      {"only commas", ",,,,,,", {}, ReadStop::NotANumber, 2, 1},
      {"third field not a number",
       "\"a\",\"\",1\r\n\"b\",\"\",x\r\n",
       {{u"a", u""}},
       ReadStop::NotANumber,
       17,
       2},
      {"something after the number", "\"a\",\"\",1x\r\n", {}, ReadStop::NotANumber, 8, 1},
      {"quoted number", "\"a\",\"\",\"1\"\r\n", {}, ReadStop::NotANumber, 7, 1},
      {"line ends after the entry", "abc\r\n\"b\",\"\",1\r\n", {}, ReadStop::MissingComma, 3, 1},
      {"line ends after the comment", "\"a\",b\n", {}, ReadStop::MissingComma, 5, 1},
      {"junk after a closing quote", "\"a\"x,\"\",1\r\n", {}, ReadStop::MissingComma, 3, 1},
      {"blank line between records",
       "\"a\",\"\",1\r\n\r\n\"b\",\"\",2\r\n",
       {{u"a", u""}},
       ReadStop::MissingComma,
       10,
       2},
      {"invalid byte in the entry",
       "\"a\",\"b\",1\r\n\"x\x80\",\"\",2\r\n",
       {{u"a", u"b"}},
       ReadStop::InvalidBytes,
       13,
       2},
      {"invalid byte in the comment", "\"a\",\"\xFF\",1\r\n", {}, ReadStop::InvalidBytes, 5, 1},
      {"lead byte cut off at the end",
       "\"a\",\"\",1\r\n\x82",
       {{u"a", u""}},
       ReadStop::InvalidBytes,
       10,
       2},
      {"invalid byte before a malformed part", "\"\xA0\" junk", {}, ReadStop::InvalidBytes, 1, 1},
      {"lead byte before a quote", "\"\x82\",\"\",1\r\n", {}, ReadStop::InvalidBytes, 1, 1},
      {"bad UTF-8 after a byte-order mark",
       "\xEF\xBB\xBF\"\xC3\xA9\",\"\",1\r\n\"\xC3\",\"\",2\r\n",
       {{u"é", u""}},
       ReadStop::InvalidBytes,
       15,
       2},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRead(c, DecodeList(c.bytes));
  }
}

TEST(ListFile, EncodingIsToldFromTheBytes) {
  struct Case {
    std::string bytes;
    ListEncoding encoding;
    std::u16string entry;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF\"a\",\"\",1\r\n", ListEncoding::Utf8, u"a"},
      {"\"\xE3\x81\x82\",\"\",1\r\n", ListEncoding::Utf8, u"あ"},
      {"\"\x82\xA0\",\"\",1\r\n", ListEncoding::Cp932, u"あ"},
      {"\"a\",\"\",1\r\n", ListEncoding::Cp932, u"a"},
      // Valid UTF-8 is taken as such only when the whole file is.
      {"\"\xC3\xA9\",\"\",1\r\n\"\x82\xA0\",\"\",2\r\n", ListEncoding::Cp932, u"ﾃｩ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DecodedList read = DecodeList(c.bytes);
    EXPECT_EQ(read.encoding, c.encoding);
    ASSERT_FALSE(read.records.empty());
    EXPECT_EQ(read.records[0].entry.substr(0, c.entry.size()), c.entry);
  }
}

TEST(ListFile, StopsAfterTheLargestCountAskedFor) {
  std::string five = FormatWriter({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
  DecodedList read = DecodeList(five, 3);
  EXPECT_EQ(read.records, (Records{{u"a", u""}, {u"b", u""}, {u"c", u""}}));
  EXPECT_EQ(read.stop, ReadStop::TooManyRecords);
  EXPECT_EQ(read.stopRecord, 4u);
  EXPECT_EQ(read.stopOffset, 3 * std::string("\"a\",\"\",1\r\n").size());
  EXPECT_TRUE(DecodeList(five, 5).ok());
}

// Records whose fields never close the new way would make a search from each
// record to the end of the file; this must still read in one pass.
TEST(ListFile, ManyRecordsThatCloseTheOldWayReadInOnePass) {
  std::string bytes;
  const int count = 200000;
  for (int i = 0; i < count; ++i) {
    bytes += "\"e\" ,c,1\r\n";
  }
  DecodedList read = DecodeList(bytes);
  EXPECT_TRUE(read.ok());
  ASSERT_EQ(read.records.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(read.records.back(), (ListRecord{u"e", u"c"}));
}

TEST(ListFile, LongUnclosedFieldEndsTheReadWithoutHanging) {
  std::string bytes = "\"" + std::string(1 << 20, '"') + ",";
  DecodedList read = DecodeList(bytes);
  EXPECT_FALSE(read.ok());
  std::string spaces = "\"a\"," + std::string(1 << 20, ' ');
  EXPECT_EQ(DecodeList(spaces).stop, ReadStop::EndsInsideRecord);
}

}  // namespace
}  // namespace kumo
