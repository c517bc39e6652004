// Files for the tests: a temporary folder of their own, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kumo::testing {

// A fresh folder under the system's temporary folder, removed with all it holds,
// even where a test took the write permission away.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path;
};

// Where settings may live, inside a fresh temporary folder: a program folder,
// a user folder not made yet, and a folder beneath a regular file, where
// nothing can be created, not even by root.
struct SettingsFolders {
  SettingsFolders();

  TempFolder temp;
  std::filesystem::path root, program, user, unwritable;
};

// The names of what folder holds, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder);
// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> FileBytes(const std::filesystem::path& file);
// The whole content of a file, empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
// Replaces the content of a file with bytes; fails the test when it cannot.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kumo::testing
