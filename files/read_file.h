// Reading a file's bytes, and the system's words for an error, through the
// system's own calls: the C++ streams would bring the library's locale code
// into the Windows program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

#include "platform/file_path.h"

namespace kumo {

struct FileStart {
  bool ok = false;
  std::string bytes;      // at most the limit asked for
  bool more = false;      // the file goes on past bytes
  std::u16string reason;  // why it could not be read, when !ok
};

// Reads the first limit bytes of file in as few reads as its size allows.
FileStart ReadFileStart(const fs::path& file, std::size_t limit);

// What one read of a system's file gave: the bytes it read, 0 at the end; or an error.
struct ReadCount {
  std::size_t count = 0;
  std::error_code error;
};
// The reading itself, for each system's ReadFileStart: known bytes (the file's
// size, 0 when unknown) in one read first, then on to the limit for a file
// that grew meanwhile, then one byte more to tell whether there is more.
FileStart ReadStart(std::size_t known, std::size_t limit,
                    const std::function<ReadCount(char* buffer, std::size_t size)>& readSome);

// The system's own words for error, in the user's language where it has them.
std::u16string SystemReason(const std::error_code& error);

}  // namespace kumo
