#include "files/list_file.h"

#include <optional>

#include "files/codepage.h"

namespace kumo {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string_view::npos;

void AppendRecord(std::string& out, std::string_view entry, std::string_view comment,
                  std::size_t position) {
  out += '"';
  out += entry;
  out += "\",\"";
  out += comment;
  out += "\",";
  out += std::to_string(position + 1);
  out += "\r\n";
}

// The records in code page 932, or nothing when some text does not survive it.
std::optional<std::string> Cp932File(const std::vector<ListRecord>& records) {
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodedText entry = EncodeCp932(records[i].entry);
    EncodedText comment = EncodeCp932(records[i].comment);
    if (!entry.ok || !comment.ok) {
      return std::nullopt;
    }
    AppendRecord(out, entry.bytes, comment.bytes, i);
  }
  // The reader takes well-formed UTF-8 as UTF-8, so such bytes would come back as
  // other text (half-width ﾂｱ is C2 B1, which is ±).
  if (HasNonAscii(out) && IsValidUtf8(out)) {
    return std::nullopt;
  }
  return out;
}

// Whole-file state of a read. The closing quotes found last are kept, so that
// each byte is looked at a bounded number of times however the records go.
struct Reader {
  std::string_view bytes;
  ListEncoding encoding = ListEncoding::Cp932;
  std::size_t entrySearchFrom = npos;
  std::size_t entryClose = npos;
  std::size_t commentSearchFrom = npos;
  std::size_t commentClose = npos;
};

struct Failure {
  ReadStop stop;
  std::size_t offset;
};

bool IsSpace(char c) {
  return c == ' ';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipSpaces(std::string_view bytes, std::size_t p) {
  while (p < bytes.size() && IsSpace(bytes[p])) {
    ++p;
  }
  return p;
}

// The length of the line end (LF or CR LF) at p; 0 when there is none.
std::size_t LineEndAt(std::string_view bytes, std::size_t p) {
  if (p < bytes.size() && bytes[p] == '\n') {
    return 1;
  }
  if (p + 1 < bytes.size() && bytes[p] == '\r' && bytes[p + 1] == '\n') {
    return 2;
  }
  return 0;
}

// Whether the quote at q closes an entry: a comma and a quote follow at once.
bool ClosesEntry(std::string_view bytes, std::size_t q) {
  return bytes.substr(q + 1, 2) == ",\"";
}

// Whether the quote at q closes a comment: a comma, digits and the line end or
// the end of the file follow at once.
bool ClosesComment(std::string_view bytes, std::size_t q) {
  std::size_t p = q + 1;
  if (p >= bytes.size() || bytes[p] != ',') {
    return false;
  }
  std::size_t digits = ++p;
  while (p < bytes.size() && IsDigit(bytes[p])) {
    ++p;
  }
  return p != digits && (p == bytes.size() || LineEndAt(bytes, p) != 0);
}

// The first quote at or after from that closes, by the rule given; npos when none.
// What a search found stays true for any later start up to it, which keeps the
// read linear.
std::size_t FindClose(std::string_view bytes, std::size_t from, std::size_t& searchFrom,
                      std::size_t& found, bool (*closes)(std::string_view, std::size_t)) {
  if (searchFrom != npos && from >= searchFrom && from <= found) {
    return found;
  }
  std::size_t q = from;
  while ((q = bytes.find('"', q)) != npos && !closes(bytes, q)) {
    ++q;
  }
  searchFrom = from;
  found = q;
  return q;
}

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Reads an entry or comment field at p and the comma after it; p moves past the comma.
std::optional<Failure> ReadTextField(Reader& reader, std::size_t& p, Span& field, bool isEntry) {
  std::string_view bytes = reader.bytes;
  p = SkipSpaces(bytes, p);
  if (p == bytes.size()) {
    return Failure{ReadStop::EndsInsideRecord, p};
  }
  if (bytes[p] == '"') {
    std::size_t q =
        isEntry ? FindClose(bytes, p + 1, reader.entrySearchFrom, reader.entryClose, &ClosesEntry)
                : FindClose(bytes, p + 1, reader.commentSearchFrom, reader.commentClose,
                            &ClosesComment);
    if (q == npos) {
      q = bytes.find('"', p + 1);
    }
    if (q == npos) {
      return Failure{ReadStop::EndsInsideRecord, bytes.size()};
    }
    field = {p + 1, q};
    p = SkipSpaces(bytes, q + 1);
    if (p == bytes.size()) {
      return Failure{ReadStop::EndsInsideRecord, p};
    }
    if (bytes[p] != ',') {
      return Failure{ReadStop::MissingComma, p};
    }
    ++p;
    return std::nullopt;
  }
  std::size_t q = bytes.find_first_of(",\n", p);
  if (q == npos) {
    return Failure{ReadStop::EndsInsideRecord, bytes.size()};
  }
  if (bytes[q] == '\n') {
    // The record's line ends before its third field.
    std::size_t lineEnd = q > p && bytes[q - 1] == '\r' ? q - 1 : q;
    return Failure{ReadStop::MissingComma, lineEnd};
  }
  field = {p, q};
  p = q + 1;
  return std::nullopt;
}

// Reads the sequence number and the line end after it; p moves past them.
std::optional<Failure> ReadNumberField(std::string_view bytes, std::size_t& p) {
  p = SkipSpaces(bytes, p);
  if (p == bytes.size()) {
    return Failure{ReadStop::EndsInsideRecord, p};
  }
  std::size_t digits = p;
  while (p < bytes.size() && IsDigit(bytes[p])) {
    ++p;
  }
  if (p == digits) {
    return Failure{ReadStop::NotANumber, p};
  }
  p = SkipSpaces(bytes, p);
  if (p == bytes.size()) {
    return std::nullopt;
  }
  std::size_t lineEnd = LineEndAt(bytes, p);
  if (lineEnd == 0) {
    return Failure{ReadStop::NotANumber, p};
  }
  p += lineEnd;
  return std::nullopt;
}

DecodedText DecodeBytes(const Reader& reader, Span span) {
  std::string_view bytes = reader.bytes.substr(span.begin, span.end - span.begin);
  if (!HasNonAscii(bytes)) {
    // Both encodings agree on ASCII.
    return {true, std::u16string(bytes.begin(), bytes.end()), 0};
  }
  DecodedText text = reader.encoding == ListEncoding::Utf8 ? DecodeUtf8(bytes) : DecodeCp932(bytes);
  text.errorOffset += span.begin;
  return text;
}

}  // namespace

EncodedList EncodeList(const std::vector<ListRecord>& records) {
  if (std::optional<std::string> cp932 = Cp932File(records)) {
    return {true, std::move(*cp932), ListEncoding::Cp932, 0};
  }
  std::string out(kBom);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodedText entry = EncodeUtf8(records[i].entry);
    EncodedText comment = EncodeUtf8(records[i].comment);
    if (!entry.ok || !comment.ok) {
      return {false, {}, ListEncoding::Utf8, i};
    }
    AppendRecord(out, entry.bytes, comment.bytes, i);
  }
  return {true, std::move(out), ListEncoding::Utf8, 0};
}

DecodedList DecodeList(std::string_view bytes, std::size_t maxRecords) {
  DecodedList out;
  Reader reader;
  reader.bytes = bytes;
  std::size_t p = 0;
  if (bytes.substr(0, kBom.size()) == kBom) {
    reader.encoding = ListEncoding::Utf8;
    p = kBom.size();
  } else if (HasNonAscii(bytes) && IsValidUtf8(bytes)) {
    reader.encoding = ListEncoding::Utf8;
  }
  out.encoding = reader.encoding;

  auto stop = [&out](ReadStop why, std::size_t offset) {
    out.stop = why;
    out.stopOffset = offset;
    out.stopRecord = out.records.size() + 1;
  };

  while (p < bytes.size()) {
    if (out.records.size() >= maxRecords) {
      stop(ReadStop::TooManyRecords, p);
      return out;
    }
    std::size_t start = p;
    Span entry;
    Span comment;
    std::optional<Failure> failure = ReadTextField(reader, p, entry, true);
    if (!failure) {
      failure = ReadTextField(reader, p, comment, false);
    }
    if (!failure) {
      failure = ReadNumberField(bytes, p);
    }
    if (failure) {
      // Bad bytes before the point of failure are the earlier fault.
      DecodedText read = DecodeBytes(reader, {start, failure->offset});
      if (!read.ok) {
        stop(ReadStop::InvalidBytes, read.errorOffset);
        return out;
      }
      stop(failure->stop, failure->offset);
      return out;
    }
    DecodedText entryText = DecodeBytes(reader, entry);
    if (!entryText.ok) {
      stop(ReadStop::InvalidBytes, entryText.errorOffset);
      return out;
    }
    DecodedText commentText = DecodeBytes(reader, comment);
    if (!commentText.ok) {
      stop(ReadStop::InvalidBytes, commentText.errorOffset);
      return out;
    }
    out.records.push_back({std::move(entryText.text), std::move(commentText.text)});
  }
  return out;
}

}  // namespace kumo
