// Any bytes go into the list-file reader: it must not crash, must say where it
// stopped within the input, and whatever it read must come back the same
// through the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "files/list_file.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "list_file_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kumo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodedList read = DecodeList(bytes);
  if (read.ok()) {
    Require(read.stopOffset == 0 && read.stopRecord == 0, "a complete read reports a stop");
  } else {
    Require(read.stop != ReadStop::TooManyRecords, "stopped at a limit nobody asked for");
    Require(read.stopOffset <= size, "stop offset beyond the input");
    Require(read.stopRecord == read.records.size() + 1, "stop record is not the next one");
  }

  EncodedList written = EncodeList(read.records);
  Require(written.ok, "records that were read cannot be written");
  DecodedList again = DecodeList(Joined(written));
  Require(again.ok(), "a written file does not read");
  Require(again.records == read.records, "a written file reads back different records");

  if (read.records.size() >= 2) {
    DecodedList capped = DecodeList(bytes, 1);
    Require(capped.stop == ReadStop::TooManyRecords && capped.records.size() == 1 &&
                capped.records[0] == read.records[0] && capped.stopRecord == 2,
            "a capped read differs from the first records");
  }
  return 0;
}
