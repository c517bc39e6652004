// A DLL the GUI test loads into kumomaru.exe for what only the program's own
// process can do: read its menu bar (Wine keeps a menu inside the process that
// made it), send it a message that carries a pointer, and work an input
// context as an input method does. Test code only; kumomaru.exe neither knows
// nor links it.
#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

void Dump(HMENU menu, int depth, std::wstring& out) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    info.dwTypeData = text;
    info.cch = 256;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    out += std::to_wstring(depth) + L"\x1f" + (info.hSubMenu ? L"P" : L"") +
           ((info.fType & MFT_SEPARATOR) ? L"S" : L"") +
           ((info.fState & MFS_CHECKED) ? L"C" : L"") + L"\x1f" + std::to_wstring(info.wID) +
           L"\x1f" + text + L"\n";
    if (info.hSubMenu) {
      Dump(info.hSubMenu, depth + 1, out);
    }
  }
}

}  // namespace

// A thread's start: writes the menu of the window of class frmkumomaru to the
// file named at path, one item a line: depth, flags, id and text, split by U+001F.
extern "C" __declspec(dllexport) DWORD WINAPI DumpMenu(LPVOID path) {
  HWND main = FindWindowW(L"frmkumomaru", nullptr);
  std::wstring out;
  if (main) {
    Dump(GetMenu(main), 0, out);
    out += L"icon\x1f" + std::to_wstring(GetClassLongPtrW(main, GCLP_HICON) != 0) + L"\x1f" +
           std::to_wstring(SendMessageW(main, WM_GETICON, ICON_BIG, 0) != 0) + L"\n";
  }
  HANDLE file = CreateFileW(static_cast<const wchar_t*>(path), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  DWORD written = 0;
  WriteFile(file, out.data(), static_cast<DWORD>(out.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return main ? 0 : 2;
}

// A thread's start: tells the window of class frmkumomaru that it now sits at
// the DPI given as decimal text, with the top left corner that Windows
// suggests 40 and 30 pixels further on, as when the window is dragged onto a
// monitor of another DPI.
extern "C" __declspec(dllexport) DWORD WINAPI ChangeDpi(LPVOID text) {
  HWND main = FindWindowW(L"frmkumomaru", nullptr);
  if (!main) {
    return 2;
  }
  UINT dpi = static_cast<UINT>(wcstoul(static_cast<const wchar_t*>(text), nullptr, 10));
  RECT suggested;
  GetWindowRect(main, &suggested);
  OffsetRect(&suggested, 40, 30);
  SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  return 0;
}

// A thread's start: the width and the height of the toolbar's pictures in
// the window of class frmkumomaru, as width * 1000 + height; 0 when none.
extern "C" __declspec(dllexport) DWORD WINAPI PictureSize(LPVOID) {
  HWND main = FindWindowW(L"frmkumomaru", nullptr);
  HWND toolbar = main ? FindWindowExW(main, nullptr, TOOLBARCLASSNAMEW, nullptr) : nullptr;
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
  int width = 0;
  int height = 0;
  if (images == nullptr || !ImageList_GetIconSize(images, &width, &height)) {
    return 0;
  }
  return static_cast<DWORD>(width * 1000 + height);
}

// A thread's start: drops the files named in text, split by '|', onto the
// window of class frmkumomaru, as Explorer's drop posts them.
extern "C" __declspec(dllexport) DWORD WINAPI DropFiles(LPVOID text) {
  HWND main = FindWindowW(L"frmkumomaru", nullptr);
  if (!main) {
    return 2;
  }
  std::wstring names = static_cast<const wchar_t*>(text);
  for (wchar_t& c : names) {
    if (c == L'|') {
      c = L'\0';
    }
  }
  names.append(2, L'\0');
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  return 0;
}

namespace {

// What the input method is asked to do in the filter box, and its answer.
struct ImeRequest {
  const wchar_t* command = nullptr;
  BOOL done = FALSE;
};

UINT ImeRequestMessage() {
  static const UINT message = RegisterWindowMessageW(L"kumomaru_probe_ime");
  return message;
}

// Runs in the box's own thread, where the input method works: an input
// context belongs to the thread of its windows.
LRESULT CALLBACK ImeHook(int code, WPARAM wp, LPARAM lp) {
  auto* call = reinterpret_cast<CWPSTRUCT*>(lp);
  if (code == HC_ACTION && call->message == ImeRequestMessage()) {
    auto* request = reinterpret_cast<ImeRequest*>(call->lParam);
    std::wstring command = request->command;
    HIMC context = ImmGetContext(call->hwnd);
    if (context != nullptr) {
      if (command == L"commit") {
        request->done = ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
      } else if (command == L"cancel") {
        request->done = ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
      } else if (command.rfind(L"compose:", 0) == 0) {
        std::wstring text = command.substr(8);
        request->done =
            ImmSetCompositionStringW(context, SCS_SETSTR, text.data(),
                                     static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0);
      }
      ImmReleaseContext(call->hwnd, context);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

// A thread's start: plays an input method in the quick pick's filter box
// through the real imm32 of the box's input context, so that the box and the
// program get the input method's own messages (WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION) with the strings that
// ImmGetCompositionString reads. text is "compose:TEXT" (the text being
// composed, as typed so far), "commit" (the composition becomes the result,
// as Enter in an input method does) or "cancel". 1 when imm32 did it.
extern "C" __declspec(dllexport) DWORD WINAPI Compose(LPVOID text) {
  HWND quick = FindWindowW(L"kumomaruquickpick", nullptr);
  HWND filter = quick ? GetDlgItem(quick, 101) : nullptr;
  if (!filter) {
    return 2;
  }
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ImeHook), &self);
  HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, ImeHook, self, GetWindowThreadProcessId(filter, nullptr));
  if (!hook) {
    return 3;
  }
  ImeRequest request;
  request.command = static_cast<const wchar_t*>(text);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(filter, ImeRequestMessage(), 0, reinterpret_cast<LPARAM>(&request),
                      SMTO_NORMAL, 5000, &answer);
  UnhookWindowsHookEx(hook);
  return request.done ? 1 : 0;
}
