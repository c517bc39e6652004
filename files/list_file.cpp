#include "files/list_file.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "files/codepage.h"

namespace kumo {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string_view::npos;

// What a record adds around its texts: "entry","comment",n CR LF.
std::size_t RecordFrame(std::size_t position) {
  std::size_t digits = 1;
  for (std::size_t n = position + 1; n >= 10; n /= 10) {
    ++digits;
  }
  return 8 + digits;
}

char* WriteNumber(std::size_t position, char* p) {
  return std::to_chars(p, p + 20, position + 1).ptr;
}

// Whether the plain reader would end the entry written at field before its
// last byte: at a quote followed by a comma and a quote, counting the ","
// that the writer puts after it.
bool EntryMisreads(std::string_view field) {
  if (FindByte(field, '"') == npos) {
    return false;
  }
  std::string following = std::string(field) + "\",\"";
  return following.find("\",\"") != field.size();
}

// Whether the plain reader would end the comment written at field early: at a
// quote followed by a comma, digits and a line end, all inside the comment.
bool CommentMisreads(std::string_view field) {
  for (std::size_t q = FindByte(field, '"'); q != npos; q = FindByte(field, '"', q + 1)) {
    std::size_t p = q + 1;
    if (p >= field.size() || field[p] != ',') {
      continue;
    }
    std::size_t digits = ++p;
    while (p < field.size() && field[p] >= '0' && field[p] <= '9') {
      ++p;
    }
    if (p == digits) {
      continue;
    }
    if (field.substr(p, 1) == "\n" || field.substr(p, 2) == "\r\n") {
      return true;
    }
  }
  return false;
}

// Runs work(0) to work(count - 1) at once: the first here, each other on a
// thread of its own, or here too when no thread is to be had.
template <typename Work>
void SideBySide(std::size_t count, Work work) {
  std::vector<std::thread> running;
  for (std::size_t t = 1; t < count; ++t) {
    try {
      running.emplace_back(work, t);
    } catch (const std::system_error&) {
      work(t);
    }
  }
  work(0);
  for (std::thread& thread : running) {
    thread.join();
  }
}

// One run of records in the plain form, made on a thread of its own for a long list.
struct PlainPiece {
  bool ok = true;            // every text has its code and reads back where it stands
  bool nonAscii = false;     // some byte is above 0x7F
  bool invalidUtf8 = false;  // its bytes are no well-formed UTF-8
  std::string bytes;
};

// Records [first, last) in the plain form; ok is false once some text would
// not read back from it, or stop says another piece failed. Code page 932
// bytes never hold a quote, a comma, a digit or a line end inside a two-byte
// code, so the reader's rules are checked on the bytes. The output is reserved
// at its largest (two bytes a unit) and filled field by field through a small
// buffer, so that only the pages written are ever used.
template <typename TextAt>
void PlainPieceOf(std::size_t first, std::size_t last, std::size_t largest, TextAt textAt,
                  const std::atomic<bool>& stop, PlainPiece& piece) {
  std::string& out = piece.bytes;
  out.reserve(largest);
  std::unique_ptr<char[]> buffer;
  std::size_t bufferSize = 0;
  // Where the first byte above 0x7F may be; npos while there is none.
  std::size_t firstNonAscii = npos;
  auto field = [&](std::u16string_view text, bool isComment) {
    if (bufferSize < 2 * text.size()) {
      bufferSize = 2 * text.size();
      buffer = std::make_unique<char[]>(bufferSize);
    }
    char* end = buffer.get();
    if (WriteCp932(text, end) != kNoError) {
      return false;
    }
    std::string_view bytes(buffer.get(), static_cast<std::size_t>(end - buffer.get()));
    if (firstNonAscii == npos && HasNonAscii(bytes)) {
      firstNonAscii = out.size();
    }
    out += bytes;
    return !(isComment ? CommentMisreads(bytes) : EntryMisreads(bytes));
  };
  char number[24];
  for (std::size_t i = first; i < last && piece.ok; ++i) {
    out += '"';
    piece.ok = field(textAt(i, false), false);
    out += "\",\"";
    piece.ok = piece.ok && field(textAt(i, true), true);
    out += "\",";
    out.append(number, WriteNumber(i, number));
    out += "\r\n";
    // Checked a record at a time: a failed piece makes the whole file lossless.
    piece.ok = piece.ok && !stop.load(std::memory_order_relaxed);
  }
  piece.nonAscii = firstNonAscii != npos;
  piece.invalidUtf8 = piece.nonAscii && !IsValidUtf8(std::string_view(out).substr(firstNonAscii));
}

// Below this many UTF-16 units, or bytes of a file read, a second thread
// costs more than it saves.
constexpr std::size_t kBytesPerThread = std::size_t{1} << 19;
constexpr std::size_t kUnitsPerThread = std::size_t{1} << 18;

// The records in the plain form, in pieces made side by side on up to four
// threads for a long list, or false when some text would not read back from it.
template <typename TextAt>
bool PlainFile(std::size_t count, TextAt textAt, std::vector<std::string>& pieces) {
  // Where each record starts, counted in the bytes it may take at most.
  std::vector<std::size_t> before(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    before[i + 1] =
        before[i] + 2 * (textAt(i, false).size() + textAt(i, true).size()) + RecordFrame(i);
  }
  std::size_t threads =
      std::clamp<std::size_t>(before[count] / 2 / kUnitsPerThread, 1,
                              std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  // Each piece ends where its share of the bytes does, at a record's end: a
  // record's bytes end in CR LF, so a UTF-8 sequence never runs across pieces.
  std::vector<std::size_t> bounds{0};
  for (std::size_t t = 1; t < threads; ++t) {
    std::size_t share = before[count] / threads * t;
    bounds.push_back(static_cast<std::size_t>(
        std::lower_bound(before.begin(), before.end(), share) - before.begin()));
  }
  bounds.push_back(count);
  std::vector<PlainPiece> made(threads);
  std::atomic<bool> stop = false;
  auto make = [&](std::size_t t) {
    PlainPieceOf(bounds[t], bounds[t + 1], before[bounds[t + 1]] - before[bounds[t]], textAt, stop,
                 made[t]);
    if (!made[t].ok) {
      stop = true;
    }
  };
  SideBySide(threads, make);
  // The reader takes well-formed UTF-8 as UTF-8, so such bytes would come back
  // as other text (half-width ﾂｱ is C2 B1, which is ±): the whole file is
  // UTF-8 only when each piece is.
  bool nonAscii = false;
  bool invalidUtf8 = false;
  for (const PlainPiece& piece : made) {
    if (!piece.ok) {
      return false;
    }
    nonAscii = nonAscii || piece.nonAscii;
    invalidUtf8 = invalidUtf8 || piece.invalidUtf8;
  }
  pieces.clear();
  for (PlainPiece& piece : made) {
    if (!piece.bytes.empty()) {
      pieces.push_back(std::move(piece.bytes));
    }
  }
  return !nonAscii || invalidUtf8;
}

std::size_t QuoteCount(std::u16string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'"'));
}

// Writes text in UTF-8 with each quote doubled; kNoError, or the index of an
// unpaired surrogate.
std::size_t WriteDoubled(std::u16string_view text, char*& p) {
  std::size_t done = 0;
  while (true) {
    std::size_t quote = text.find(u'"', done);
    std::size_t error = WriteUtf8(text.substr(done, quote - done), p);
    if (error != kNoError) {
      return done + error;
    }
    if (quote == npos) {
      return kNoError;
    }
    p = std::copy_n("\"\"", 2, p);
    done = quote + 1;
  }
}

template <typename TextAt>
EncodedList LosslessFile(std::size_t count, TextAt textAt) {
  EncodedList file;
  file.encoding = ListEncoding::Lossless;
  std::size_t size = kBom.size() + kLosslessHeader.size() + 2;
  for (std::size_t i = 0; i < count; ++i) {
    for (bool isComment : {false, true}) {
      std::u16string_view text = textAt(i, isComment);
      size += Utf8Size(text) + QuoteCount(text);
    }
    size += RecordFrame(i);
  }
  std::string bytes(size, '\0');
  char* p = bytes.data();
  p = std::copy(kBom.begin(), kBom.end(), p);
  p = std::copy(kLosslessHeader.begin(), kLosslessHeader.end(), p);
  p = std::copy_n("\r\n", 2, p);
  for (std::size_t i = 0; i < count; ++i) {
    *p++ = '"';
    for (bool isComment : {false, true}) {
      if (WriteDoubled(textAt(i, isComment), p) != kNoError) {
        return {false, {}, ListEncoding::Lossless, i, isComment};
      }
      p = isComment ? std::copy_n("\",", 2, p) : std::copy_n("\",\"", 3, p);
    }
    p = WriteNumber(i, p);
    p = std::copy_n("\r\n", 2, p);
  }
  bytes.resize(static_cast<std::size_t>(p - bytes.data()));
  if (!bytes.empty()) {
    file.pieces.push_back(std::move(bytes));
  }
  file.ok = true;
  return file;
}

template <typename TextAt>
EncodedList Encode(std::size_t count, TextAt textAt) {
  EncodedList file;
  if (PlainFile(count, textAt, file.pieces)) {
    file.ok = true;
    return file;
  }
  return LosslessFile(count, textAt);
}

// Whole-file state of a read. The closing quotes found last are kept, so that
// each byte is looked at a bounded number of times however the records go.
struct Reader {
  std::string_view bytes;
  ListEncoding encoding = ListEncoding::Cp932;
  std::u16string scratch;  // a field's text on its way into its own string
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
  while ((q = FindByte(bytes, '"', q)) != npos && !closes(bytes, q)) {
    ++q;
  }
  searchFrom = from;
  found = q;
  return q;
}

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool doubled = false;  // two quotes inside stand for one
};

// The quote that ends a lossless field whose text starts at from: the first not
// followed by another; npos when none.
std::size_t FindDoubledClose(std::string_view bytes, std::size_t from) {
  std::size_t q = FindByte(bytes, '"', from);
  while (q != npos && q + 1 < bytes.size() && bytes[q + 1] == '"') {
    q = FindByte(bytes, '"', q + 2);
  }
  return q;
}

// Reads an entry or comment field at p and the comma after it; p moves past the comma.
std::optional<Failure> ReadTextField(Reader& reader, std::size_t& p, Span& field, bool isEntry) {
  std::string_view bytes = reader.bytes;
  p = SkipSpaces(bytes, p);
  if (p == bytes.size()) {
    return Failure{ReadStop::EndsInsideRecord, p};
  }
  if (bytes[p] == '"') {
    bool doubled = reader.encoding == ListEncoding::Lossless;
    std::size_t q;
    if (doubled) {
      q = FindDoubledClose(bytes, p + 1);
    } else {
      q = isEntry ? FindClose(bytes, p + 1, reader.entrySearchFrom, reader.entryClose, &ClosesEntry)
                  : FindClose(bytes, p + 1, reader.commentSearchFrom, reader.commentClose,
                              &ClosesComment);
      if (q == npos) {
        q = FindByte(bytes, '"', p + 1);
      }
    }
    if (q == npos) {
      return Failure{ReadStop::EndsInsideRecord, bytes.size()};
    }
    field = {p + 1, q, doubled};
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
  // Two searches of one byte each are far faster than one for either byte.
  std::size_t comma = FindByte(bytes, ',', p);
  std::size_t q = FindByte(bytes.substr(0, comma), '\n', p);
  if (q == npos) {
    q = comma;
  }
  if (q == npos) {
    return Failure{ReadStop::EndsInsideRecord, bytes.size()};
  }
  if (bytes[q] == '\n') {
    // The record's line ends before its third field.
    std::size_t lineEnd = q > p && bytes[q - 1] == '\r' ? q - 1 : q;
    return Failure{ReadStop::MissingComma, lineEnd};
  }
  field = {p, q, false};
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

bool IsUtf8(ListEncoding encoding) {
  return encoding != ListEncoding::Cp932;
}

// The offset of the first byte in span that is no character, or kNoError.
std::size_t FirstInvalid(const Reader& reader, Span span) {
  std::string_view bytes = reader.bytes.substr(span.begin, span.end - span.begin);
  std::size_t error = IsUtf8(reader.encoding) ? FirstInvalidUtf8(bytes) : FirstInvalidCp932(bytes);
  return error == kNoError ? error : span.begin + error;
}

// The text of a field, decoded straight into a string of its own size; the
// offset of the first invalid byte, or kNoError, goes to error.
std::u16string FieldText(Reader& reader, Span span, std::size_t& error) {
  std::string_view bytes = reader.bytes.substr(span.begin, span.end - span.begin);
  error = kNoError;
  if (!HasNonAscii(bytes) && !span.doubled) {
    // Both encodings agree on ASCII.
    return std::u16string(bytes.begin(), bytes.end());
  }
  if (reader.scratch.size() < bytes.size()) {
    reader.scratch.resize(bytes.size());
  }
  char16_t* begin = reader.scratch.data();
  char16_t* end = begin;
  std::size_t invalid = IsUtf8(reader.encoding) ? ReadUtf8(bytes, end) : ReadCp932(bytes, end);
  if (invalid != kNoError) {
    error = span.begin + invalid;
    return {};
  }
  if (span.doubled) {
    // The field ended at the first single quote, so inside they come in twos.
    char16_t* to = begin;
    for (const char16_t* from = begin; from != end; ++from) {
      *to++ = *from;
      if (*from == u'"') {
        ++from;
      }
    }
    end = to;
  }
  return std::u16string(begin, end);
}

}  // namespace

std::size_t SizeOf(const EncodedList& file) {
  std::size_t size = 0;
  for (const std::string& piece : file.pieces) {
    size += piece.size();
  }
  return size;
}

std::string Joined(const EncodedList& file) {
  std::string bytes;
  bytes.reserve(SizeOf(file));
  for (const std::string& piece : file.pieces) {
    bytes += piece;
  }
  return bytes;
}

std::vector<std::string_view> Views(const EncodedList& file) {
  return {file.pieces.begin(), file.pieces.end()};
}

EncodedList EncodeList(const std::vector<std::u16string>& entries,
                       const std::vector<std::u16string>& comments) {
  return Encode(entries.size(), [&](std::size_t i, bool isComment) -> std::u16string_view {
    if (!isComment) {
      return entries[i];
    }
    return i < comments.size() ? std::u16string_view(comments[i]) : std::u16string_view();
  });
}

EncodedList EncodeList(const std::vector<ListRecord>& records) {
  return Encode(records.size(), [&](std::size_t i, bool isComment) -> std::u16string_view {
    return isComment ? records[i].comment : records[i].entry;
  });
}

DecodedList DecodeList(std::string_view bytes, std::size_t maxRecords) {
  DecodedList out;
  Reader reader;
  reader.bytes = bytes;
  std::size_t p = 0;
  std::size_t headerEnd = kBom.size() + kLosslessHeader.size();
  if (bytes.starts_with(kBom) && bytes.substr(kBom.size()).starts_with(kLosslessHeader) &&
      LineEndAt(bytes, headerEnd) != 0) {
    reader.encoding = ListEncoding::Lossless;
    p = headerEnd + LineEndAt(bytes, headerEnd);
  } else if (bytes.starts_with(kBom)) {
    reader.encoding = ListEncoding::Utf8;
    p = kBom.size();
  } else if (HasNonAscii(bytes) && IsValidUtf8(bytes)) {
    reader.encoding = ListEncoding::Utf8;
  }
  out.encoding = reader.encoding;

  // First where each record's texts lie, then their texts, on Linux side by
  // side on up to four threads for a long file; the earliest fault stops the
  // read where reading one record after another would have stopped it.
  std::vector<std::pair<Span, Span>> fields;
  ReadStop parseStop = ReadStop::None;
  std::size_t parseOffset = 0;
  while (p < bytes.size()) {
    if (fields.size() >= maxRecords) {
      parseStop = ReadStop::TooManyRecords;
      parseOffset = p;
      break;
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
      std::size_t invalid = FirstInvalid(reader, {start, failure->offset});
      parseStop = invalid != kNoError ? ReadStop::InvalidBytes : failure->stop;
      parseOffset = invalid != kNoError ? invalid : failure->offset;
      break;
    }
    fields.emplace_back(entry, comment);
  }

  std::size_t count = fields.size();
  out.records.resize(count);
#ifdef _WIN32
  // Each text is an allocation, and Windows' heap takes them one thread at a
  // time: side by side, the read took twice as long under Wine.
  std::size_t threads = 1;
#else
  std::size_t threads = std::clamp<std::size_t>(
      bytes.size() / kBytesPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
#endif
  // The first record whose bytes are no text, and where, for each slice.
  std::vector<std::pair<std::size_t, std::size_t>> invalid(threads, {count, kNoError});
  std::atomic<std::size_t> earliest = count;
  auto decode = [&](std::size_t t) {
    Reader own;
    own.bytes = reader.bytes;
    own.encoding = reader.encoding;
    for (std::size_t i = count * t / threads; i < count * (t + 1) / threads; ++i) {
      if (i > earliest.load(std::memory_order_relaxed)) {
        return;  // a fault before this slice ends the read there
      }
      std::size_t error = kNoError;
      out.records[i].entry = FieldText(own, fields[i].first, error);
      if (error == kNoError) {
        out.records[i].comment = FieldText(own, fields[i].second, error);
      }
      if (error != kNoError) {
        invalid[t] = {i, error};
        std::size_t seen = earliest.load();
        while (i < seen && !earliest.compare_exchange_weak(seen, i)) {
        }
        return;
      }
    }
  };
  SideBySide(threads, decode);
  auto first = std::min_element(invalid.begin(), invalid.end());
  if (first->first < count) {
    out.records.resize(first->first);
    parseStop = ReadStop::InvalidBytes;
    parseOffset = first->second;
  }
  out.stop = parseStop;
  if (parseStop != ReadStop::None) {
    out.stopOffset = parseOffset;
    out.stopRecord = out.records.size() + 1;
  }
  return out;
}

}  // namespace kumo
