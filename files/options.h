// The five options under "設定", their check marks and the settings file.
#pragma once

#include <array>

#include "platform/platform.h"

namespace kumo {

// The option flags, in the settings file's order.
enum class Option { settemae, setpro, setkubetu, setkomesarch, setbookmark };
inline constexpr int kOptionCount = 5;

struct Options {
  std::array<int, kOptionCount> flags{};     // as read or toggled; 0 to 255, 0 or 1 once toggled
  std::array<bool, kOptionCount> checked{};  // the check marks, which drive behaviour
  bool saveFailureShown = false;             // the user is told once per run
};

// The menu item that carries an option's check mark.
MenuItem MenuOf(Option option);

// Reads the settings file into the flags and applies them; called once at start-up.
// Without a readable file every flag stays 0.
void LoadSettings(Options& options, Platform& ui);
// Writes the five flags to the settings file; when it cannot, says so once per run.
void SaveSettings(Options& options, Platform& ui);
// The Click of an option's menu item: flips it, applies it, saves the settings.
void ToggleOption(Options& options, Platform& ui, Option option);
// Puts the window on top of all others (1) or back among them (0): 1 on success,
// 0 on failure. Any other mode does nothing and gives 0.
int SetTopmost(Platform& ui, int mode);
// Hides (setpro 1) or shows the toolbar, moves the controls below it to match
// and sets the window's height and menupro's check mark.
void ApplyToolbar(const Options& options, Platform& ui);

}  // namespace kumo
