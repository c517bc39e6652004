// File names and the few file queries the core makes, as kumo::fs.
//
// On POSIX systems that is std::filesystem itself. On Windows it is a small
// path of our own over Win32 with the same meaning for the parts we use: the
// C++ library's std::filesystem there brings its whole locale machinery with
// it, about a megabyte in a program that is meant to be a few hundred KB.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include "platform/win32_file_path.h"
#else
#include <filesystem>

namespace kumo {
namespace fs = std::filesystem;
}  // namespace kumo
#endif

namespace kumo {

// What tells one state of a file from another without reading it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;  // inode, or the file index on Windows
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds, or the system's own ticks
  std::int64_t changed = 0;   // of the inode's status; 0 where there is none
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace kumo
