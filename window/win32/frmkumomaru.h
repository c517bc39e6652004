// The main window in Win32: its controls, and the forwarding of their events
// to the core. It decides nothing itself.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <map>

#include "platform/layout.h"
#include "window/app.h"
#include "window/win32/quick_pick.h"

namespace kumo::win32 {

struct Frmkumomaru {
  HINSTANCE instance = nullptr;
  HWND hwnd = nullptr;
  HWND toolbar = nullptr;
  HWND list = nullptr;
  HWND comment = nullptr;
  HWND commentLabel = nullptr;
  HWND positionLabel = nullptr;
  HMENU menu = nullptr;
  HACCEL accelerators = nullptr;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  UINT dpi = 96;

  // Places the core has set: each control's top, the client area's height (0: the layout's).
  std::map<Control, int> topTwips;
  int clientTwips = 0;

  HWND lastFocus = nullptr;   // the control that had the focus when the window was left
  App* app = nullptr;         // where the events go; nullptr stops them
  bool busy = false;          // the wait cursor over the window
  bool typing = false;        // inside a key of the comment box
  bool settingText = false;   // the program replaces the comment box's text
  QuickPickWindow quickPick;  // a popup of its own, opened by Ctrl+F here
};

// The menu command of a menu item, and the command of a toolbar button.
UINT MenuCommandId(MenuItem item);
UINT ToolbarCommandId(int index);

// Twips to pixels at the window's DPI.
int Pixels(const Frmkumomaru& window, int twips);

// Creates the window and its controls, hidden; false when Windows refuses.
bool CreateFrmkumomaru(Frmkumomaru& window, HINSTANCE instance);

HWND ControlWindow(const Frmkumomaru& window, Control control);

// Sizes the window and places every control from their twips at the current
// DPI; the window stays where it is.
void Arrange(Frmkumomaru& window);

// Selects part of the comment box.
void SelectComment(Frmkumomaru& window, int start, int length);

// Runs the message loop until the program ends; returns its exit code.
int RunMessageLoop(Frmkumomaru& window);

}  // namespace kumo::win32
