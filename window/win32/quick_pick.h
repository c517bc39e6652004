// The quick pick in Win32: a popup above every window with a filter box over
// an owner-drawn list that holds no text of its own (LBS_NODATA), its rows
// read from the document by position. It decides nothing itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "window/app.h"

namespace kumo::win32 {

struct QuickPickWindow {
  HWND hwnd = nullptr;
  HWND filter = nullptr;
  HWND list = nullptr;
  HWND paste = nullptr;
  HFONT font = nullptr;
  App* app = nullptr;
  HWND owner = nullptr;     // the main window
  HWND previous = nullptr;  // the foreground window when it was shown
  const std::vector<std::u16string>* shownItems = nullptr;  // the document's, not copied
  const std::vector<std::u16string>* shownComments = nullptr;
  const std::vector<Position>* shownRows = nullptr;
  bool settingText = false;  // the program empties the filter box
  bool composing = false;    // an input method composes in the filter box
  bool hotkeyRegistered = false;
  int pasteTicks = 0;  // looks at the foreground window before Ctrl+V
  int focusTicks = 0;  // looks at the foreground window after giving the focus back
};

// Creates the popup, hidden; false when Windows refuses.
// Its font is its own, at dpi; mainWindow is the main window.
bool CreateQuickPick(QuickPickWindow& quick, HINSTANCE instance, HWND mainWindow, UINT dpi);

// The main window's timer that sets the quick pick up. A timer comes only
// once nothing else waits, after the window's first paint: the window is on
// the screen before the popup is made and its hotkey registered.
inline constexpr UINT_PTR kQuickPickStartTimer = 0x6B71;
// Makes the popup for app and registers its hotkey, telling the user when
// that fails; for the timer.
void StartQuickPickWindow(QuickPickWindow& quick, App& app, HWND mainWindow, UINT dpi);

// For the message loop, before the main window's accelerators: Ctrl+F in the
// main window opens the quick pick, and the quick pick's own keys stay its
// own. True when the message was handled.
bool QuickPickMessage(QuickPickWindow& quick, HWND mainWindow, const MSG& msg);

}  // namespace kumo::win32
