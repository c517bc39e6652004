// The one door from the portable core to the window and the desktop.
//
// A front end (Qt, Win32) implements Platform; so does the fake in the tests.
// Texts are UTF-16. Line breaks cross this interface as CR LF from the core;
// text read back may come with LF and the core normalises it.
// Events back into the core: the core runs the handling that follows its own
// changes itself (ShowSelection after a selection, cmbfocus after FocusList),
// so no method here needs to raise an event. Only focus moves may come back,
// as the GotFocus of the control that gets the focus: after FocusList, on
// showing the window, and when a modal box closes and the focus returns.
// The core's GotFocus handling gives the same state either way. Nothing else
// comes back: not the list's Click, nor a change of the comment's text.
//
// Failures: the methods whose failure matters return it, as said beside each
// (SetTopmost, OpenUrl, a box or dialog cancelled); the others have no
// failure the core could act on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_path.h"
#include "platform/hotkey.h"

namespace kumo {

// 0-based index into the list; -1 means nothing selected.
using Position = std::int16_t;

enum class Buttons { Ok, OkCancel };
enum class Answer { Ok = 1, Cancel = 2 };

// The window's controls that the core places or moves.
// Named by role: cmb1, the list's own name, is a macro of <windows.h>.
enum class Control { List, Toolbar, Comment, CommentLabel, PositionLabel };

// Menu items that carry a command or a check mark.
enum class MenuItem {
  menunew,
  menuopen,
  menusave,
  menuuesave,
  menutuika,
  menudel,
  menusyusei,
  menucopy,
  menusarch,
  menuend,
  menutemae,
  menupro,
  menukubetu,
  menukomesarch,
  menubookmark,
  menuver,
};

// The lists the program keeps on the user's behalf, each kind in a folder of its own.
enum class Kept {
  Versions,  // the old content of a list file that a save replaced
  Unsaved,   // a list changed but not saved when the program ended
};

// What the file dialog is set to before each use.
struct FileDialogSettings {
  std::u16string defaultExt;  // appended when the name has none, e.g. ".kum"
  fs::path initDir;           // folder the dialog starts in
  std::u16string filter;      // "description|pattern" pairs joined by '|'
  int filterIndex = 1;        // 1-based
  fs::path fileName;          // name offered first (the last one confirmed)
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Modal boxes, titled "クモ丸", no icon, OK the default, Escape is Cancel.
  // While one is up no event of the window reaches the core; as it closes the
  // focus returns to the control that had it.
  // Shows text with the given buttons and returns the user's answer.
  virtual Answer ShowMessage(std::u16string_view text, Buttons buttons) = 0;
  // Shows prompt with an empty edit line; returns the text typed, or empty on Cancel.
  virtual std::u16string InputBox(std::u16string_view prompt) = 0;
  // Shows the Open dialog; returns the confirmed path, or nothing on Cancel.
  virtual std::optional<fs::path> ShowOpen(const FileDialogSettings& settings) = 0;
  // Shows the Save dialog; returns the confirmed path, or nothing on Cancel.
  virtual std::optional<fs::path> ShowSave(const FileDialogSettings& settings) = 0;

  // --- The list cmb1. None of these raises the list's Click.
  // Replaces every item of the list with items, nothing selected. items is the
  // document's own list and outlives the call: a front end may show it without
  // a copy, so each later change to it is reported below right after it is made.
  virtual void ShowItems(const std::vector<std::u16string>& items) = 0;
  // Appends one item at the end.
  virtual void AppendItem(std::u16string_view text) = 0;
  // Inserts one item before the item at pos, or at the end when pos is the count.
  virtual void InsertItem(Position pos, std::u16string_view text) = 0;
  // Removes the item at pos.
  virtual void RemoveItem(Position pos) = 0;
  // Replaces the text of the item at pos.
  virtual void ReplaceItem(Position pos, std::u16string_view text) = 0;
  // Marks pos as the selected item (-1: none).
  virtual void ShowSelected(Position pos) = 0;

  // --- The comment box txtkomento and the position label lblindex.
  // Replaces the comment box's text without raising any of its events.
  virtual void SetCommentText(std::u16string_view text) = 0;
  // Returns the comment box's whole text.
  virtual std::u16string CommentText() = 0;
  // Selects length characters of the comment box from start.
  virtual void SelectCommentText(int start, int length) = 0;
  // Sets the text of lblindex.
  virtual void SetPositionLabel(std::u16string_view text) = 0;
  // Moves the keyboard focus to cmb1. It may raise cmb1's GotFocus (Qt and
  // Win32 do when the focus moves) or not (the list had it already, the
  // window is not active): the core sets cmbfocus itself afterwards.
  virtual void FocusList() = 0;

  // --- The window. Places and sizes are twips (1/1440 inch).
  // Shows or hides the main window. Showing may give a control the focus
  // (its GotFocus).
  virtual void ShowMainWindow(bool shown) = 0;
  // Shows the wait cursor over the program while a long command runs; false restores it.
  virtual void SetBusy(bool busy) = 0;
  // Sets the height of the window's client area, below its menu bar.
  virtual void SetClientHeight(int twips) = 0;
  // Sets the top of a control, relative to the client area.
  virtual void SetControlTop(Control control, int twips) = 0;
  // Shows or hides the toolbar toolber1.
  virtual void SetToolbarVisible(bool visible) = 0;
  // Sets or clears the check mark of a menu item; no Click follows.
  virtual void SetChecked(MenuItem item, bool checked) = 0;
  // Keeps the window above all others, or puts it back among them. True when
  // the window system took the request; false when it refused it or has no
  // such state (a window manager may still ignore a request it took).
  virtual bool SetTopmost(bool topmost) = 0;
  // Ends the program at once; no further events reach the core.
  virtual void Quit() = 0;

  // --- The desktop.
  // Replaces the clipboard's content with text, in the platform's own line
  // breaks. A clipboard that another program holds is not reported.
  virtual void SetClipboardText(std::u16string_view text) = 0;
  // Hands one absolute http(s) URL to the default browser, never a shell;
  // false when the URL was refused or no browser could be started.
  virtual bool OpenUrl(std::u16string_view url) = 0;
  // The folder that holds the program file; empty when it cannot be found.
  virtual fs::path ProgramFolder() = 0;
  // The user's own folder for this program's settings (it may not exist yet).
  virtual fs::path UserConfigFolder() = 0;
  // The user's home folder.
  virtual fs::path HomeFolder() = 0;
  // The user's own folder for the kept lists of a kind (it may not exist yet); empty when there is
  // none.
  virtual fs::path KeptFolder(Kept what) = 0;
  // Whether this copy was installed into the system (a package, "make install")
  // rather than run from a folder of its own; an installed copy never writes
  // into its program folder.
  virtual bool IsInstalled() = 0;

  // --- The quick pick: a small window of its own above every other.
  // Remembers the window that has the focus, then shows the quick pick near
  // the mouse pointer on that screen, its filter box empty and focused.
  virtual void ShowQuickPick() = 0;
  // Hides the quick pick; with giveFocusBack, activates the window ShowQuickPick remembered.
  virtual void HideQuickPick(bool giveFocusBack) = 0;
  // Lists the entries at rows, in that order; all three outlive the call until the next one.
  virtual void ShowQuickPickRows(const std::vector<std::u16string>& items,
                                 const std::vector<std::u16string>& comments,
                                 const std::vector<Position>& rows) = 0;
  // Marks row (an index into the rows listed; -1: none) as chosen and scrolls it into view.
  virtual void ShowQuickPickChosen(int row) = 0;
  // Sets the check mark of the quick pick's paste option; no click follows.
  virtual void ShowQuickPickPaste(bool on) = 0;
  // Makes hotkey the program's global hotkey, in place of any before.
  virtual HotkeyResult RegisterHotkey(const Hotkey& hotkey) = 0;
  // Sends Ctrl+V to the window the focus was given back to, once it has the focus.
  virtual void SendPaste() = 0;
};

}  // namespace kumo
