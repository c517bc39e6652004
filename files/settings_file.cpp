#include "files/settings_file.h"

#include <system_error>

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "files/atomic_write.h"
#include "files/folders.h"
#include "files/read_file.h"

namespace kumo {

namespace {

bool IsSeparator(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

// The number at bytes[at], or 0 when there is none or it does not fit 8 bits.
int ReadNumber(std::string_view bytes, std::size_t& at) {
  bool negative = false;
  if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
    negative = bytes[at] == '-';
    ++at;
  }
  int value = 0;
  bool tooLarge = false;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    // Stop growing once past the range, so that any run of digits is safe.
    if (!tooLarge) {
      value = value * 10 + (bytes[at] - '0');
      tooLarge = value > 255;
    }
    ++at;
  }
  if (tooLarge || (negative && value != 0)) {
    return 0;
  }
  return value;
}

fs::path SettingsFileIn(const fs::path& folder) {
  return folder / kSettingsFileName;
}

bool HoldsFile(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::exists(SettingsFileIn(folder), error);
}

// Whether a save may replace this existing file, by the rule the saves keep:
// the user may write it, and on POSIX systems root is refused a file with no
// write permission for anyone; on Windows the read-only attribute refuses.
bool MayReplace(const fs::path& file) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
#else
  struct stat st {};
  return stat(file.c_str(), &st) == 0 && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 &&
         (geteuid() != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0);
#endif
}

// Whether the saves go to the program folder rather than the user's.
bool SavesGoToProgramFolder(const fs::path& programFolder, const fs::path& userFolder) {
  if (programFolder.empty()) {
    return false;
  }
  if (HoldsFile(programFolder)) {
    return MayReplace(SettingsFileIn(programFolder));
  }
  // With the program folder's file missing, the user's is the only one to read.
  return !HoldsFile(userFolder) || FolderAcceptsWrites(programFolder);
}

}  // namespace

std::string FormatSettingsLine(const SettingsFlags& flags) {
  std::string line;
  for (int i = 0; i < kSettingsCount; ++i) {
    if (i != 0) {
      line += ',';
    }
    line += std::to_string(flags[i]);
  }
  line += "\r\n";
  return line;
}

SettingsFlags ParseSettings(std::string_view bytes) {
  SettingsFlags flags{};
  // Some editors begin a file they save with a UTF-8 byte-order mark.
  std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (int i = 0; i < kSettingsCount && at < bytes.size(); ++i) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) {
      ++at;
    }
    flags[i] = ReadNumber(bytes, at);
    while (at < bytes.size() && !IsSeparator(bytes[at])) {
      ++at;
    }
    if (at >= bytes.size()) {
      break;
    }
    // CR LF is one line break, not two separators.
    at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return flags;
}

std::optional<std::string> ReadSettingsBytes(const fs::path& file) {
  // A fifo or a device in its place would block or never end.
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    return std::nullopt;
  }
  FileStart read = ReadFileStart(file, kSettingsReadLimit);
  if (!read.ok) {
    return std::nullopt;
  }
  return std::move(read.bytes);
}

std::vector<fs::path> SettingsReadOrder(const fs::path& programFolder, const fs::path& userFolder,
                                        bool programFolderWritable) {
  std::vector<fs::path> folders;
  if (programFolderWritable) {
    folders = {programFolder, userFolder};
  } else {
    folders = {userFolder, programFolder};
  }
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    // An empty folder would mean the current directory, which is nobody's settings.
    if (!folder.empty()) {
      files.push_back(SettingsFileIn(folder));
    }
  }
  return files;
}

SettingsFlags ReadSavedSettings(const fs::path& programFolder, const fs::path& userFolder) {
  bool programFirst = SavesGoToProgramFolder(programFolder, userFolder);
  for (const fs::path& file : SettingsReadOrder(programFolder, userFolder, programFirst)) {
    if (std::optional<std::string> bytes = ReadSettingsBytes(file)) {
      return ParseSettings(*bytes);
    }
  }
  return {};
}

bool WriteSettings(const fs::path& programFolder, const fs::path& userFolder,
                   const SettingsFlags& flags) {
  std::string line = FormatSettingsLine(flags);
  if (SavesGoToProgramFolder(programFolder, userFolder) &&
      WriteFileAtomically(SettingsFileIn(programFolder), line).ok) {
    return true;
  }
  if (userFolder.empty()) {
    return false;
  }
  std::error_code error;
  fs::create_directories(userFolder, error);
  return WriteFileAtomically(SettingsFileIn(userFolder), line).ok;
}

bool WriteSetting(const fs::path& programFolder, const fs::path& userFolder, int index, int value) {
  SettingsFlags flags = ReadSavedSettings(programFolder, userFolder);
  flags[index] = value;
  return WriteSettings(programFolder, userFolder, flags);
}

}  // namespace kumo
