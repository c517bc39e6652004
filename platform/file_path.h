// File names and the few file queries the core makes, as kumo::fs.
//
// On POSIX systems that is std::filesystem itself. On Windows it is a small
// path of our own over Win32 with the same meaning for the parts we use: the
// C++ library's std::filesystem there brings its whole locale machinery with
// it, about a megabyte in a program that is meant to be a few hundred KB.
#pragma once

#ifdef _WIN32
#include "platform/win32_file_path.h"
#else
#include <filesystem>

namespace kumo {
namespace fs = std::filesystem;
}  // namespace kumo
#endif
