/*
 * Keeps the quick pick's two settings as lines of text and reads hotkey text into a Hotkey. A load
 * chooses which folder to try first, takes the first file it can read and hands its bytes to the
 * parser; a save formats the settings, tries the program folder and falls back to the user's.
 * Loading keeps the hotkey as unchecked text, so a caller needs ParseHotkey to learn whether it
 * names a usable key.
 */
#include "files/quick_pick_settings.h"

#include <array>
#include <system_error>
#include <utility>

#include "files/atomic_write.h"
#include "files/folders.h"
#include "files/settings_file.h"

namespace kumo {

namespace {

// ASCII only and independent of the locale; bytes of a longer UTF-8 sequence pass unchanged.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string upper;
  for (char c : text) {
    upper += Upper(c);
  }
  return upper;
}

// The carriage return goes too, because lines are cut at the line feed alone: "1\r" becomes "1".
// The result points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Expects upper case. 0 means the text is no modifier.
std::uint8_t ModifierNamed(const std::string& upper) {
  if (upper == "CTRL" || upper == "CONTROL") {
    return kHotkeyCtrl;
  }
  if (upper == "ALT") {
    return kHotkeyAlt;
  }
  if (upper == "SHIFT") {
    return kHotkeyShift;
  }
  if (upper == "WIN" || upper == "SUPER" || upper == "META") {
    return kHotkeyWin;
  }
  return 0;
}

// Sets the key of hotkey from its name; false when it names none.
bool SetKey(Hotkey& hotkey, const std::string& upper) {
  if (upper.size() == 1 &&
      ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9'))) {
    hotkey.letter = upper[0];
    return true;
  }
  // The first digit must be 1 to 9, so "F0" and "F01" are refused. "F24" gives 2 * 10 + 4 = 24 and
  // passes; "F25" does not. A lone "F" was already taken as a letter above.
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F' && upper[1] >= '1' &&
      upper[1] <= '9') {
    int number = upper[1] - '0';
    if (upper.size() == 3) {
      if (upper[2] < '0' || upper[2] > '9') {
        return false;
      }
      number = number * 10 + (upper[2] - '0');
    }
    if (number > 24) {
      return false;
    }
    hotkey.functionKey = number;
    return true;
  }
  return false;
}

fs::path FileIn(const fs::path& folder) {
  return folder / kQuickPickSettingsFileName;
}

// An empty folder would mean the current directory. The error_code form keeps a failed query from
// throwing; it counts as no file.
bool HoldsFile(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::exists(FileIn(folder), error);
}

}  // namespace

std::optional<Hotkey> ParseHotkey(std::string_view text) {
  Hotkey hotkey;
  bool keySeen = false;
  while (true) {
    std::size_t plus = text.find('+');
    std::string part = UpperCase(Trimmed(text.substr(0, plus)));
    bool last = plus == std::string_view::npos;
    // Modifiers may stand only before the last '+' and the key only after it. "Ctrl+K+Alt" fails
    // at K, "Ctrl" alone fails because it names no key, and "Ctrl++K" fails at its empty part.
    if (std::uint8_t modifier = ModifierNamed(part); modifier != 0 && !last) {
      // Aliases share a bit, so "Ctrl+Control+K" counts as a repeat.
      if ((hotkey.modifiers & modifier) != 0) {
        return std::nullopt;
      }
      hotkey.modifiers |= modifier;
    } else if (last && SetKey(hotkey, part)) {
      keySeen = true;
    } else {
      return std::nullopt;
    }
    if (last) {
      break;
    }
    text.remove_prefix(plus + 1);
  }
  // A letter without Ctrl, Alt or Win would take that letter from every program's typing.
  if (!keySeen ||
      (hotkey.letter != 0 && (hotkey.modifiers & (kHotkeyCtrl | kHotkeyAlt | kHotkeyWin)) == 0)) {
    return std::nullopt;
  }
  return hotkey;
}

QuickPickSettings ParseQuickPickSettings(std::string_view bytes) {
  QuickPickSettings settings;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // The last line may lack a line feed; taking all that remains then ends the loop.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    std::string key = UpperCase(Trimmed(line.substr(0, equals)));
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (key == "HOTKEY") {
      // A later line with the same key replaces an earlier one. "hotkey=" with nothing after it
      // stores an empty text, not the default.
      settings.hotkey = std::string(value);
    } else if (key == "PASTE") {
      // Any value but "1" turns pasting off.
      settings.paste = value == "1";
    }
  }
  return settings;
}

std::string FormatQuickPickSettings(const QuickPickSettings& settings) {
  return "hotkey=" + settings.hotkey + "\r\npaste=" + (settings.paste ? "1" : "0") + "\r\n";
}

// When both folders hold a file, the program folder's may be the older one, left behind when a
// save fell back to the user's folder. Only then is the program folder tested for writing; if it
// refuses, the user's file is read first.
QuickPickSettings LoadQuickPickSettings(Platform& ui) {
  fs::path program = PortableFolder(ui);
  fs::path user = ui.UserConfigFolder();
  // The order KUMOMARU.ini is read in: the folder saves go to first.
  bool programFirst = !(HoldsFile(program) && HoldsFile(user)) || FolderAcceptsWrites(program);
  std::array<fs::path, 2> order = {program, user};
  if (!programFirst) {
    std::swap(order[0], order[1]);
  }
  for (const fs::path& folder : order) {
    if (folder.empty()) {
      continue;
    }
    // One file supplies all the settings; the two are not merged. A file that cannot be read
    // passes the turn to the next folder.
    if (std::optional<std::string> bytes = ReadSettingsBytes(FileIn(folder))) {
      return ParseQuickPickSettings(*bytes);
    }
  }
  return {};
}

bool SaveQuickPickSettings(const QuickPickSettings& settings, Platform& ui) {
  std::string bytes = FormatQuickPickSettings(settings);
  fs::path program = PortableFolder(ui);
  if (!program.empty() && WriteFileAtomically(FileIn(program), bytes).ok) {
    return true;
  }
  fs::path user = ui.UserConfigFolder();
  if (user.empty()) {
    return false;
  }
  std::error_code error;
  // The error is not looked at, since a folder that could not be created makes the write below
  // fail.
  fs::create_directories(user, error);
  return WriteFileAtomically(FileIn(user), bytes).ok;
}

}  // namespace kumo
