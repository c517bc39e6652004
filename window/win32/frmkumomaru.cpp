#include "window/win32/frmkumomaru.h"

#include <commctrl.h>

#include <string>

#include "window/commands.h"
#include "window/events.h"
#include "window/win32/control_font.h"
#include "window/win32/resource_ids.h"
#include "window/win32/system_function.h"
#include "window/win32/virtual_keys.h"

namespace kumo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"frmkumomaru";
constexpr wchar_t kCaption[] = L"クモ丸";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr UINT kMenuBase = 1000;     // + the row's place in the menu table
constexpr UINT kToolbarBase = 2000;  // + the button's index
constexpr int kDropDownItems = 12;   // rows the open list shows

// The toolbar's pictures rendered for 96, 120, 144 and 192 DPI.
struct ToolbarPictures {
  UINT dpi;
  int size;
  int resource;
};
constexpr ToolbarPictures kToolbarPictures[] = {{96, 16, IDB_TOOLBAR16},
                                                {120, 20, IDB_TOOLBAR20},
                                                {144, 24, IDB_TOOLBAR24},
                                                {192, 32, IDB_TOOLBAR32}};

// The set made for the DPI nearest to dpi.
const ToolbarPictures& ToolbarPicturesFor(UINT dpi) {
  const ToolbarPictures* best = &kToolbarPictures[0];
  for (const ToolbarPictures& set : kToolbarPictures) {
    auto distance = [dpi](UINT other) { return dpi > other ? dpi - other : other - dpi; };
    if (distance(set.dpi) < distance(best->dpi)) {
      best = &set;
    }
  }
  return *best;
}

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

// Functions of Windows 10 and later, looked up so the program still starts on older ones.
UINT WindowDpi(HWND hwnd) {
  using Fn = UINT(WINAPI*)(HWND);
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (fn && hwnd) {
    return fn(hwnd);
  }
  HDC dc = GetDC(nullptr);
  UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  return dpi;
}

RECT OuterRect(const RECT& client, DWORD style, UINT dpi) {
  using Fn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT rect = client;
  if (fn) {
    fn(&rect, style, TRUE, 0, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, TRUE, 0);
  }
  return rect;
}

// The window's outer rectangle where the layout puts it, at the window's DPI,
// with the client area as high as the core last set.
RECT LayoutOuterRect(const Frmkumomaru& window) {
  int height = window.clientTwips ? window.clientTwips : layout::kClient.height;
  RECT client = {Pixels(window, layout::kClient.left), Pixels(window, layout::kClient.top),
                 Pixels(window, layout::kClient.left + layout::kClient.width),
                 Pixels(window, layout::kClient.top) + Pixels(window, height)};
  return OuterRect(client, kStyle, window.dpi);
}

std::wstring MenuText(const MenuRow& row) {
  std::u16string text = row.caption;
  if (row.shortcut.key != Key::None) {
    text += u'\t' + ShortcutText(row.shortcut);
  }
  return std::wstring(Wide(text.c_str()));
}

void BuildMenus(Frmkumomaru& window) {
  HMENU open[4] = {CreateMenu()};
  std::vector<ACCEL> accels;
  UINT id = kMenuBase;
  for (const MenuRow& row : kMenuRows) {
    HMENU parent = open[row.depth];
    switch (row.kind) {
      case MenuRowKind::Menu:
        open[row.depth + 1] = CreatePopupMenu();
        AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(open[row.depth + 1]),
                    Wide(row.caption));
        break;
      case MenuRowKind::Separator:
        AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
        break;
      case MenuRowKind::Item:
        AppendMenuW(parent, MF_STRING, id, MenuText(row).c_str());
        if (row.shortcut.key != Key::None) {
          BYTE flags = FVIRTKEY;
          flags |= Holds(row.shortcut.modifiers, Modifiers::Ctrl) ? FCONTROL : 0;
          flags |= Holds(row.shortcut.modifiers, Modifiers::Shift) ? FSHIFT : 0;
          accels.push_back({flags, VirtualKeyOf(row.shortcut.key), static_cast<WORD>(id)});
        }
        break;
    }
    ++id;
  }
  window.menu = open[0];
  window.accelerators = CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size()));
}

const MenuRow* MenuRowOf(UINT id) {
  constexpr UINT count = sizeof(kMenuRows) / sizeof(kMenuRows[0]);
  if (id < kMenuBase || id >= kMenuBase + count) {
    return nullptr;
  }
  const MenuRow& row = kMenuRows[id - kMenuBase];
  return row.kind == MenuRowKind::Item ? &row : nullptr;
}

const ToolbarButton* ToolbarButtonOf(int index) {
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.index == index) {
      return &button;
    }
  }
  return nullptr;
}

HWND CreateChild(Frmkumomaru& window, const wchar_t* cls, const wchar_t* text, DWORD style,
                 DWORD exStyle = 0) {
  HWND child = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               window.hwnd, nullptr, window.instance, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(window.font), FALSE);
  return child;
}

// The buttons: 23 x 22 pixels around pictures of 16 at 96 DPI, in proportion at others.
void SizeToolbarButtons(const Frmkumomaru& window) {
  int dpi = static_cast<int>(window.dpi);
  SendMessageW(window.toolbar, TB_SETBUTTONSIZE, 0,
               MAKELPARAM(MulDiv(23, dpi, 96), MulDiv(22, dpi, 96)));
}

// The pictures rendered for the DPI nearest the window's, and the buttons sized to match.
void LoadToolbarPictures(Frmkumomaru& window) {
  const ToolbarPictures& set = ToolbarPicturesFor(window.dpi);
  HIMAGELIST old = window.images;
  window.images = ImageList_LoadImageW(window.instance, MAKEINTRESOURCEW(set.resource), set.size, 0,
                                       RGB(192, 192, 192), IMAGE_BITMAP, LR_CREATEDIBSECTION);
  SendMessageW(window.toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(window.images));
  SendMessageW(window.toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(set.size, set.size));
  SizeToolbarButtons(window);
  if (old != nullptr) {
    ImageList_Destroy(old);
  }
}

void BuildToolbar(Frmkumomaru& window) {
  window.toolbar = CreateChild(
      window, TOOLBARCLASSNAMEW, nullptr,
      TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN);
  SendMessageW(window.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  LoadToolbarPictures(window);
  std::vector<TBBUTTON> buttons;
  for (const ToolbarButton& button : kToolbarButtons) {
    TBBUTTON tb = {};
    if (button.picture == nullptr) {
      tb.fsStyle = BTNS_SEP;
    } else {
      tb.iBitmap = button.image - 1;
      tb.idCommand = static_cast<int>(ToolbarCommandId(button.index));
      tb.fsState = TBSTATE_ENABLED;
      tb.fsStyle = BTNS_BUTTON;
    }
    buttons.push_back(tb);
  }
  SendMessageW(window.toolbar, TB_ADDBUTTONSW, buttons.size(),
               reinterpret_cast<LPARAM>(buttons.data()));
  // Adding buttons sizes them anew: the size for the pictures' set again.
  SizeToolbarButtons(window);
}

void Place(const Frmkumomaru& window, HWND control, layout::Rect rect, int top) {
  SetWindowPos(control, nullptr, Pixels(window, rect.left), Pixels(window, top),
               Pixels(window, rect.width), Pixels(window, rect.height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- The controls' own messages, seen before the controls handle them.

LRESULT CALLBACK CommentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto& window = *reinterpret_cast<Frmkumomaru*>(data);
  if (window.app == nullptr) {
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  switch (msg) {
    case WM_GETDLGCODE: {
      // Tab and Shift+Tab move the focus on, as in the list, rather than type a tab.
      LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
      auto* key = reinterpret_cast<const MSG*>(lp);
      if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
      }
      return code;
    }
    case WM_SETFOCUS: {
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      OnCommentGotFocus(*window.app);
      return result;
    }
    case WM_KEYDOWN:
    case WM_CHAR: {
      // Text typed here is stored at the key's release, not on every change.
      bool was = window.typing;
      window.typing = true;
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      window.typing = was;
      if (msg == WM_KEYDOWN && window.app) {
        OnCommentKeyDown(*window.app, static_cast<int>(wp));
      }
      return result;
    }
    case WM_KEYUP: {
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (window.app) {
        OnCommentKeyUp(*window.app, static_cast<int>(wp));
      }
      return result;
    }
    case WM_LBUTTONDOWN:
      // The box takes the focus as it handles the press, so this comes first.
      if (GetFocus() != hwnd) {
        OnCommentFocusingPress(*window.app);
      }
      break;
    case WM_LBUTTONUP: {
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (window.app) {
        OnCommentClick(*window.app);
      }
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void OnCommand(Frmkumomaru& window, UINT id, UINT code, HWND control) {
  if (window.app == nullptr) {
    return;
  }
  if (control == window.list && code == CBN_SETFOCUS) {
    OnListGotFocus(*window.app);
    return;
  }
  if (control == window.list && code == CBN_SELCHANGE) {
    // Only the user's choices arrive here; the program's own selections send nothing.
    auto pos = static_cast<Position>(SendMessageW(window.list, CB_GETCURSEL, 0, 0));
    OnListClick(*window.app, pos);
    return;
  }
  if (control == window.comment && code == EN_CHANGE) {
    if (!window.typing && !window.settingText) {
      OnCommentEdited(*window.app);
    }
    return;
  }
  if (control == nullptr || control == window.toolbar) {
    if (const MenuRow* row = MenuRowOf(id)) {
      OnMenuClick(*window.app, row->item);
    } else if (id > kToolbarBase && ToolbarButtonOf(static_cast<int>(id - kToolbarBase))) {
      OnToolbarButton(*window.app, static_cast<int>(id - kToolbarBase));
    }
  }
}

void OnNotify(NMHDR* header) {
  if (header->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    if (const ToolbarButton* button =
            ToolbarButtonOf(static_cast<int>(header->idFrom) - static_cast<int>(kToolbarBase))) {
      info->lpszText = const_cast<wchar_t*>(Wide(button->toolTip));
      info->hinst = nullptr;
    }
  }
}

// As a dialog does: the focus goes back to the control that had it when the
// window was left, a modal box's owner included. True when it was given back.
bool OnActivate(Frmkumomaru& window, WORD state) {
  if (state == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window.hwnd, focus)) {
      window.lastFocus = focus;
    }
    return false;
  }
  if (window.lastFocus && IsWindowVisible(window.lastFocus)) {
    SetFocus(window.lastFocus);
    return true;
  }
  return false;
}

// Moved onto a monitor of another DPI: the font, the toolbar's pictures and
// every place again in that DPI's pixels, at the corner Windows suggests.
void OnDpiChanged(Frmkumomaru& window, UINT dpi, const RECT& suggested) {
  window.dpi = dpi;
  HFONT old = window.font;
  window.font = CreateControlFont(window.dpi);
  for (HWND child : {window.list, window.comment, window.commentLabel, window.positionLabel}) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(window.font), TRUE);
  }
  DeleteObject(old);
  LoadToolbarPictures(window);
  SetWindowPos(window.hwnd, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  Arrange(window);
}

// A file dropped from Explorer: the first of several opens, as on every
// system; a folder is refused as Open refuses it.
void OnDropFiles(Frmkumomaru& window, HDROP drop) {
  using Query = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
  using Finish = void(WINAPI*)(HDROP);
  static const Query query = SystemFunction<Query>(L"shell32.dll", "DragQueryFileW");
  static const Finish finish = SystemFunction<Finish>(L"shell32.dll", "DragFinish");
  std::wstring name;
  if (query != nullptr && query(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    name.resize(query(drop, 0, nullptr, 0));
    name.resize(query(drop, 0, name.data(), static_cast<UINT>(name.size() + 1)));
  }
  if (finish != nullptr) {
    finish(drop);
  }
  if (window.app != nullptr && !name.empty()) {
    OnFileDropped(*window.app, fs::path(name));
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* window = reinterpret_cast<Frmkumomaru*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_COMMAND:
      if (window) {
        OnCommand(*window, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      }
      return 0;
    case WM_NOTIFY:
      if (window) {
        OnNotify(reinterpret_cast<NMHDR*>(lp));
      }
      return 0;
    case WM_ACTIVATE:
      if (window && OnActivate(*window, LOWORD(wp))) {
        return 0;
      }
      break;
    case WM_DPICHANGED:
      if (window) {
        OnDpiChanged(*window, HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      }
      return 0;
    case WM_DROPFILES:
      if (window) {
        OnDropFiles(*window, reinterpret_cast<HDROP>(wp));
      }
      return 0;
    case WM_SETCURSOR:
      // The controls ask their parent first: the wait cursor covers them too.
      if (window && window->busy) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Closing asks nothing; a changed list goes to the unsaved folder.
      if (window && window->app) {
        OnProgramEnding(*window->app);
        window->app = nullptr;
        window->quickPick.app = nullptr;
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      // Nothing to ask: the list is kept, not saved, as the session ends.
      if (window && window->app) {
        OnProgramEnding(*window->app);
      }
      return TRUE;
    case WM_ENDSESSION:
      if (wp != FALSE && window && window->app) {
        OnProgramEnding(*window->app);
      }
      return 0;
    case WM_TIMER:
      if (wp == kQuickPickStartTimer) {
        KillTimer(hwnd, wp);
        if (window && window->app) {
          StartQuickPickWindow(window->quickPick, *window->app, hwnd, window->dpi);
        }
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

UINT MenuCommandId(MenuItem item) {
  UINT id = kMenuBase;
  for (const MenuRow& row : kMenuRows) {
    if (row.kind == MenuRowKind::Item && row.item == item) {
      return id;
    }
    ++id;
  }
  return 0;
}

UINT ToolbarCommandId(int index) {
  return kToolbarBase + static_cast<UINT>(index);
}

int Pixels(const Frmkumomaru& window, int twips) {
  return MulDiv(twips, static_cast<int>(window.dpi), 1440);
}

bool CreateFrmkumomaru(Frmkumomaru& window, HINSTANCE instance) {
  window.instance = instance;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = instance;
  cls.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_KUMOMARU), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  cls.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_KUMOMARU), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kClassName;
  if (!RegisterClassExW(&cls)) {
    return false;
  }
  BuildMenus(window);
  // WS_EX_ACCEPTFILES is what DragAcceptFiles sets; the style spares the
  // start-up the shell's DLL, which only a drop needs.
  window.hwnd =
      CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, window.menu, instance, &window);
  if (window.hwnd == nullptr) {
    return false;
  }
  SendMessageW(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(cls.hIcon));
  SendMessageW(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(cls.hIconSm));
  window.dpi = WindowDpi(window.hwnd);
  window.font = CreateControlFont(window.dpi);

  // Created in tab order: list first, then the toolbar, then comment.
  window.list = CreateChild(window, WC_COMBOBOXW, nullptr,
                            CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP);
  BuildToolbar(window);
  window.comment = CreateChild(
      window, WC_EDITW, nullptr,
      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  window.commentLabel = CreateChild(window, WC_STATICW, L"ｺﾒﾝﾄ", SS_LEFT | SS_NOPREFIX);
  window.positionLabel = CreateChild(window, WC_STATICW, nullptr, SS_RIGHT | SS_NOPREFIX);
  SetWindowSubclass(window.comment, CommentProc, 1, reinterpret_cast<DWORD_PTR>(&window));
  // Placed where the layout says once; later sizes leave it where the user moved it.
  RECT outer = LayoutOuterRect(window);
  SetWindowPos(window.hwnd, nullptr, outer.left, outer.top, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  Arrange(window);
  return true;
}

HWND ControlWindow(const Frmkumomaru& window, Control control) {
  switch (control) {
    case Control::List:
      return window.list;
    case Control::Toolbar:
      return window.toolbar;
    case Control::Comment:
      return window.comment;
    case Control::CommentLabel:
      return window.commentLabel;
    case Control::PositionLabel:
      return window.positionLabel;
  }
  return nullptr;
}

void Arrange(Frmkumomaru& window) {
  RECT outer = LayoutOuterRect(window);
  SetWindowPos(window.hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);

  for (Control control : {Control::List, Control::Toolbar, Control::Comment, Control::CommentLabel,
                          Control::PositionLabel}) {
    layout::Rect rect = layout::PlaceOf(control);
    auto moved = window.topTwips.find(control);
    Place(window, ControlWindow(window, control), rect,
          moved == window.topTwips.end() ? rect.top : moved->second);
  }
  // The list's selection field takes the height its font needs, but no more
  // than the room above the labels; the open list hangs below it.
  auto fieldHeight = [&] {
    RECT field;
    GetWindowRect(window.list, &field);
    return static_cast<int>(field.bottom - field.top);
  };
  int room = Pixels(window, layout::kLbl1.top) - Pixels(window, layout::kCmb1.top);
  if (fieldHeight() > room) {
    // The field's border around an item height that is set: measured, not assumed.
    auto item =
        static_cast<int>(SendMessageW(window.list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    SendMessageW(window.list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
    int border = fieldHeight() - item;
    SendMessageW(window.list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), room - border);
  }
  SendMessageW(window.list, CB_SETMINVISIBLE, kDropDownItems, 0);
}

void SelectComment(Frmkumomaru& window, int start, int length) {
  SendMessageW(window.comment, EM_SETSEL, start, start + length);
}

int RunMessageLoop(Frmkumomaru& window) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (QuickPickMessage(window.quickPick, window.hwnd, msg)) {
      continue;
    }
    // The menu's shortcuts first, before any control sees the key.
    if (window.app && TranslateAcceleratorW(window.hwnd, window.accelerators, &msg)) {
      continue;
    }
    // The list's keys are seen here, before the list: a subclassed combo box
    // fills thirty times slower under Wine.
    bool listKey = msg.message == WM_KEYDOWN && msg.hwnd == window.list;
    if (listKey && window.app) {
      OnListKeyDown(*window.app, CoreKey(msg.wParam));
    }
    // Enter belongs to the list, not to the window's keyboard navigation.
    if (!(listKey && msg.wParam == VK_RETURN) && IsDialogMessageW(window.hwnd, &msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace kumo::win32
