#include "window/win32/quick_pick.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "window/quick_pick.h"
#include "window/win32/control_font.h"
#include "window/win32/frmkumomaru.h"
#include "window/win32/win32_platform.h"

namespace kumo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"kumomaruquickpick";
constexpr int kHotkeyId = 1;
constexpr int kFilterId = 101;
constexpr int kListId = 102;
constexpr int kPasteId = 103;
constexpr UINT_PTR kPasteTimer = 1;
constexpr UINT kPasteTick = 20;  // ms between looks at the foreground window
constexpr int kPasteTicks = 25;  // then Ctrl+V goes anyway
constexpr UINT_PTR kFocusTimer = 2;
constexpr int kFocusTicks = 25;  // asks to give the focus back at most this often
constexpr int kWidth = 520;
constexpr int kHeight = 340;
// Enough of a comment's first line to fill the row.
constexpr std::size_t kCommentShown = 200;

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

std::u16string_view FirstLine(std::u16string_view text) {
  std::size_t end = std::min(text.find_first_of(u"\r\n"), kCommentShown);
  return text.substr(0, std::min(end, text.size()));
}

QuickPickWindow* Of(HWND hwnd) {
  return reinterpret_cast<QuickPickWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

std::optional<QuickPickKey> KeyOf(WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) {
    return std::nullopt;
  }
  switch (vk) {
    case VK_UP:
      return QuickPickKey::Up;
    case VK_DOWN:
      return QuickPickKey::Down;
    case VK_PRIOR:
      return QuickPickKey::PageUp;
    case VK_NEXT:
      return QuickPickKey::PageDown;
    case VK_HOME:
      return QuickPickKey::Home;
    case VK_END:
      return QuickPickKey::End;
    case VK_RETURN:
      return shift ? QuickPickKey::ShiftEnter : QuickPickKey::Enter;
    case VK_ESCAPE:
      return QuickPickKey::Escape;
    default:
      return std::nullopt;
  }
}

int PageRows(const QuickPickWindow& quick) {
  RECT client;
  GetClientRect(quick.list, &client);
  auto row = static_cast<int>(SendMessageW(quick.list, LB_GETITEMHEIGHT, 0, 0));
  return std::max(1, static_cast<int>(client.bottom) / std::max(row, 1));
}

// Hands the filter box's text to the core as the committed filter.
void ReportFilter(QuickPickWindow& quick) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(quick.filter)), L'\0');
  GetWindowTextW(quick.filter, text.data(), static_cast<int>(text.size() + 1));
  OnQuickPickFilterChanged(
      *quick.app, std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The filter box: the list's keys go to the core; an input method's
// composition is reported, and while it lasts every key is the input method's.
// An edit box may hold the text being composed as its own (Wine's does), so
// while a composition lasts the box's changes are not the filter's. The
// result comes to the box as characters after the composition has ended and
// filters as typing does; the box's text is reported at the end as well, for
// a box that takes the result in before.
LRESULT CALLBACK FilterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* quick = reinterpret_cast<QuickPickWindow*>(data);
  if (quick->app != nullptr) {
    switch (msg) {
      case WM_IME_STARTCOMPOSITION:
        quick->composing = true;
        OnQuickPickComposition(*quick->app, true);
        break;
      case WM_IME_ENDCOMPOSITION: {
        LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
        quick->composing = false;
        OnQuickPickComposition(*quick->app, false);
        ReportFilter(*quick);
        return result;
      }
      case WM_KEYDOWN:
        if (std::optional<QuickPickKey> key = KeyOf(wp)) {
          if (OnQuickPickKey(*quick->app, *key, PageRows(*quick))) {
            return 0;
          }
        }
        break;
      case WM_CHAR:
        // Enter and Escape were keys of the core; the box would only beep at them.
        if (wp == L'\r' || wp == 0x1B) {
          return 0;
        }
        break;
      case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DefSubclassProc(hwnd, msg, wp, lp);
      default:
        break;
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void DrawRow(const QuickPickWindow& quick, const DRAWITEMSTRUCT& draw) {
  bool selected = (draw.itemState & ODS_SELECTED) != 0;
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (quick.shownRows == nullptr || draw.itemID >= quick.shownRows->size()) {
    return;
  }
  auto pos = static_cast<std::size_t>((*quick.shownRows)[draw.itemID]);
  if (pos >= quick.shownItems->size() || pos >= quick.shownComments->size()) {
    return;
  }
  std::u16string_view entry = FirstLine((*quick.shownItems)[pos]);
  std::u16string_view comment = FirstLine((*quick.shownComments)[pos]);
  HGDIOBJ old = SelectObject(draw.hDC, quick.font);
  SetBkMode(draw.hDC, TRANSPARENT);
  SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT area = draw.rcItem;
  area.left += 6;
  area.right -= 6;
  RECT entryArea = area;
  entryArea.right = area.left + (area.right - area.left) * 3 / 5;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  // Drawn from the document's own texts, by length: a row copies nothing.
  auto entryLength = static_cast<int>(entry.size());
  SIZE extent = {};
  GetTextExtentPoint32W(draw.hDC, Wide(entry.data()), entryLength, &extent);
  DrawTextW(draw.hDC, Wide(entry.data()), entryLength, &entryArea, format);
  RECT rest = area;
  rest.left = std::min(area.left + extent.cx, entryArea.right) + 16;
  if (!comment.empty() && rest.left < rest.right) {
    SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
    DrawTextW(draw.hDC, Wide(comment.data()), static_cast<int>(comment.size()), &rest, format);
  }
  SelectObject(draw.hDC, old);
}

void SendCtrlV() {
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

LRESULT CALLBACK QuickPickProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  QuickPickWindow* quick = Of(hwnd);
  if (quick == nullptr || quick->app == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  switch (msg) {
    case WM_HOTKEY:
      // While a modal box is up (the main window disabled) no event reaches
      // the core: the command that showed it has not finished.
      if (wp == kHotkeyId && quick->owner != nullptr && IsWindowEnabled(quick->owner)) {
        OnQuickPickHotkey(*quick->app);
      }
      return 0;
    case WM_TIMER:
      // Ctrl+V waits for the window given the focus: the change may take a moment.
      if (wp == kPasteTimer &&
          (GetForegroundWindow() == quick->previous || ++quick->pasteTicks >= kPasteTicks)) {
        KillTimer(hwnd, kPasteTimer);
        SendCtrlV();
      }
      // A focus change that the window system had not finished may bring the
      // hidden quick pick back to the front: the focus is given back again.
      if (wp == kFocusTimer) {
        bool ours = GetForegroundWindow() == hwnd;
        if (ours && IsWindow(quick->previous)) {
          SetForegroundWindow(quick->previous);
        }
        if (!ours || ++quick->focusTicks >= kFocusTicks) {
          KillTimer(hwnd, kFocusTimer);
        }
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE && IsWindowVisible(hwnd)) {
        OnQuickPickDeactivated(*quick->app);
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wp) == kFilterId && HIWORD(wp) == EN_CHANGE && !quick->settingText &&
          !quick->composing) {
        ReportFilter(*quick);
      } else if (LOWORD(wp) == kPasteId && HIWORD(wp) == BN_CLICKED) {
        OnQuickPickPasteClicked(*quick->app);
        SetFocus(quick->filter);
      } else if (LOWORD(wp) == kListId && HIWORD(wp) == LBN_SELCHANGE) {
        // Only the user's click reports a change: the program's LB_SETCURSEL does not.
        auto row = static_cast<int>(SendMessageW(quick->list, LB_GETCURSEL, 0, 0));
        OnQuickPickClick(*quick->app, row);
      }
      return 0;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, quick->font);
      TEXTMETRICW metrics;
      GetTextMetricsW(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      measure->itemHeight = static_cast<UINT>(metrics.tmHeight + 4);
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawRow(*quick, *reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

bool CreateQuickPick(QuickPickWindow& quick, HINSTANCE instance, HWND mainWindow, UINT dpi) {
  quick.owner = mainWindow;
  HFONT font = CreateControlFont(dpi);
  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = QuickPickProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  cls.lpszClassName = kClassName;
  if (RegisterClassExW(&cls) == 0) {
    return false;
  }
  // No owner: it comes up over other programs while the main window is minimized.
  quick.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"クイックピック",
                               WS_POPUP | WS_BORDER, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               instance, nullptr);
  if (quick.hwnd == nullptr) {
    return false;
  }
  SetWindowLongPtrW(quick.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&quick));
  quick.font = font;
  quick.filter = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 4, 4, kWidth - 10, 24,
      quick.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFilterId)), instance, nullptr);
  quick.list =
      CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA |
                          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                      4, 32, kWidth - 10, kHeight - 64, quick.hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
  quick.paste = CreateWindowExW(
      0, L"BUTTON", L"コピーの後に貼り付ける (Ctrl+V)", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 6,
      kHeight - 28, kWidth - 14, 22, quick.hwnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPasteId)), instance, nullptr);
  if (quick.filter == nullptr || quick.list == nullptr || quick.paste == nullptr) {
    return false;
  }
  SendMessageW(quick.filter, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(quick.paste, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(quick.filter, EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(L"スペースで区切って複数の語を探せます"));
  SetWindowSubclass(quick.filter, FilterProc, 1, reinterpret_cast<DWORD_PTR>(&quick));
  return true;
}

void StartQuickPickWindow(QuickPickWindow& quick, App& app, HWND mainWindow, UINT dpi) {
  if (CreateQuickPick(quick, GetModuleHandleW(nullptr), mainWindow, dpi)) {
    quick.app = &app;
  }
  StartQuickPick(app);
}

bool QuickPickMessage(QuickPickWindow& quick, HWND mainWindow, const MSG& msg) {
  if (quick.app == nullptr || msg.message != WM_KEYDOWN) {
    return false;
  }
  // The quick pick's keys are its filter box's, never the main window's accelerators.
  if (msg.hwnd == quick.filter || msg.hwnd == quick.list) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
  }
  bool ctrlOnly =
      GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
  if (msg.wParam == 'F' && ctrlOnly && msg.hwnd != nullptr &&
      GetAncestor(msg.hwnd, GA_ROOT) == mainWindow) {
    OpenQuickPick(*quick.app);
    return true;
  }
  return false;
}

// --- The platform's quick pick calls, on the main window's quick pick.

void Win32Platform::ShowQuickPick() {
  QuickPickWindow& quick = window_.quickPick;
  // Nothing of the last closing may take the focus from this opening.
  KillTimer(quick.hwnd, kFocusTimer);
  quick.previous = GetForegroundWindow();
  quick.composing = false;
  quick.settingText = true;
  SetWindowTextW(quick.filter, L"");
  quick.settingText = false;
  POINT pointer = {};
  GetCursorPos(&pointer);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  int width = std::min(kWidth, static_cast<int>(area.right - area.left));
  int height = std::min(kHeight, static_cast<int>(area.bottom - area.top));
  int x = std::clamp(static_cast<int>(pointer.x) - width / 2, static_cast<int>(area.left),
                     static_cast<int>(area.right) - width);
  int y = std::clamp(static_cast<int>(pointer.y) - 20, static_cast<int>(area.top),
                     static_cast<int>(area.bottom) - height);
  SetWindowPos(quick.hwnd, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW);
  SetForegroundWindow(quick.hwnd);
  SetFocus(quick.filter);
}

void Win32Platform::HideQuickPick(bool giveFocusBack) {
  QuickPickWindow& quick = window_.quickPick;
  bool back = giveFocusBack && quick.previous != nullptr && IsWindow(quick.previous);
  // The focus goes first, while the quick pick is still the foreground window
  // that may hand it on.
  if (back) {
    SetForegroundWindow(quick.previous);
  }
  ShowWindow(quick.hwnd, SW_HIDE);
  if (back) {
    quick.focusTicks = 0;
    SetTimer(quick.hwnd, kFocusTimer, kPasteTick, nullptr);
  }
}

void Win32Platform::ShowQuickPickRows(const std::vector<std::u16string>& items,
                                      const std::vector<std::u16string>& comments,
                                      const std::vector<Position>& rows) {
  QuickPickWindow& quick = window_.quickPick;
  quick.shownItems = &items;
  quick.shownComments = &comments;
  quick.shownRows = &rows;
  // A count set anew redraws the list's scroll bar at once, some 3 ms under
  // Wine: a keystroke that leaves as many rows sets none.
  if (static_cast<std::size_t>(SendMessageW(quick.list, LB_GETCOUNT, 0, 0)) != rows.size()) {
    SendMessageW(quick.list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(quick.list, LB_SETCOUNT, rows.size(), 0);
    SendMessageW(quick.list, WM_SETREDRAW, TRUE, 0);
  }
  InvalidateRect(quick.list, nullptr, TRUE);
}

void Win32Platform::ShowQuickPickChosen(int row) {
  SendMessageW(window_.quickPick.list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void Win32Platform::ShowQuickPickPaste(bool on) {
  SendMessageW(window_.quickPick.paste, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

HotkeyResult Win32Platform::RegisterHotkey(const Hotkey& hotkey) {
  QuickPickWindow& quick = window_.quickPick;
  if (quick.hotkeyRegistered) {
    UnregisterHotKey(quick.hwnd, kHotkeyId);
    quick.hotkeyRegistered = false;
  }
  UINT modifiers = MOD_NOREPEAT;
  modifiers |= (hotkey.modifiers & kHotkeyCtrl) ? MOD_CONTROL : 0;
  modifiers |= (hotkey.modifiers & kHotkeyAlt) ? MOD_ALT : 0;
  modifiers |= (hotkey.modifiers & kHotkeyShift) ? MOD_SHIFT : 0;
  modifiers |= (hotkey.modifiers & kHotkeyWin) ? MOD_WIN : 0;
  UINT key = hotkey.functionKey != 0 ? static_cast<UINT>(VK_F1 + hotkey.functionKey - 1)
                                     : static_cast<UINT>(hotkey.letter);
  quick.hotkeyRegistered = RegisterHotKey(quick.hwnd, kHotkeyId, modifiers, key) != 0;
  return quick.hotkeyRegistered ? HotkeyResult::Registered : HotkeyResult::Taken;
}

void Win32Platform::SendPaste() {
  QuickPickWindow& quick = window_.quickPick;
  quick.pasteTicks = 0;
  SetTimer(quick.hwnd, kPasteTimer, kPasteTick, nullptr);
}

}  // namespace kumo::win32
