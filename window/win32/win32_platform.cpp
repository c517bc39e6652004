/*
 * Carries out the program's requests for dialogs, list and comment changes, layout, clipboard and
 * folders by calling Win32 on the handles kept in window_. Text is UTF-16 on both sides, so ToWide
 * and FromWide only change its type. The folder queries go through KnownFolder, which tries the
 * environment before the shell. Functions of comdlg32, shell32 and ole32 are fetched at first use
 * through SystemFunction, and each caller handles a null result.
 */
#include "window/win32/win32_platform.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <utility>

#include "window/win32/input_box.h"
#include "window/win32/system_function.h"

namespace kumo::win32 {

namespace {

constexpr wchar_t kTitle[] = L"クモ丸";

// The known folders used, defined here: libuuid would bring every GUID it has.
constexpr KNOWNFOLDERID kRoamingAppData = {
    0x3eb685db, 0x65f9, 0x4cf6, {0xa0, 0x3a, 0xe3, 0xef, 0x65, 0x72, 0x9f, 0x3d}};
constexpr KNOWNFOLDERID kLocalAppData = {
    0xf1b32785, 0x6fba, 0x4fcf, {0x9d, 0x55, 0x7b, 0x8e, 0x7f, 0x15, 0x70, 0x91}};
constexpr KNOWNFOLDERID kProfile = {
    0x5e6c858f, 0x0e22, 0x4760, {0x9a, 0xfe, 0xea, 0x33, 0x17, 0xb6, 0x71, 0x73}};
constexpr KNOWNFOLDERID kProgramFiles = {
    0x905e63b6, 0xc1bf, 0x494e, {0xb2, 0x9c, 0x65, 0xb7, 0x32, 0xd3, 0xd2, 0x1a}};
constexpr KNOWNFOLDERID kProgramFilesX86 = {
    0x7c5a40ef, 0xa0fb, 0x4bfc, {0x87, 0x4a, 0xc0, 0xf2, 0xe0, 0xb9, 0xfa, 0x8e}};

std::wstring ToWide(std::u16string_view text) {
  // wchar_t has 16 bits on Windows, so each unit is copied as it is. The size is passed because a
  // view need not end in a NUL.
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::u16string FromWide(std::wstring_view text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)), L'\0');
  // The count includes the closing NUL, hence the + 1: without it the last character would be cut
  // off. That NUL lands on the string's own terminator.
  GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size() + 1));
  return text;
}

// A drive's or a network share's absolute folder, as Windows sets the
// environment's folders; anything else there is no folder to trust.
bool IsAbsoluteFolder(const std::wstring& folder) {
  // The size is tested first, so the indexing stays in range. "C:\" passes; "C:" and "C:temp" do
  // not, since they depend on the drive's current folder.
  bool drive = folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/');
  bool share = folder.size() >= 3 && folder[0] == L'\\' && folder[1] == L'\\';
  return drive || share;
}

// A known folder. Windows gives each session the common ones in the
// environment too, which spares the start-up the shell's DLLs; the shell is
// asked when the variable is unset or holds no absolute folder.
fs::path KnownFolder(REFKNOWNFOLDERID id, const wchar_t* variable) {
  // With no buffer the call returns the size needed including the NUL: 0 for an unset variable, 1
  // for an empty one. "C:\Users" gives 9 here, and the second call then returns 8, without the
  // NUL.
  DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
  if (size > 1) {
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(variable, value.data(), size);
    // A length not below size means the value grew between the two calls and was not copied; the
    // text becomes empty and the shell is asked instead.
    value.resize(length < size ? length : 0);
    if (IsAbsoluteFolder(value)) {
      return value;
    }
  }
  using Get = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using Free = void(WINAPI*)(LPVOID);
  // Looked up once per run, at the first folder the environment can't answer; a null result is
  // kept too.
  static const Get get = SystemFunction<Get>(L"shell32.dll", "SHGetKnownFolderPath");
  static const Free free = SystemFunction<Free>(L"ole32.dll", "CoTaskMemFree");
  PWSTR path = nullptr;
  fs::path folder;
  if (get != nullptr && SUCCEEDED(get(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    folder = path;
  }
  // The shell's buffer is the caller's to free, also after a failed call; CoTaskMemFree accepts
  // null. When the shell has no answer either, the folder returned is empty.
  if (free != nullptr) {
    free(path);
  }
  return folder;
}

// "description|pattern|…" as the dialog's list of NUL-ended pairs, ended by one more NUL.
std::wstring FilterList(std::u16string_view filter) {
  std::wstring list = ToWide(filter);
  for (wchar_t& c : list) {
    if (c == L'|') {
      c = L'\0';
    }
  }
  // One NUL ends the last pattern, the other ends the list: "Text|*.txt" becomes Text, NUL, *.txt,
  // NUL, NUL.
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

}  // namespace

Answer Win32Platform::ShowMessage(std::u16string_view text, Buttons buttons) {
  UINT type = (buttons == Buttons::OkCancel ? MB_OKCANCEL : MB_OK) | MB_DEFBUTTON1 | MB_APPLMODAL;
  int answer = MessageBoxW(window_.hwnd, ToWide(text).c_str(), kTitle, type);
  // Closing the box by other means, or a box that could not be shown (0), counts as Cancel.
  return answer == IDOK ? Answer::Ok : Answer::Cancel;
}

std::u16string Win32Platform::InputBox(std::u16string_view prompt) {
  return FromWide(ShowInputBox(window_.instance, window_.hwnd, window_.font, ToWide(prompt)));
}

std::optional<fs::path> Win32Platform::ShowFileDialog(const FileDialogSettings& settings,
                                                      bool save) {
  std::wstring filter = FilterList(settings.filter);
  std::wstring defaultExt = ToWide(settings.defaultExt);
  // Windows wants the extension without its dot: ".txt" becomes "txt".
  if (!defaultExt.empty() && defaultExt.front() == L'.') {
    defaultExt.erase(0, 1);
  }
  std::wstring initDir = settings.initDir.wstring();
  // The buffer both offers a name and receives the chosen path. At most 32,767 characters are
  // copied in, so the last one stays NUL.
  std::wstring name(32768, L'\0');
  std::wstring offered = settings.fileName.wstring();
  std::memcpy(name.data(), offered.data(),
              std::min(offered.size(), name.size() - 1) * sizeof(wchar_t));

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = window_.hwnd;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(settings.filterIndex);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = initDir.empty() ? nullptr : initDir.c_str();
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  using Dialog = BOOL(WINAPI*)(OPENFILENAMEW*);
  static const Dialog open = SystemFunction<Dialog>(L"comdlg32.dll", "GetOpenFileNameW");
  static const Dialog saveAs = SystemFunction<Dialog>(L"comdlg32.dll", "GetSaveFileNameW");
  ofn.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  Dialog dialog = save ? saveAs : open;
  // Cancelling and a failed dialog both end here, and the caller can't tell them apart.
  if (dialog == nullptr || !dialog(&ofn)) {
    return std::nullopt;
  }
  // Built from c_str() so that the path ends at the first NUL instead of taking in the whole
  // buffer.
  return fs::path(name.c_str());
}

std::optional<fs::path> Win32Platform::ShowOpen(const FileDialogSettings& settings) {
  return ShowFileDialog(settings, false);
}

std::optional<fs::path> Win32Platform::ShowSave(const FileDialogSettings& settings) {
  return ShowFileDialog(settings, true);
}

void Win32Platform::ShowItems(const std::vector<std::u16string>& items) {
  HWND list = window_.list;
  // Drawing is off while the list is refilled, so that it isn't repainted for each item; it must
  // be turned on again below.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  size_t chars = 0;
  for (const std::u16string& item : items) {
    chars += item.size() + 1;
  }
  // Reserves the memory in one go, in bytes with a NUL for each text: "ab" and "c" count 3 + 2
  // characters, so 10 bytes.
  SendMessageW(list, CB_INITSTORAGE, items.size(), chars * sizeof(wchar_t));
  // Each text as it is, ended by its own NUL: no copy of 32,767 strings. The
  // box passes each on to its drop-down list unchanged (it has no case
  // style), so they go there straight, at half the messages.
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  HWND dropDown =
      GetComboBoxInfo(list, &parts) && parts.hwndList != nullptr ? parts.hwndList : nullptr;
  for (const std::u16string& item : items) {
    if (dropDown != nullptr) {
      SendMessageW(dropDown, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    } else {
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
  }
  // An index of -1 leaves nothing selected; the caller picks a row through ShowSelected.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Changes made while drawing was off left nothing on the screen, so the whole box is marked for
  // repainting.
  InvalidateRect(list, nullptr, TRUE);
}

void Win32Platform::AppendItem(std::u16string_view text) {
  SendMessageW(window_.list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

void Win32Platform::InsertItem(Position pos, std::u16string_view text) {
  SendMessageW(window_.list, CB_INSERTSTRING, static_cast<WPARAM>(pos),
               reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

void Win32Platform::RemoveItem(Position pos) {
  SendMessageW(window_.list, CB_DELETESTRING, static_cast<WPARAM>(pos), 0);
}

void Win32Platform::ReplaceItem(Position pos, std::u16string_view text) {
  // A combo box has no replace: take the old item out and put the new one in its place.
  auto selected = SendMessageW(window_.list, CB_GETCURSEL, 0, 0);
  // Deleting the selected item clears the selection, which is why it was read beforehand and is
  // set again at the end. If nothing was selected, CB_ERR (-1) goes back in and clears it again.
  SendMessageW(window_.list, CB_DELETESTRING, static_cast<WPARAM>(pos), 0);
  SendMessageW(window_.list, CB_INSERTSTRING, static_cast<WPARAM>(pos),
               reinterpret_cast<LPARAM>(ToWide(text).c_str()));
  SendMessageW(window_.list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Win32Platform::ShowSelected(Position pos) {
  SendMessageW(window_.list, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
}

void Win32Platform::SetCommentText(std::u16string_view text) {
  // The flag is up only during the call, so that whatever the control sends from inside it can be
  // told from the user's typing.
  window_.settingText = true;
  SetWindowTextW(window_.comment, ToWide(text).c_str());
  window_.settingText = false;
}

std::u16string Win32Platform::CommentText() {
  return FromWide(WindowText(window_.comment));
}

void Win32Platform::SelectCommentText(int start, int length) {
  SelectComment(window_, start, length);
}

void Win32Platform::SetPositionLabel(std::u16string_view text) {
  SetWindowTextW(window_.positionLabel, ToWide(text).c_str());
}

void Win32Platform::FocusList() {
  SetFocus(window_.list);
}

void Win32Platform::ShowMainWindow(bool shown) {
  ShowWindow(window_.hwnd, shown ? SW_SHOW : SW_HIDE);
  if (shown) {
    // Paints at once instead of waiting until the message queue is empty.
    UpdateWindow(window_.hwnd);
    SetForegroundWindow(window_.hwnd);
  }
}

void Win32Platform::SetBusy(bool busy) {
  window_.busy = busy;
  // SetCursor changes only the pointer shown now; Windows asks for it again when the mouse moves,
  // so the state is kept in window_ as well.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Platform::SetClientHeight(int twips) {
  // Stored before Arrange, which is handed nothing but window_ and so has to find the new height
  // there.
  window_.clientTwips = twips;
  Arrange(window_);
}

void Win32Platform::SetControlTop(Control control, int twips) {
  window_.topTwips[control] = twips;
  Arrange(window_);
}

void Win32Platform::SetToolbarVisible(bool visible) {
  ShowWindow(window_.toolbar, visible ? SW_SHOW : SW_HIDE);
}

void Win32Platform::SetChecked(MenuItem item, bool checked) {
  CheckMenuItem(window_.menu, MenuCommandId(item),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Win32Platform::SetTopmost(bool topmost) {
  // The zeros for place and size are ignored because of the flags; only the stacking order
  // changes. SWP_SHOWWINDOW also makes a hidden window visible.
  return SetWindowPos(window_.hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW) != FALSE;
}

void Win32Platform::Quit() {
  // Cleared first: PostQuitMessage returns at once, and messages may still be dispatched before
  // the loop sees WM_QUIT. They then find no app.
  window_.app = nullptr;
  PostQuitMessage(0);
}

void Win32Platform::SetClipboardText(std::u16string_view text) {
  // Only one window can have the clipboard open. If another holds it, the text is dropped and the
  // old contents stay.
  if (!OpenClipboard(window_.hwnd)) {
    return;
  }
  EmptyClipboard();
  // Room for the closing NUL that CF_UNICODETEXT requires: "abc" takes 8 bytes, of which 6 are
  // copied from text.
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* data = GlobalLock(memory)) {
      std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
      static_cast<wchar_t*>(data)[text.size()] = L'\0';
      GlobalUnlock(memory);
      // Once this succeeds the memory belongs to Windows and must not be freed here; when it fails
      // it is still ours.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
      }
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool Win32Platform::OpenUrl(std::u16string_view url) {
  using Execute = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const Execute shellExecute = SystemFunction<Execute>(L"shell32.dll", "ShellExecuteW");
  // The URL alone, as the file to open: no command line and no shell in between.
  auto result = reinterpret_cast<INT_PTR>(shellExecute ? shellExecute(window_.hwnd, L"open",
                                                                      ToWide(url).c_str(), nullptr,
                                                                      nullptr, SW_SHOWNORMAL)
                                                       : nullptr);
  // ShellExecuteW reports success by a value above 32. A function that could not be loaded gives 0
  // and so false.
  return result > 32;
}

fs::path Win32Platform::ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that doesn't fit returns the buffer's full size, so only a smaller length is a
    // complete path. Otherwise the buffer doubles, from 260 to 520 and on, and the call is
    // repeated.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return fs::path(path).parent_path();
}

fs::path Win32Platform::UserConfigFolder() {
  return KnownFolder(kRoamingAppData, L"APPDATA") / L"kumomaru";
}

fs::path Win32Platform::HomeFolder() {
  return KnownFolder(kProfile, L"USERPROFILE");
}

// %LOCALAPPDATA%\kumomaru\versions or \unsaved: this machine's, private to the user.
fs::path Win32Platform::KeptFolder(Kept what) {
  fs::path local = KnownFolder(kLocalAppData, L"LOCALAPPDATA");
  // Without this test the result would be a relative path, resolved against whatever folder is
  // current.
  if (local.empty()) {
    return {};
  }
  return local / L"kumomaru" / (what == Kept::Versions ? L"versions" : L"unsaved");
}

// Installed: the program lives under Program Files, where a setup put it;
// a copy anywhere else is portable.
bool Win32Platform::IsInstalled() {
  // The added backslash lets a program lying directly in the root match too.
  std::wstring program = ProgramFolder().wstring() + L"\\";
  for (auto [id, variable] :
       {std::pair{&kProgramFiles, L"ProgramFiles"}, {&kProgramFilesX86, L"ProgramFiles(x86)"}}) {
    std::wstring root = KnownFolder(*id, variable).wstring();
    // Compares the first root.size() characters without regard to case, then requires a separator.
    // With the 16 characters of "C:\Program Files", "c:\program files\App\" matches, but
    // "C:\Program Files Old\" has a space at index 16 and doesn't. An unknown, empty root is
    // skipped, as it would be a prefix of every path.
    if (!root.empty() && program.size() > root.size() &&
        CompareStringOrdinal(program.c_str(), static_cast<int>(root.size()), root.c_str(),
                             static_cast<int>(root.size()), TRUE) == CSTR_EQUAL &&
        program[root.size()] == L'\\') {
      return true;
    }
  }
  return false;
}

}  // namespace kumo::win32
