/*
 * Gives a test its own folder tree on disk, clears it away afterwards, and reads or writes whole
 * files as raw bytes. SettingsFolders builds its paths on the TempFolder it holds, so its tree
 * goes when that member is destroyed. A folder that cannot be made or a file that cannot be
 * written is reported as a gtest failure that does not stop the test.
 */
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace kumo::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device seed;
  std::error_code error;
  // create_directory gives false for a name already taken, so path stays empty and another number
  // is drawn.
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("kumomaru-test-" + std::to_string(seed()));
    if (fs::create_directory(candidate, error)) {
      path = candidate;
    }
  }
  EXPECT_FALSE(path.empty()) << "no temporary folder: " << error.message();
}

TempFolder::~TempFolder() {
  if (path.empty()) {
    return;
  }
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Access is restored before the increment descends into the folder. Links are left out because
    // permissions would follow them to their target.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
}

SettingsFolders::SettingsFolders()
    : root(temp.path),
      program(root / "program"),
      user(root / "config" / "kumomaru"),
      unwritable(root / "blocker" / "folder") {
  fs::create_directories(program);
  WriteBytes(root / "blocker", "");
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, and tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadBytes(const fs::path& file) {
  return FileBytes(file).value_or(std::string());
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << file;
}

}  // namespace kumo::testing
