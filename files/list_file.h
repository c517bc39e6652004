// The list file: one record per entry, in list order, each
//   "entry","comment",n CR LF
// with n the 1-based position. Nothing is escaped; there is no header, and an
// empty list is an empty file. The text is in code page 932 unless some text
// cannot make the round trip through it; then the whole file is UTF-8 with a
// byte-order mark.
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

enum class ListEncoding { Cp932, Utf8 };

struct EncodedList {
  bool ok = false;
  std::string bytes;
  ListEncoding encoding = ListEncoding::Cp932;
  std::size_t failedRecord = 0;  // on failure, the 0-based record holding text no encoding can hold
};

// The bytes of the file for records. Fails only for text that even UTF-8
// cannot hold (an unpaired surrogate); nothing is ever replaced.
EncodedList EncodeList(const std::vector<ListRecord>& records);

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
// A byte-order mark means UTF-8; so does well-formed UTF-8 holding any byte
// above 0x7F; anything else is code page 932. Spaces before a field are
// skipped. Quotes inside texts are not escaped, so a quoted entry ends at the
// first quote followed at once by a comma and a quote, and a quoted comment at
// the first quote followed at once by a comma, digits and the line end (CR LF
// or LF) or the end of the file; only a text that itself makes such a run
// cannot be read back. Where no such quote follows, the field ends at the next
// quote, and spaces and a comma must follow. An unquoted field runs to the
// next comma and must not reach the line end. The sequence number, spaces
// around it allowed, must be digits followed by the line end or the end of
// the file, and is otherwise ignored. Reading stops after maxRecords records
// if more bytes follow.
DecodedList DecodeList(std::string_view bytes,
                       std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

}  // namespace kumo
