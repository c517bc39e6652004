// Reading a file's bytes, and the system's words for an error, through the
// system's own calls: the C++ streams would bring the library's locale code
// into the Windows program.
#pragma once

#include <cstddef>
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

// The system's own words for error, in the user's language where it has them.
std::u16string SystemReason(const std::error_code& error);

}  // namespace kumo
