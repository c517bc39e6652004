/*
 * Starts a program, finds its windows by class, title or control id, and drives it through the
 * system's input queue while reading back its texts, places and focus. Launch fills a Target whose
 * process id, thread id and handles the later calls rely on; Kill closes those handles and empties
 * it. WaitUntil is the polling loop under Launch, WaitForDialog, FocusOwn and Activate. The
 * keyboard and mouse calls build INPUT records and hand them to Send. Keystrokes name no window
 * and go to whatever has the focus, so Activate or FocusOwn has to come first.
 */
#include "tests/win32/remote.h"

#include <cstdio>

namespace remote {

namespace {

// Carries the question into FindMain and the answer back, since EnumWindows gives its callback a
// single LPARAM.
struct Search {
  DWORD process;
  const wchar_t* windowClass;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. The class name is compared with its
// case here, while Children and Descendant ignore case.
BOOL CALLBACK FindMain(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == search->process && ClassOf(hwnd) == search->windowClass) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM data) {
  if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
  }
  return TRUE;
}

// One SendInput call keeps the events together, so no other input falls between a key's press and
// its release. The pause gives the receiving program time to handle them before the test looks at
// the result.
void Send(std::vector<INPUT>& inputs, bool settle = true) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (settle) {
    Sleep(60);
  }
}

// The scan code goes along with the virtual key for programs that read it. An arrow shares its
// scan code with a keypad key, and only the extended flag tells the two apart.
INPUT KeyInput(WORD vk, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (vk) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // The keys of the block between the letters and the keypad.
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  return input;
}

}  // namespace

// A false result can also mean that the process started but showed no such window in time. The
// handles are then still in target, so Kill is needed after that failure too.
bool Launch(Target& target, const std::wstring& exe, const wchar_t* windowClass,
            const std::wstring& arguments) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  // The quotes keep a path with spaces in one piece: C:\a b\k.exe with /x becomes "C:\a b\k.exe"
  // /x. CreateProcessW may write into the command line, so it gets this string's own buffer.
  std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &target.process)) {
    return false;
  }
  WaitForInputIdle(target.process.hProcess, 10000);
  Search search = {target.process.dwProcessId, windowClass, nullptr};
  // Being idle does not mean that the window is up, so the windows are enumerated again on each
  // poll until one of the class is found and visible.
  WaitUntil(
      [&] {
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr && IsWindowVisible(search.found);
      },
      10000);
  target.main = search.found;
  return target.main != nullptr;
}

bool WaitForExit(const Target& target, DWORD ms) {
  return WaitForSingleObject(target.process.hProcess, ms) == WAIT_OBJECT_0;
}

// TerminateProcess returns before the process is gone, hence the wait of up to five seconds.
// Emptying target at the end makes a second Kill do nothing.
void Kill(Target& target) {
  if (target.process.hProcess) {
    TerminateProcess(target.process.hProcess, 1);
    WaitForSingleObject(target.process.hProcess, 5000);
    CloseHandle(target.process.hProcess);
    CloseHandle(target.process.hThread);
  }
  target = {};
}

bool WaitUntil(const std::function<bool()>& ready, DWORD ms) {
  DWORD start = GetTickCount();
  while (!ready()) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    if (GetTickCount() - start > ms) {
      // The last sleep may have run past the deadline, so the condition gets one more chance
      // before the wait counts as failed.
      return ready();
    }
    Sleep(30);
  }
  return true;
}

// Takes at most 4095 characters. The timeout keeps a hung program from hanging the test, and
// length starts at 0 so that an unanswered call gives an empty text.
std::wstring Text(HWND hwnd) {
  wchar_t buffer[4096] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      2000, &length);
  return std::wstring(buffer, length);
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  int length = GetClassNameW(hwnd, buffer, 256);
  return std::wstring(buffer, static_cast<size_t>(length));
}

std::vector<HWND> Children(HWND parent, const wchar_t* windowClass) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (_wcsicmp(ClassOf(child).c_str(), windowClass) == 0) {
      found.push_back(child);
    }
  }
  return found;
}

// Searches depth first, testing hwnd itself before its children. The class is needed beside the id
// because ids may repeat in different parents.
HWND Descendant(HWND hwnd, const wchar_t* windowClass, int id) {
  if (_wcsicmp(ClassOf(hwnd).c_str(), windowClass) == 0 && GetDlgCtrlID(hwnd) == id) {
    return hwnd;
  }
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND found = Descendant(child, windowClass, id)) {
      return found;
    }
  }
  return nullptr;
}

std::vector<HWND> Dialogs(const Target& target) {
  std::vector<HWND> found;
  // Only windows of the process's first thread are seen; a dialog run by another thread would not
  // be listed.
  EnumThreadWindows(target.process.dwThreadId, CollectDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND WaitForDialog(const Target& target, const std::wstring& title, DWORD ms) {
  HWND dialog = nullptr;
  WaitUntil(
      [&] {
        for (HWND candidate : Dialogs(target)) {
          if (title.empty() || Text(candidate) == title) {
            dialog = candidate;
            return true;
          }
        }
        return false;
      },
      ms);
  return dialog;
}

RECT ClientRectIn(HWND control, HWND parent) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  // A RECT is laid out as two POINTs, so both corners are mapped in one call; nullptr stands for
  // the screen.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Key(WORD vk) {
  std::vector<INPUT> inputs = {KeyInput(vk, false), KeyInput(vk, true)};
  Send(inputs);
}

void Chord(WORD modifier, WORD vk) {
  std::vector<INPUT> inputs = {KeyInput(modifier, false), KeyInput(vk, false), KeyInput(vk, true),
                               KeyInput(modifier, true)};
  Send(inputs);
}

void Chord(const std::vector<WORD>& modifiers, WORD vk, bool settle) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) {
    inputs.push_back(KeyInput(modifier, false));
  }
  inputs.push_back(KeyInput(vk, false));
  inputs.push_back(KeyInput(vk, true));
  // Released in reverse, so that keys nest as under a hand: Ctrl, Shift and Z go down, then Z,
  // Shift and Ctrl come up.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    inputs.push_back(KeyInput(*it, true));
  }
  Send(inputs, settle);
}

// Sends UTF-16 units instead of keys, so the result does not depend on the keyboard layout. A
// character outside the basic plane has two units and so takes four events.
void Type(const std::wstring& text, bool settle) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs, settle);
}

double NowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// own must belong to the calling thread, because PumpMessages serves that thread alone and the
// window cannot react to being activated while its messages wait.
bool FocusOwn(HWND own) {
  SetForegroundWindow(own);
  return WaitUntil(
      [&] {
        PumpMessages();
        return GetForegroundWindow() == own;
      },
      2000);
}

HWND ShowOwnEditBox() {
  return CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 120,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void MoveTo(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Absolute mouse input counts the primary screen as 65536 steps each way: x 960 on a screen 1920
  // wide becomes 32768.
  input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  std::vector<INPUT> inputs = {input};
  Send(inputs);
}

// The button events carry no position and act where the cursor is, so MoveTo has to run first.
void ClickAt(POINT screen) {
  MoveTo(screen);
  INPUT down = {};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  INPUT up = down;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  std::vector<INPUT> inputs = {down, up};
  Send(inputs);
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) {
    return text;
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The handle stays the clipboard's, so the text is copied while it is locked and the handle
      // is not freed.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) {
    return;
  }
  EmptyClipboard();
  // The extra character holds the terminating zero that readers of CF_UNICODETEXT look for. After
  // SetClipboardData succeeds the system owns the memory, so it is not freed here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// process is declared before remote and therefore set before VirtualAllocEx uses it. The handle is
// borrowed from target, so a Block has to be gone before Kill closes it.
Block::Block(const Target& target, size_t size)
    : process(target.process.hProcess),
      remote(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}

Block::~Block() {
  // MEM_RELEASE requires a size of 0 and gives back the whole reservation.
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
}

void Block::Write(const void* data, size_t size) {
  WriteProcessMemory(process, remote, data, size, nullptr);
}

void Block::Read(void* data, size_t size) const {
  ReadProcessMemory(process, remote, data, size, nullptr);
}

void Print(const std::wstring& text) {
  // With length -1 the terminating zero is counted as well: "é" needs 3 bytes. fputs then stops at
  // that zero.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  fputs(bytes.c_str(), stdout);
  fputs("\n", stdout);
  fflush(stdout);
}

POINT Center(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

HWND Focus(const Target& target) {
  GUITHREADINFO info = {};
  // GetGUIThreadInfo fails unless cbSize is set; the zeroed struct then gives nullptr.
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(target.process.dwThreadId, &info);
  return info.hwndFocus;
}

void Activate(const Target& target) {
  SetForegroundWindow(target.main);
  WaitUntil([&] { return GetForegroundWindow() == target.main; }, 1000);
}

}  // namespace remote
