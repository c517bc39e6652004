// The yardstick of the start-up benchmark: a window with the same controls
// as kumomaru.exe (menu bar, toolbar, drop-down list, multi-line edit, two
// labels) and no behaviour at all.
#include <windows.h>

#include <commctrl.h>

#include "window/commands.h"

namespace {

// Closing the window destroys it by default handling; the quit message posted here then ends the
// loop in wWinMain.
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HMENU Menu() {
  // open[d] is the menu that takes rows of depth d, and open[0] is the bar. A Menu row at depth 0
  // puts its popup in open[1], where the depth 1 rows after it go. A parent must therefore come
  // before its children, and a Menu row can be no deeper than 2.
  HMENU open[4] = {CreateMenu()};
  UINT id = 1000;
  for (const kumo::MenuRow& row : kumo::kMenuRows) {
    auto caption = reinterpret_cast<const wchar_t*>(row.caption);
    if (row.kind == kumo::MenuRowKind::Menu) {
      open[row.depth + 1] = CreatePopupMenu();
      AppendMenuW(open[row.depth], MF_POPUP, reinterpret_cast<UINT_PTR>(open[row.depth + 1]),
                  caption);
    } else if (row.kind == kumo::MenuRowKind::Separator) {
      AppendMenuW(open[row.depth], MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(open[row.depth], MF_STRING, id, caption);
    }
    // Menus and separators use up a number too, so an item's id is 1000 plus its row index.
    ++id;
  }
  return open[0];
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The toolbar's class must be registered before the child is created.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW cls = {};
  cls.lpfnWndProc = Proc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = L"bare_window";
  RegisterClassW(&cls);
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT rect = {465, 42, 465 + 279, 42 + 111};
  // Grows the rectangle by the frame, caption and menu bar, so that 279 by 111 is the client area
  // the controls are laid out in.
  AdjustWindowRect(&rect, style, TRUE);
  HWND hwnd = CreateWindowExW(0, L"bare_window", L"クモ丸", style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, Menu(),
                              instance, nullptr);
  auto child = [&](const wchar_t* cls, DWORD style, int x, int y, int w, int h) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd, nullptr,
                           instance, nullptr);
  };
  // The height of 200 includes the dropped-down list, not just the closed box.
  child(WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 8, 32, 265, 200);
  HWND toolbar =
      child(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE, 0, 0, 279, 28);
  // The toolbar must know the structure's size before buttons are added.
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON buttons[10] = {};
  for (TBBUTTON& button : buttons) {
    button.fsStyle = BTNS_BUTTON;
    button.fsState = TBSTATE_ENABLED;
  }
  SendMessageW(toolbar, TB_ADDBUTTONSW, 10, reinterpret_cast<LPARAM>(buttons));
  child(WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER, 8, 72,
        265, 33);
  child(WC_STATICW, SS_LEFT, 8, 56, 33, 17);
  child(WC_STATICW, SS_RIGHT, 200, 56, 49, 17);
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  // Ends on 0, the quit message, and also on -1, an error, which a plain truth test would take for
  // a message.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
