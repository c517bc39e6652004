#include <windows.h>

#include "window/app.h"
#include "window/events.h"
#include "window/win32/frmkumomaru.h"
#include "window/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  kumo::win32::Frmkumomaru window;
  if (!kumo::win32::CreateFrmkumomaru(window, instance)) {
    return 1;
  }
  kumo::win32::Win32Platform platform(window);
  kumo::App app(platform);
  window.app = &app;
  if (kumo::win32::CreateQuickPick(window.quickPick, instance, window.hwnd, window.dpi)) {
    window.quickPick.app = &app;
  }
  kumo::StartUp(app);
  kumo::StartQuickPick(app);
  return kumo::win32::RunMessageLoop(window);
}
