// The options under "設定": their flags, their check marks and saving them
// to the settings file. What they do to the window is the window's part.
#pragma once

#include <array>

#include "platform/platform.h"

namespace kumo {

// The option flags, in the settings file's order. Each has its row in the
// window's command table; Count follows the last.
enum class Option { settemae, setpro, setkubetu, setkomesarch, setbookmark, Count };
inline constexpr int kOptionCount = static_cast<int>(Option::Count);

struct Options {
  std::array<int, kOptionCount> flags{};     // as read or toggled; 0 to 255, 0 or 1 once toggled
  std::array<bool, kOptionCount> checked{};  // the check marks, which drive behaviour
  bool saveFailureShown = false;             // the user is told once per run
};

// Writes the flags to the settings file; when it cannot, says so once per run.
void SaveSettings(Options& options, Platform& ui);

}  // namespace kumo
