// The quick pick's own settings file, "KUMOMARU-quickpick.ini", beside
// KUMOMARU.ini under the same folder rules, written the same atomic way:
//   hotkey=Ctrl+Alt+K
//   paste=0
// KUMOMARU.ini itself is never touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_path.h"
#include "platform/hotkey.h"
#include "platform/platform.h"

namespace kumo {

inline constexpr std::string_view kQuickPickSettingsFileName = "KUMOMARU-quickpick.ini";
inline constexpr std::string_view kDefaultHotkey = "Ctrl+Alt+K";

struct QuickPickSettings {
  std::string hotkey{kDefaultHotkey};  // as written in the file
  bool paste = false;                  // send Ctrl+V after the copy
  bool operator==(const QuickPickSettings&) const = default;
};

// "Ctrl+Alt+K": modifiers (Ctrl, Alt, Shift, Win; any case, any order) and
// one key (a letter, a digit, F1-F24) joined by '+', spaces around a part
// ignored. Nothing when the text names no key, a modifier twice, or a letter
// or digit without Ctrl, Alt or Win.
std::optional<Hotkey> ParseHotkey(std::string_view text);

// The file's lines. Unknown lines and a UTF-8 byte-order mark are ignored;
// a key missing keeps its default.
QuickPickSettings ParseQuickPickSettings(std::string_view bytes);
std::string FormatQuickPickSettings(const QuickPickSettings& settings);

// The settings as last saved, the defaults when no file can be read.
QuickPickSettings LoadQuickPickSettings(Platform& ui);

// Replaces the file where KUMOMARU.ini would go; false when no folder took it.
bool SaveQuickPickSettings(const QuickPickSettings& settings, Platform& ui);

}  // namespace kumo
