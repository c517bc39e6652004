// The window's events and the command each one runs. A front end calls these
// from its widgets' handlers and does nothing else of its own.
#pragma once

#include <filesystem>
#include <optional>

#include "window/app.h"

namespace kumo {

// Windows virtual-key codes that the list reacts to.
namespace vk {
inline constexpr int Return = 13;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Up = 38;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
}  // namespace vk

// Start-up: the Load event, then the window is shown with the focus in cmb1.
void StartUp(App& app);
// Start-up given the list file named on the command line, if any: StartUp,
// then that file is opened as Open does after its dialog.
void StartUpWith(App& app, const std::optional<std::filesystem::path>& listFile);
// A file dropped onto the window: opened as Open does after its dialog.
void OnFileDropped(App& app, const std::filesystem::path& file);
// Load of frmkumomaru: the label, then the saved options.
void OnLoad(App& app);
// Click of cmb1: the user chose pos.
void OnListClick(App& app, Position pos);
// GotFocus of cmb1.
void OnListGotFocus(App& app);
// KeyDown of cmb1 with a Windows virtual-key code.
void OnListKeyDown(App& app, int keyCode);
// GotFocus of txtkomento: copy now takes the comment, whose text is selected whole.
void OnCommentGotFocus(App& app);
// KeyUp of txtkomento.
void OnCommentKeyUp(App& app);
// The user changed txtkomento's text without a key (mouse paste, drop, input method).
void OnCommentEdited(App& app);
// Click of txtkomento.
void OnCommentClick(App& app);
// ButtonClick of toolber1 with the 1-based button index.
void OnToolbarButton(App& app, int index);
// Click of a menu item.
void OnMenuClick(App& app, MenuItem item);

}  // namespace kumo
