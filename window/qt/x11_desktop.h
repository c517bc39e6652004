// What the quick pick needs of X11 beyond the toolkit: a global hotkey as a
// passive key grab on the root window, the active window read and given the
// focus through the window manager, and Ctrl+V sent through XTEST. Every
// function does nothing (or answers nothing) off X11.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/hotkey.h"

namespace kumo::qt {

// Whether the program runs on an X server (X11 or XWayland).
bool OnX11();

// The global hotkey: grabbed with every combination of Caps Lock and Num Lock,
// so that it works with either on.
class X11Hotkey : public QAbstractNativeEventFilter {
 public:
  ~X11Hotkey() override;
  // Grabs hotkey in place of the one before; pressed runs at each press.
  HotkeyResult Grab(const Hotkey& hotkey, std::function<void()> pressed);
  // The time of the last press, for the window manager's focus rules.
  std::uint32_t lastPressTime = 0;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void Ungrab();
  std::vector<std::uint8_t> keycodes_;
  std::uint16_t modifiers_ = 0;
  std::function<void()> pressed_;
  bool installed_ = false;
};

// The window that has the focus by the window manager's word
// (_NET_ACTIVE_WINDOW), else the X input focus; 0 when there is none.
std::uint32_t X11ActiveWindow();
// Asks the window manager to activate window (as a pager asks, which window
// managers obey), or sets the input focus when no window manager says it
// supports that.
void X11Activate(std::uint32_t window, std::uint32_t time);
// Presses and releases Ctrl+V through XTEST, to whatever window has the focus.
bool X11SendPaste();

}  // namespace kumo::qt
