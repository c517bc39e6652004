// What the options do to the window: reading them at start-up, their
// toggles, the window on top of others, and the toolbar hidden or shown.
#pragma once

#include "files/options.h"
#include "platform/platform.h"

namespace kumo {

// Reads the settings file into the flags, checks the items of those on and
// applies them; called once, from Load.
// Without a readable file every flag stays 0.
void LoadSettings(Options& options, Platform& ui);
// The Click of an option's menu item: flips it, sets its check mark, applies
// it, saves the settings.
void ToggleOption(Options& options, Platform& ui, Option option);
// Puts the window on top of all others (mode 1) or back among them (mode 0):
// 1 when the platform did it, 0 when it could not. Any other mode reaches no
// platform call and gives 0. Every caller ignores the result.
int SetTopmost(Platform& ui, int mode);
// Hides (setpro 1) or shows the toolbar, moves the controls below it to match
// and sets the window's height; menupro's check mark is the toggle's part.
void ApplyToolbar(const Options& options, Platform& ui);

}  // namespace kumo
