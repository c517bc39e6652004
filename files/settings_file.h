// The settings file "KUMOMARU.ini": one line of a number per option, where it
// lives, and reading and writing it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/options.h"
#include "platform/file_path.h"

namespace kumo {

inline constexpr int kSettingsCount = kOptionCount;
using SettingsFlags = std::array<int, kSettingsCount>;

inline constexpr std::string_view kSettingsFileName = "KUMOMARU.ini";
// Only this much of the file is read: the line itself is about a dozen bytes.
inline constexpr std::size_t kSettingsReadLimit = 1024;

// The line the file holds: the values in decimal, commas between, CR LF at the end.
std::string FormatSettingsLine(const SettingsFlags& flags);

// Reads up to kSettingsCount numbers by position. Commas, CR LF, CR and LF separate them;
// spaces and tabs before a number are skipped and anything after the number up to
// the next separator is ignored, as is everything after the last. A position
// without digits, or whose number does not fit 8 bits (negative or above 255),
// reads as 0; so does every position the bytes do not reach. A UTF-8
// byte-order mark at the start is skipped.
SettingsFlags ParseSettings(std::string_view bytes);

// The first kSettingsReadLimit bytes of a regular file; nothing when it is
// missing, not a regular file, or cannot be read.
std::optional<std::string> ReadSettingsBytes(const fs::path& file);

// The settings files to read, the first one found wins. The saves go to the
// program folder, or to the user's folder when the program folder cannot be
// written, so that is the order; folders given empty are left out.
std::vector<fs::path> SettingsReadOrder(const fs::path& programFolder, const fs::path& userFolder,
                                        bool programFolderWritable);

// The flags as last saved, all 0 when no settings file can be read. The
// program folder is probed for writing only when both folders hold a file.
SettingsFlags ReadSavedSettings(const fs::path& programFolder, const fs::path& userFolder);

// Replaces the settings file in the program folder, or, when that fails, in the
// user's folder (created as needed). False when neither could be written.
bool WriteSettings(const fs::path& programFolder, const fs::path& userFolder,
                   const SettingsFlags& flags);

}  // namespace kumo
