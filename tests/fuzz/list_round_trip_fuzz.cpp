// Any entries and comments go through the writer and back through the reader:
// they must come back the same, in the plain form exactly when the plain form
// carries them, and only an unpaired surrogate may stop the writer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/codepage.h"
#include "files/list_file.h"

namespace {

using namespace kumo;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "list_round_trip_fuzz: %s\n", what);
    std::abort();
  }
}

// Units that matter to the format or to the choice of form; each input byte
// below 0xFE picks one. 0xFE takes the next two bytes as any unit, 0xFF starts
// the next text (entry, comment, entry, ...).
constexpr char16_t kUnits[] = {
    u'"',      u',',      u'0',      u'7',    u'\r',  u'\n',  u' ',   u'a',   u'#',
    u'\0',     u'\t',     u'\x1A',   u'\x7F', u'あ',  u'ｱ',   u'ﾂ',   u'¸',   u'～',
    u'\u301C', u'\uFEFF', u'\u00E9', u'漢',   0xD83D, 0xDE00, 0xD800, 0xDFFF,
};

std::vector<ListRecord> Records(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> texts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      texts.emplace_back();
    } else if (data[i] == 0xFE) {
      if (i + 2 < size) {
        texts.back() += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      }
      i += 2;
    } else {
      texts.back() += kUnits[data[i] % std::size(kUnits)];
    }
  }
  std::vector<ListRecord> records;
  for (std::size_t i = 0; i < texts.size(); i += 2) {
    records.push_back({texts[i], i + 1 < texts.size() ? texts[i + 1] : std::u16string()});
  }
  return records;
}

bool HasUnpairedSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

// The plain form as the format describes it, or nothing when some character
// is not in the code page.
bool RawPlainFile(const std::vector<ListRecord>& records, std::string& out) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodedText entry = EncodeCp932(records[i].entry);
    EncodedText comment = EncodeCp932(records[i].comment);
    if (!entry.ok || !comment.ok) {
      return false;
    }
    out += "\"" + entry.bytes + "\",\"" + comment.bytes + "\"," + std::to_string(i + 1) + "\r\n";
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ListRecord> records = Records(data, size);
  EncodedList written = EncodeList(records);

  for (std::size_t i = 0; i < records.size(); ++i) {
    bool inEntry = HasUnpairedSurrogate(records[i].entry);
    if (inEntry || HasUnpairedSurrogate(records[i].comment)) {
      Require(!written.ok, "an unpaired surrogate was written");
      Require(written.failedRecord == i && written.failedInComment == !inEntry,
              "the refusal names another text than the first that holds an unpaired surrogate");
      return 0;
    }
  }
  Require(written.ok, "texts without an unpaired surrogate were refused");

  DecodedList read = DecodeList(Joined(written));
  Require(read.ok(), "a written file does not read");
  Require(read.encoding == written.encoding, "the file reads in another form than written");
  Require(read.records == records, "a written file reads back different texts");

  // The plain form is kept, byte for byte, exactly when it reads back whole.
  std::string raw;
  bool plainCarries = false;
  if (RawPlainFile(records, raw)) {
    DecodedList plain = DecodeList(raw);
    plainCarries = plain.ok() && plain.records == records;
  }
  Require((written.encoding == ListEncoding::Cp932) == plainCarries,
          plainCarries ? "the lossless form was used where the plain one carries the texts"
                       : "the plain form was used where it does not carry the texts");
  Require(!plainCarries || Joined(written) == raw, "the plain form differs from the format's bytes");
  return 0;
}
