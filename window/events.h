// The window's events and the command each one runs. A front end calls these
// from its widgets' handlers and decides nothing itself; what each handler
// expects of the front end is said beside it.
#pragma once

#include <optional>

#include "platform/file_path.h"
#include "window/app.h"
#include "window/commands.h"

namespace kumo {

// Start-up: the Load event, then the window is shown with the focus in cmb1.
void StartUp(App& app);
// Start-up given the list file named on the command line, if any: StartUp,
// then that file is opened as Open does after its dialog.
void StartUpWith(App& app, const std::optional<fs::path>& listFile);
// A file dropped onto the window: opened as Open does after its dialog.
void OnFileDropped(App& app, const fs::path& file);
// Load of frmkumomaru: the label, then the saved options.
void OnLoad(App& app);

// Click of cmb1: the user chose pos. A position the list does not hold is ignored.
// The program's own changes of the selection must not come back here (the
// core runs ShowSelection itself).
void OnListClick(App& app, Position pos);
// GotFocus of cmb1, whether the user or FocusList moved the focus.
void OnListGotFocus(App& app);
// KeyDown of cmb1. Only the keys in kListKeys do anything, so a front end
// may pass Key::None for every key it has no name for.
void OnListKeyDown(App& app, KeyChord key);

// --- The comment box txtkomento.
//
// GotFocus, however the focus came (Tab, a click, a modal box closing): copy
// now takes the comment, and the whole text is selected.
void OnCommentGotFocus(App& app);
// A mouse press that gives txtkomento the focus, reported before or after its
// GotFocus, whichever the toolkit sends first. The selection GotFocus made
// survives the click: its Click selects the same again, over the caret the
// click placed.
void OnCommentFocusingPress(App& app);
// KeyDown of txtkomento. key is any number that names the key alike at its
// press and its release (Win32: the virtual-key code). A key the front end
// repeats while it is held may come again; it counts once.
void OnCommentKeyDown(App& app, int key);
// KeyUp of txtkomento: stores the text as the selected entry's comment
// (StoreComment). The text a key changes is stored at the key's release, so
// the widget must have applied the key's press before its release arrives.
// A release counts only when that key's press went to the comment box since
// it last got the focus: the release of a key that closed a modal box (Enter,
// Escape, Space) is ignored, so the box that StoreComment shows on an empty
// list cannot come back by itself. A repeated release while the key is still
// held must not be reported.
void OnCommentKeyUp(App& app, int key);
// A change of the text that no key press in the box made: a paste or drop
// with the mouse, an input method's commit, the context menu. Stored as a
// KeyUp is. A change made while a key's press is being handled is no such
// change: that key's release stores it. The program's own SetCommentText
// must not come here.
void OnCommentEdited(App& app);
// Click of txtkomento: the left button's release, reported once the box has
// handled it. Selects again after a focusing press; then, with the bookmark
// feature on, opens the comment when it is a link.
void OnCommentClick(App& app);

// ButtonClick of toolber1 with the 1-based button index of kToolbarButtons.
void OnToolbarButton(App& app, int index);
// Click of a menu item, or its shortcut. A front end takes the shortcuts of
// kMenuRows before any control sees the key, the comment box included. It
// does not flip a check mark itself: the core sets it with SetChecked.
void OnMenuClick(App& app, MenuItem item);

// Runs one command of the tables in commands.h; a toggle needs its menu row,
// and is OnMenuClick's.
void RunCommand(App& app, Command command);

}  // namespace kumo
