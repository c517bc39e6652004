// Drives the copy of kumomaru.exe that the installer put in place, from
// outside, for scripts/test-msi. Run under Wine with a display:
//   kumomaru_installed_test first-entry
//     waits for the window that opening a .kum file started, copies the
//     list's first entry and prints it as "first entry: TEXT", then closes it
//   kumomaru_installed_test option PATH\kumomaru.exe
//     starts the exe, turns ブックマーク機能 on through the menu, and ends it
// Exits 1 when the window did not appear or did not do its part.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/win32/remote.h"

using remote::Activate;
using remote::Center;
using remote::Focus;
using remote::Print;
using remote::Target;

namespace {

// The program's window that another process started, with its process.
bool Attach(Target& target, DWORD ms) {
  remote::WaitUntil(
      [&] {
        target.main = FindWindowW(L"frmkumomaru", nullptr);
        return target.main && IsWindowVisible(target.main);
      },
      ms);
  if (!target.main) {
    return false;
  }
  target.process.dwThreadId = GetWindowThreadProcessId(target.main, &target.process.dwProcessId);
  target.process.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION,
                                        FALSE, target.process.dwProcessId);
  WaitForInputIdle(target.process.hProcess, 10000);
  return target.process.hProcess != nullptr;
}

// The close box ends the program without asking.
bool Close(Target& target) {
  PostMessageW(target.main, WM_SYSCOMMAND, SC_CLOSE, 0);
  bool ended = remote::WaitForExit(target, 5000);
  remote::Kill(target);
  return ended;
}

int FirstEntry() {
  Target target;
  if (!Attach(target, 20000)) {
    Print(L"FAIL no window frmkumomaru appeared");
    return 1;
  }
  std::vector<HWND> lists = remote::Children(target.main, L"ComboBox");
  if (lists.empty()) {
    Print(L"FAIL the window has no list");
    Close(target);
    return 1;
  }
  HWND list = lists.front();
  Print(L"entries: " + std::to_wstring(SendMessageW(list, CB_GETCOUNT, 0, 0)));
  // The first entry, selected as the user does: a click on the list, Home.
  Activate(target);
  remote::ClickAt(Center(list));
  remote::Key(VK_ESCAPE);
  remote::WaitUntil([&] { return Focus(target) == list; });
  remote::Key(VK_HOME);
  remote::WaitUntil([&] { return SendMessageW(list, CB_GETCURSEL, 0, 0) == 0; });
  remote::SetClipboard(L"before");
  remote::Chord(VK_CONTROL, 'C');
  remote::WaitUntil([] { return remote::ClipboardText() != L"before"; });
  Print(L"first entry: " + remote::ClipboardText());
  return Close(target) ? 0 : 1;
}

int Option(const std::wstring& exe) {
  Target target;
  if (!remote::Launch(target, exe, L"frmkumomaru")) {
    Print(L"FAIL the window frmkumomaru did not appear");
    remote::Kill(target);
    return 1;
  }
  // Alt+F opens ファイル(F), Right moves to 設定, Up wraps to ブックマーク機能, Return turns it on.
  Activate(target);
  remote::Chord(VK_MENU, 'F');
  remote::Key(VK_RIGHT);
  remote::Key(VK_UP);
  remote::Key(VK_RETURN);
  Sleep(500);
  return Close(target) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"first-entry" && argc == 2) {
    return FirstEntry();
  }
  if (mode == L"option" && argc == 3) {
    return Option(argv[2]);
  }
  Print(L"usage: kumomaru_installed_test first-entry | option PATH\\kumomaru.exe");
  return 2;
}
