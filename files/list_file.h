// The list file: one record per entry, in list order, each
//   "entry","comment",n CR LF
// with n the 1-based position. In the plain form nothing is escaped, there is
// no header, the text is code page 932, and an empty list is an empty file.
// When some text would not read back exactly from the plain form (a character
// the code page lacks, a quote the reader would take for the field's end,
// bytes that would pass for UTF-8), the whole file takes the lossless form:
// UTF-8 behind a byte-order mark and the line "#kumomaru csv", with every
// quote inside a text doubled.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kumo {

struct ListRecord {
  std::u16string entry;
  std::u16string comment;  // line breaks as stored (CR LF when typed in the window)

  friend bool operator==(const ListRecord&, const ListRecord&) = default;
};

enum class ListEncoding {
  Cp932,     // the plain form
  Utf8,      // read only: quotes as in the plain form, in UTF-8 (with or without a byte-order mark)
  Lossless,  // UTF-8 behind the byte-order mark and the header line, quotes doubled
};

// The line after the byte-order mark that marks the lossless form. A reader
// that knows only the plain form stops at it, since it holds no comma.
inline constexpr std::string_view kLosslessHeader = "#kumomaru csv";

struct EncodedList {
  bool ok = false;
  // The file's bytes, in pieces that follow one another: a long list is
  // encoded a piece a thread, and written so, never copied into one string.
  std::vector<std::string> pieces;
  ListEncoding encoding = ListEncoding::Cp932;
  // On failure, the 0-based record holding text no encoding can hold, and whether in its comment.
  std::size_t failedRecord = 0;
  bool failedInComment = false;
};

// The bytes of the file for entries with their comments (a comment missing at
// the end is empty): the plain form when it reads back exactly, else the
// lossless form. Fails only for text that even UTF-8 cannot hold (an unpaired
// surrogate); nothing is ever replaced.
EncodedList EncodeList(const std::vector<std::u16string>& entries,
                       const std::vector<std::u16string>& comments);
EncodedList EncodeList(const std::vector<ListRecord>& records);

// The size of the file's bytes; the bytes in one string; views of its pieces.
std::size_t SizeOf(const EncodedList& file);
std::string Joined(const EncodedList& file);
std::vector<std::string_view> Views(const EncodedList& file);

enum class ReadStop {
  None,              // every record was read
  EndsInsideRecord,  // the file ends before the record's sequence number and line end
  MissingComma,      // the entry or the comment is not followed by a comma
  NotANumber,        // the third field is not digits followed by the line end
  InvalidBytes,      // bytes that are no character of the file's encoding
  TooManyRecords,    // more data follows the largest number of records asked for
};

struct DecodedList {
  std::vector<ListRecord> records;  // every record read before the read stopped
  ReadStop stop = ReadStop::None;
  std::size_t stopOffset = 0;  // byte offset in the file where the read stopped
  std::size_t stopRecord = 0;  // 1-based number of the record it stopped in
  ListEncoding encoding = ListEncoding::Cp932;

  bool ok() const { return stop == ReadStop::None; }
};

// Reads the records of a file's bytes, in linear time whatever the bytes.
// The byte-order mark with the header line and a line end (CR LF or LF) means
// the lossless form: a quoted field ends at a quote not followed by another,
// and two quotes inside it are one. Otherwise a byte-order mark means UTF-8;
// so does well-formed UTF-8 holding any byte above 0x7F; anything else is code
// page 932; and in all three quotes are not doubled. Spaces before a field are
// skipped. Without doubling, a quoted entry ends at the first quote followed
// at once by a comma and a quote, and a quoted comment at the first quote
// followed at once by a comma, digits and the line end (CR LF or LF) or the end
// of the file; a text that itself makes such a run is written in the lossless
// form. Where no such quote follows, the field ends at the next quote. After a
// quoted field spaces and a comma must follow. An unquoted field runs to the
// next comma and must not reach the line end. The sequence number, spaces
// around it allowed, must be digits followed by the line end or the end of
// the file, and is otherwise ignored. Reading stops after maxRecords records
// if more bytes follow.
DecodedList DecodeList(std::string_view bytes,
                       std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

}  // namespace kumo
