// Drives the real kumomaru.exe from outside, as a user does: its window, the
// controls, menus, tool tips, keys, boxes, the clipboard and the file
// dialogs. Run under Wine with a display:
//   kumomaru_gui_test PATH\kumomaru.exe PATH\scratch-folder
// Prints one line per check and a summary line; exits 1 when any failed.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "tests/win32/remote.h"
#include "window/commands.h"
#include "window/win32/control_font.h"

using remote::Activate;
using remote::Center;
using remote::Focus;
using remote::Print;
using remote::Target;
using namespace kumo;

namespace {

// Both counters are changed by Check alone. wmain prints them at the end and takes the exit code
// from failed.
int passed = 0;
int failed = 0;

// Counts and prints one check, then hands ok back so that a caller can stop when the later steps
// need what was checked. The detail is printed on failure only, but the caller builds it either
// way. C++ leaves the order of arguments open, so a detail that reads a window again may show a
// slightly different moment than the condition saw.
bool Check(bool ok, const std::wstring& name, const std::wstring& detail = L"") {
  ++(ok ? passed : failed);
  Print((ok ? L"ok   " : L"FAIL ") + name + (ok || detail.empty() ? L"" : L": " + detail));
  return ok;
}

// Takes the actual text by reference and uses that one reading for both the comparison and the
// message, so a failure quotes exactly the text that was compared.
bool CheckText(const std::wstring& actual, const std::wstring& expected, const std::wstring& name) {
  return Check(actual == expected, name, L"got \"" + actual + L"\", want \"" + expected + L"\"");
}

// wchar_t is 16 bits wide on Windows, the same as char16_t, so the characters are reread in place
// without conversion. The text must end in a zero and must not be null.
std::wstring Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

std::wstring Number(long long n) {
  return std::to_wstring(n);
}

// Looks the function up at run time, so the test still starts on a system whose user32 does not
// export it. There 96 stands in, the DPI at which one pixel is 15 twips.
UINT DpiOf(HWND hwnd) {
  using Fn = UINT(WINAPI*)(HWND);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return fn ? fn(hwnd) : 96;
}

// A twip is 1/1440 inch, and MulDiv rounds to the nearest pixel. At 96 DPI a width of 4185 twips
// gives 279 pixels; at 144 DPI the exact 418.5 becomes 419. Call it again after a DPI change,
// since the result holds for the window's DPI at that moment.
int Px(HWND hwnd, int twips) {
  return MulDiv(twips, static_cast<int>(DpiOf(hwnd)), 1440);
}

// --- The controls of the main window, found by their classes.

struct Controls {
  // A control that Find does not meet stays null. CheckControls reports that, but the later groups
  // use these handles without testing them.
  HWND list = nullptr, toolbar = nullptr, comment = nullptr, commentLabel = nullptr,
       positionLabel = nullptr;
};

Controls Find(HWND main) {
  Controls c;
  // Takes the first child window of the class, or null when there is none. This is enough for
  // classes that the main window holds once.
  auto first = [&](const wchar_t* cls) {
    std::vector<HWND> found = remote::Children(main, cls);
    return found.empty() ? nullptr : found.front();
  };
  c.list = first(L"ComboBox");
  c.toolbar = first(L"ToolbarWindow32");
  // A drop-down list has no edit control inside it, so the combo box cannot supply the Edit found
  // here.
  c.comment = first(L"Edit");
  for (HWND label : remote::Children(main, L"Static")) {
    // Both labels are plain Static controls and differ by alignment: the position label is
    // right-aligned and the comment label is not. A new label in the main window would take the
    // place of one of them here, as the last match stays.
    if (GetWindowLongW(label, GWL_STYLE) & SS_RIGHT) {
      c.positionLabel = label;
    } else {
      c.commentLabel = label;
    }
  }
  return c;
}

// --- Glyphs: a caption whose characters the font lacks shows boxes.

std::wstring MissingGlyphs(HFONT font, const std::wstring& text) {
  // The screen's device context is enough, as nothing is drawn: it is needed only to ask which
  // glyphs the font has.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  // Gives one index per UTF-16 unit. The flag makes a character without a glyph come back as
  // 0xFFFF; without it the font's default glyph would be returned and the gap would not show.
  GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                   GGI_MARK_NONEXISTING_GLYPHS);
  // The font must be out of the device context before the callers delete it, so the old one is put
  // back first.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  std::wstring missing;
  for (size_t i = 0; i < text.size(); ++i) {
    if (glyphs[i] == 0xFFFF) {
      missing += text[i];
    }
  }
  return missing;
}

// In a caption the ampersand marks the access key and is not drawn, so it is taken out before the
// glyphs are looked up. The message then shows the text as a user sees it.
void CheckGlyphs(HFONT font, const std::wstring& text, const std::wstring& where) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (c != L'&') {
      shown += c;
    }
  }
  std::wstring missing = MissingGlyphs(font, shown);
  Check(missing.empty(), L"glyphs of " + where + L" \"" + shown + L"\"", L"missing " + missing);
}

// The argument picks which font of the system metrics is made, such as lfMenuFont or
// lfCaptionFont. The caller owns the font returned and must delete it.
HFONT SystemFont(LOGFONTW NONCLIENTMETRICSW::*which) {
  NONCLIENTMETRICSW metrics = {};
  // The call needs the size of the structure filled in beforehand, or it refuses to fill the rest.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return CreateFontIndirectW(&(metrics.*which));
}

// --- Menus.

struct MenuEntry {
  // One row of the menu as the probe wrote it. Entries keep the order of the dump, and MenuId,
  // CheckMenus and CheckMenuMarks rely on entry i being row i of kMenuRows.
  int depth;
  bool popup, separator, checked;
  UINT id;
  std::wstring text;
};

// The menu as the probe DLL reads it inside the program.
std::wstring probeDll;
// The file through which the probe hands the menu back. wmain sets it, and Menu deletes, refills
// and reads it on each call, so two dumps must not run at once.
std::wstring probeOut;
// The program's kept lists live in %LOCALAPPDATA%, set to a scratch folder.
std::filesystem::path localAppData;

// The lists kept in %LOCALAPPDATA%\kumomaru\<kind>.
int KeptCount(const wchar_t* kind) {
  // With an error code given, a folder that does not exist yet yields an empty iteration instead
  // of an exception, so it counts as 0. The callers compare a count before with a count after and
  // need that starting value.
  std::error_code error;
  int count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(localAppData / L"kumomaru" / kind, error)) {
    // Subfolders are left out; each regular file counts as one kept list.
    count += entry.is_regular_file() ? 1 : 0;
  }
  return count;
}
// Menu sets this on the way, from the icon line of the dump, so a dump must have been read before
// the flag means anything.
bool probedIcon = false;  // the window's class has an icon and the window shows it

// Finds a module of the other process by its file name, without regard to case. The handle
// returned is the module's base address in that process and is of use only for computing addresses
// there. Null means it is not loaded.
HMODULE RemoteModule(const Target& target, const std::wstring& name) {
  HMODULE modules[512];
  DWORD bytes = 0;
  EnumProcessModules(target.process.hProcess, modules, sizeof(modules), &bytes);
  for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
    wchar_t path[MAX_PATH] = {};
    GetModuleBaseNameW(target.process.hProcess, modules[i], path, MAX_PATH);
    if (_wcsicmp(path, name.c_str()) == 0) {
      return modules[i];
    }
  }
  return nullptr;
}

// Copies the argument into the program's memory and starts a thread there with its address as the
// parameter. True means that the thread was started, not that its function succeeded: for that,
// pass result and read the thread's exit code.
bool RunRemote(const Target& target, void* start, const std::wstring& argument,
               DWORD* result = nullptr) {
  remote::Block block(target, (argument.size() + 1) * sizeof(wchar_t));
  // The byte count includes the terminating zero, which the function in the other process needs to
  // find the end.
  block.Write(argument.c_str(), (argument.size() + 1) * sizeof(wchar_t));
  HANDLE thread = CreateRemoteThread(target.process.hProcess, nullptr, 0,
                                     reinterpret_cast<LPTHREAD_START_ROUTINE>(start),
                                     reinterpret_cast<void*>(block.address()), 0, nullptr);
  if (!thread) {
    return false;
  }
  // After five seconds the wait is given up. The exit code of a thread still running then is
  // STILL_ACTIVE (259), so a probe function's success value must be another number.
  WaitForSingleObject(thread, 5000);
  if (result != nullptr) {
    GetExitCodeThread(thread, result);
  }
  CloseHandle(thread);
  return true;
}

// Runs one function of the probe DLL inside the program, loading the DLL there first.
bool RunProbe(const Target& target, const char* function, const std::wstring& argument,
              DWORD* result = nullptr) {
  // Modules are looked up by bare file name, so the folder is cut off. Without a separator npos +
  // 1 wraps to 0 and the whole string stays.
  std::wstring base = probeDll.substr(probeDll.find_last_of(L"\\/") + 1);
  // The DLL is loaded into this process too, merely to learn how far the function lies from the
  // module's start.
  HMODULE local = LoadLibraryW(probeDll.c_str());
  if (!local) {
    Print(L"     (no probe at " + probeDll + L")");
    return false;
  }
  // The first probe call loads the DLL and later ones find it there. The address of LoadLibraryW
  // is taken from this process, which works because Windows maps kernel32 at the same address in
  // processes of the same bitness.
  if (!RemoteModule(target, base)) {
    RunRemote(
        target,
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")),
        probeDll);
  }
  // The module is looked up again because a thread's exit code has 32 bits and could not carry the
  // full handle that LoadLibraryW returns in a 64-bit program.
  HMODULE loaded = RemoteModule(target, base);
  auto* start = reinterpret_cast<char*>(GetProcAddress(local, function));
  if (!loaded || !start) {
    Print(L"     (the probe did not load: " + Number(loaded != nullptr) + Number(start != nullptr) +
          L", error " + Number(GetLastError()) + L")");
    return false;
  }
  // The function's offset is the same in both processes, while the base may differ. With the DLL
  // at 0x10000000 here, the function at 0x10001200 and the DLL at 0x20000000 there, the thread
  // starts at 0x20001200.
  return RunRemote(target,
                   reinterpret_cast<char*>(loaded) + (start - reinterpret_cast<char*>(local)),
                   argument, result);
}

// Has the probe dump the menu and parses the file, so each call shows the menu as it is now, check
// marks included. An empty result means the probe could not be run or wrote nothing.
std::vector<MenuEntry> Menu(const Target& target) {
  std::vector<MenuEntry> entries;
  // Without the old file gone, a probe that fails to write would leave the previous dump to be
  // read as if it were new.
  std::filesystem::remove(probeOut);
  if (!RunProbe(target, "DumpMenu", probeOut)) {
    return entries;
  }
  std::ifstream in(std::filesystem::path(probeOut), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The dump is UTF-16, so two bytes make one character.
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    std::wstring line = text.substr(at, end - at);
    // The last line may lack its line feed: find then gives npos, substr takes the rest, and at is
    // set to the end so the loop stops.
    at = end == std::wstring::npos ? text.size() : end + 1;
    // The icon line is no menu row. It must not be added to the entries, or the rows after it
    // would be off by one against kMenuRows.
    if (line.rfind(L"icon\x1f", 0) == 0) {
      probedIcon = line ==
                   L"icon\x1f"
                   L"1\x1f"
                   L"1";
      continue;
    }
    // A line has four fields parted by 0x1F: depth, flags, id and text. With depth 1, flags C, id
    // 42 and text Top, the entry is a checked item of depth 1 with id 42. The text comes last and
    // is taken whole, including the tab before a shortcut.
    size_t a = line.find(L'\x1f'), b = line.find(L'\x1f', a + 1), c = line.find(L'\x1f', b + 1);
    std::wstring flags = line.substr(a + 1, b - a - 1);
    entries.push_back(
        {std::stoi(line.substr(0, a)), flags.find(L'P') != std::wstring::npos,
         flags.find(L'S') != std::wstring::npos, flags.find(L'C') != std::wstring::npos,
         static_cast<UINT>(std::stoul(line.substr(b + 1, c - b - 1))), line.substr(c + 1)});
  }
  return entries;
}

// The menu command id of a table row's item, read from the window's menu.
UINT MenuId(const Target& target, MenuItem item) {
  // The dump is read on the first call and kept for the rest of the run, so the ids are taken as
  // fixed. Check marks do change, which is why Checked reads a fresh dump.
  static std::vector<MenuEntry> entries = Menu(target);
  // Popups and separators are counted too, because the dump holds an entry for them as well. An
  // item that is not found gives 0.
  size_t row = 0;
  for (const MenuRow& r : kMenuRows) {
    if (r.kind == MenuRowKind::Item && r.item == item && row < entries.size()) {
      return entries[row].id;
    }
    ++row;
  }
  return 0;
}

// Reads the menu anew on each call, so it can be polled inside WaitUntil. An item that is missing
// from the menu reads as unchecked.
bool Checked(const Target& target, MenuItem item) {
  UINT id = MenuId(target, item);
  for (const MenuEntry& entry : Menu(target)) {
    // Popups are passed over, so that whatever the dump has in a popup's id field cannot be
    // mistaken for an item's command.
    if (entry.id == id && !entry.popup) {
      return entry.checked;
    }
  }
  return false;
}

// The command is posted, not sent, so the test goes on even when the command opens a modal box.
// The effect therefore comes later, and callers must wait for it.
void Click(const Target& target, MenuItem item) {
  PostMessageW(target.main, WM_COMMAND, MenuId(target, item), 0);
}

// --- Boxes.

std::wstring ButtonTexts(HWND dialog) {
  // Joins the captions of the visible buttons with a bar, in the order Children gives them, as in
  // OK|キャンセル. Hidden buttons are left out, as a user cannot press them.
  std::wstring texts;
  for (HWND button : remote::Children(dialog, L"Button")) {
    if (IsWindowVisible(button)) {
      texts += (texts.empty() ? L"" : L"|") + remote::Text(button);
    }
  }
  return texts;
}

std::wstring MessageText(HWND box) {
  return remote::Text(GetDlgItem(box, 0xFFFF));
}

// Clicks a button of a dialog; again when a box that has only just opened missed it.
void Press(HWND dialog, int id) {
  // Tries five times at most and waits up to 600 ms after each, so a dialog that does not react
  // costs about three seconds. A hidden dialog counts as closed, just like a destroyed one. The
  // result is not reported; callers that care ask Gone.
  for (int attempt = 0; attempt < 5 && IsWindow(dialog) && IsWindowVisible(dialog); ++attempt) {
    // Posted in the form a real click has, with the button's handle as the parameter. The call
    // does not block while the dialog acts on it.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    remote::WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 600);
  }
}

// Waits for the dialog to be destroyed or hidden, so it works for dialogs that end either way.
bool Gone(HWND dialog) {
  return remote::WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

// The dialog shows the question; Cancel or OK closes it.
void Answer(const Target& target, const std::wstring& name, const std::wstring& question,
            const std::wstring& buttons, int id) {
  // A box that does not come costs one failed check and the rest is skipped, as there would be no
  // window to read or press.
  HWND box = remote::WaitForDialog(target, L"クモ丸");
  if (!Check(box != nullptr, name + L": a box titled クモ丸 comes")) {
    return;
  }
  CheckText(MessageText(box), question, name + L": its text");
  CheckText(ButtonTexts(box), buttons, name + L": its buttons");
  Press(box, id);
  Check(Gone(box), name + L": the box closes");
}

// --- Lists.

int Count(HWND list) {
  return static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
}

// The system carries the text of CB_GETLBTEXT across processes by itself, so a local buffer will
// do here, unlike for the toolbar's messages. A position outside the list leaves the zeroed buffer
// as it is and gives an empty string. Entries must fit in 1024 characters with their terminator.
std::wstring Item(HWND list, int pos) {
  wchar_t buffer[1024] = {};
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// Gives -1 (CB_ERR) when nothing is selected.
int Selected(HWND list) {
  return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

// Adds an entry through Ctrl+I and the input box.
bool AddEntry(const Target& target, const std::wstring& text) {
  // The keys go to whatever window is in front, so the program is brought there first.
  Activate(target);
  remote::Chord(VK_CONTROL, 'I');
  HWND box = remote::WaitForDialog(target, L"クモ丸");
  if (!box || !GetDlgItem(box, 203)) {
    return false;
  }
  // Keys typed before the edit line has the focus would be lost. The outcome of the wait is not
  // tested, as the callers check the entry that results.
  remote::WaitUntil([&] { return Focus(target) == GetDlgItem(box, 203); }, 1000);
  remote::Type(text);
  remote::Key(VK_RETURN);
  // True says that the box closed, not that the entry is in the list. Callers check the count or
  // the text where it matters.
  return Gone(box);
}

// --- The groups of checks.

void CheckWindow(const Target& target) {
  HWND main = target.main;
  CheckText(remote::Text(main), L"クモ丸", L"window caption");
  LONG style = GetWindowLongW(main, GWL_STYLE);
  // The comparison is with the full mask because WS_CAPTION alone is made of two bits; a test for
  // nonzero would pass with just one of them set.
  Check((style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)) ==
            (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
        L"window has a caption, system menu and minimize box");
  Check((style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0,
        L"window has no maximize box and a fixed border", L"style " + Number(style));
  RECT client;
  GetClientRect(main, &client);
  POINT origin = {0, 0};
  ClientToScreen(main, &origin);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height. At 96 DPI
  // the expected size is 279 x 111 pixels.
  Check(client.right == Px(main, layout::kClient.width) &&
            client.bottom == Px(main, layout::kClient.height),
        L"client area is 4185 x 1665 twips", Number(client.right) + L"x" + Number(client.bottom));
  // This holds only for a window nobody has moved, so the group must run before CheckOptions and
  // CheckDpiChange, which both move it.
  Check(origin.x == Px(main, layout::kClient.left) && origin.y == Px(main, layout::kClient.top),
        L"client area stands at 6975, 630 twips", Number(origin.x) + L"," + Number(origin.y));
  // Called for its side effect: it sets probedIcon, and the entries are not needed.
  Menu(target);
  Check(probedIcon, L"window has its icon");

  // Common controls 6: the manifest's dependency loaded the side-by-side comctl32.
  HMODULE modules[512];
  DWORD bytes = 0;
  std::wstring comctl;
  EnumProcessModules(target.process.hProcess, modules, sizeof(modules), &bytes);
  for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
    wchar_t name[MAX_PATH] = {};
    GetModuleFileNameExW(target.process.hProcess, modules[i], name, MAX_PATH);
    std::wstring path = name;
    // The full path is kept, not just the file name, because the version of a side-by-side library
    // stands in the name of its folder. That is where the check below looks for it.
    if (path.find(L"comctl32") != std::wstring::npos ||
        path.find(L"COMCTL32") != std::wstring::npos) {
      comctl += path + L" ";
    }
  }
  Check(comctl.find(L"6.0.") != std::wstring::npos, L"common controls 6 are in use", comctl);
}

void CheckControls(const Target& target, const Controls& c) {
  HWND main = target.main;
  Check(c.list && c.toolbar && c.comment && c.commentLabel && c.positionLabel,
        L"every control is there");
  // The check above has reported the gap; going on would query null windows and add failures that
  // say nothing new.
  if (!(c.list && c.toolbar && c.comment && c.commentLabel && c.positionLabel)) {
    return;
  }
  struct Place {
    const wchar_t* name;
    HWND hwnd;
    layout::Rect rect;
  };
  for (const Place& p :
       {Place{L"cmb1", c.list, layout::kCmb1}, Place{L"toolber1", c.toolbar, layout::kToolber1},
        Place{L"txtkomento", c.comment, layout::kTxtkomento},
        Place{L"lbl1", c.commentLabel, layout::kLbl1},
        Place{L"lblindex", c.positionLabel, layout::kLblindex}}) {
    // Both the expected and the actual place are in pixels of the main window's client area. One
    // pixel of difference is allowed, as position and size are rounded separately from twips.
    RECT r = remote::ClientRectIn(p.hwnd, main);
    int height = r.bottom - r.top;
    // A combo box's field is as high as its font needs: at least the place's
    // height, and clear of the labels below.
    bool heightOk = p.hwnd == c.list ? height >= Px(main, p.rect.height) - 1 &&
                                           r.bottom <= Px(main, layout::kLbl1.top)
                                     : abs(height - Px(main, p.rect.height)) <= 1;
    bool ok = abs(r.left - Px(main, p.rect.left)) <= 1 && abs(r.top - Px(main, p.rect.top)) <= 1 &&
              abs(r.right - r.left - Px(main, p.rect.width)) <= 1 && heightOk;
    Check(ok, std::wstring(L"place of ") + p.name,
          Number(r.left) + L"," + Number(r.top) + L" " + Number(r.right - r.left) + L"x" +
              Number(r.bottom - r.top));
  }
  // The lowest two bits hold the combo box's kind as a number from 1 to 3, not as separate flags,
  // so both are masked out and compared with the value for a drop-down list.
  Check((GetWindowLongW(c.list, GWL_STYLE) & 3) == CBS_DROPDOWNLIST, L"cmb1 is a drop-down list");
  LONG edit = GetWindowLongW(c.comment, GWL_STYLE);
  Check((edit & (ES_MULTILINE | WS_VSCROLL | ES_WANTRETURN)) ==
            (ES_MULTILINE | WS_VSCROLL | ES_WANTRETURN),
        L"txtkomento is multi-line with a vertical scroll bar");
  CheckText(remote::Text(c.commentLabel), L"ｺﾒﾝﾄ", L"lbl1 text");
  CheckText(remote::Text(c.positionLabel), L" 0 / 0", L"lblindex text at start");
  // This and the next check describe the untouched program, so they must run before any group
  // clicks, types or adds an entry.
  Check(Focus(target) == c.list, L"cmb1 has the focus at start");
  Check(Count(c.list) == 0 && Selected(c.list) == -1, L"the list starts empty");
}

void CheckMenus(const Target& target) {
  std::vector<MenuEntry> entries = Menu(target);
  HFONT menuFont = SystemFont(&NONCLIENTMETRICSW::lfMenuFont);
  size_t i = 0;
  for (const MenuRow& row : kMenuRows) {
    // The row's name is widened byte by byte, which is right for ASCII names only.
    std::wstring name = L"menu " + std::wstring(row.name, row.name + strlen(row.name));
    // When the dump runs out the loop stops, so one missing row gives one failure and nothing is
    // read past the end.
    if (!Check(i < entries.size(), name + L" is there")) {
      break;
    }
    const MenuEntry& e = entries[i++];
    // The row's kind must match exactly: an ordinary item is one that is neither a popup nor a
    // separator.
    bool kind = row.kind == MenuRowKind::Separator ? e.separator
                : row.kind == MenuRowKind::Menu    ? e.popup
                                                   : !e.popup && !e.separator;
    // The menu text holds the caption, a tab and the shortcut's name, so the expected text is put
    // together the same way. A row without a shortcut has no tab.
    std::wstring expected = Wide(row.caption);
    if (row.shortcut.key != Key::None) {
      expected += L"\t" + Wide(ShortcutText(row.shortcut).c_str());
    }
    // No mark may be set yet, so this group runs before the options are tried. The text of a
    // separator is not compared.
    Check(kind && e.depth == row.depth && !e.checked && (e.separator || e.text == expected),
          name + L" caption, place and shortcut", L"got \"" + e.text + L"\"");
    if (!e.separator) {
      CheckGlyphs(menuFont, Wide(row.caption), name);
    }
  }
  // i is the number of rows matched so far, so any entries the menu has beyond the table make this
  // fail.
  Check(i == entries.size(), L"the menu holds nothing else");
  DeleteObject(menuFont);
  HFONT captionFont = SystemFont(&NONCLIENTMETRICSW::lfCaptionFont);
  CheckGlyphs(captionFont, L"クモ丸", L"the title");
  DeleteObject(captionFont);
}

void CheckToolbar(const Target& target, const Controls& c) {
  // The count comes from the live toolbar. The loop below goes no further than the shorter of
  // toolbar and table.
  int count = static_cast<int>(SendMessageW(c.toolbar, TB_BUTTONCOUNT, 0, 0));
  CheckText(Number(count), Number(std::size(kToolbarButtons)), L"toolbar button count");
  HWND tips = reinterpret_cast<HWND>(SendMessageW(c.toolbar, TB_GETTOOLTIPS, 0, 0));
  Check(tips != nullptr, L"the toolbar has a tool tip control");
  Activate(target);
  // TB_GETBUTTON and TB_GETITEMRECT write through a pointer that the system does not translate
  // between processes. The buffer therefore lies in the program's own memory and is copied here
  // with Read. It is large enough for either structure.
  remote::Block block(target, sizeof(TBBUTTON) + sizeof(RECT));
  for (int i = 0; i < count && i < static_cast<int>(std::size(kToolbarButtons)); ++i) {
    const ToolbarButton& button = kToolbarButtons[i];
    TBBUTTON tb = {};
    SendMessageW(c.toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), block.address());
    block.Read(&tb, sizeof(tb));
    std::wstring name = L"toolbar button " + Number(button.index);
    bool separator = (tb.fsStyle & BTNS_SEP) != 0;
    // A table row without a picture must be a separator. Images are numbered from 1 in the table
    // and from 0 in the toolbar, so image 3 is expected as iBitmap 2. The bitmap of a separator is
    // not compared.
    Check(separator == (button.picture == nullptr) && (separator || tb.iBitmap == button.image - 1),
          name + L" kind and picture");
    if (separator || tips == nullptr) {
      continue;
    }
    RECT rect = {};
    SendMessageW(c.toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), block.address());
    block.Read(&rect, sizeof(rect));
    // A rectangle is two points, so mapping 2 points turns it from toolbar to screen coordinates
    // in one call.
    MapWindowPoints(c.toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    // Hover: the tip must show by itself within two seconds.
    remote::MoveTo({rect.left + 2, rect.top + 2});
    remote::MoveTo({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    std::wstring want = Wide(button.toolTip);
    // The text is compared as well as the visibility, because one tool tip control serves the
    // whole toolbar and may still be showing the previous button's tip.
    bool shown = remote::WaitUntil(
        [&] { return IsWindowVisible(tips) && remote::Text(tips) == want; }, 2000);
    Check(shown, name + L" shows its tool tip \"" + want + L"\" on hover",
          L"visible " + Number(IsWindowVisible(tips)) + L", text \"" + remote::Text(tips) + L"\"");
  }
  // A click on a button runs its command: 6 is Add, which asks for the entry.
  for (int i = 0; i < count; ++i) {
    if (kToolbarButtons[i].command != Command::AskAddEntry) {
      continue;
    }
    RECT rect = {};
    SendMessageW(c.toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), block.address());
    block.Read(&rect, sizeof(rect));
    MapWindowPoints(c.toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    remote::ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    HWND box = remote::WaitForDialog(target, L"クモ丸");
    Check(
        box && GetDlgItem(box, 203),
        L"a click on toolbar button " + Number(kToolbarButtons[i].index) + L" opens the input box");
    if (box) {
      Press(box, IDCANCEL);
    }
    // The list is still empty at this stage, so 0 means the cancelled box added nothing. This
    // group must therefore run before CheckAddAndCopy.
    Check(Count(c.list) == 0, L"cancelled, it adds nothing");
  }
  // Takes the pointer off the toolbar so that no tool tip stays up or opens during the next
  // groups.
  remote::MoveTo({0, 0});
  // The font is made for the window's DPI, by the function from the program's own control_font
  // header, and is deleted below.
  HFONT font = kumo::win32::CreateControlFont(DpiOf(target.main));
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.toolTip) {
      CheckGlyphs(font, Wide(button.toolTip), L"tool tip " + Number(button.index));
    }
  }
  DeleteObject(font);
}

void CheckLabelsGlyphs(const Target& target, const Controls& c) {
  HFONT font = kumo::win32::CreateControlFont(DpiOf(target.main));
  CheckGlyphs(font, remote::Text(c.commentLabel), L"lbl1");
  // One string joins the exit question and the cancel button's caption, so their characters are
  // looked up in one go.
  CheckGlyphs(font, L"終了してよろしいですか？キャンセル", L"the boxes' texts");
  DeleteObject(font);
}

void CheckAddAndCopy(const Target& target, const Controls& c) {
  Activate(target);
  remote::Chord(VK_CONTROL, 'I');
  HWND box = remote::WaitForDialog(target, L"クモ丸");
  if (Check(box && GetDlgItem(box, 203), L"Ctrl+I opens the input box")) {
    Check(!remote::Text(GetDlgItem(box, 202)).empty(), L"input box shows a prompt",
          remote::Text(GetDlgItem(box, 202)));
    CheckText(remote::Text(GetDlgItem(box, 203)), L"", L"input box edit line starts empty");
    CheckText(ButtonTexts(box), L"OK|キャンセル", L"input box buttons");
    remote::Key(VK_ESCAPE);
    Check(Gone(box) && Count(c.list) == 0, L"Escape cancels the input box, adds nothing");
  }
  // The first of two entries that later groups build on: CheckQuickPick, CheckFiles and
  // CheckListKeys expect りんご at position 0.
  Check(AddEntry(target, L"りんご"), L"typing into the input box and Enter closes it");
  Check(Count(c.list) == 1 && Item(c.list, 0) == L"りんご" && Selected(c.list) == 0,
        L"the typed entry is added and selected", L"count " + Number(Count(c.list)));
  CheckText(remote::Text(c.positionLabel), L" 1 / 1", L"lblindex after adding");
  // The second entry, at position 1. CheckComment gives it a comment, and the quick pick later
  // finds it by both.
  Check(AddEntry(target, L"http://example.com/"), L"a second entry through the input box");
  Check(Count(c.list) == 2 && Selected(c.list) == 1, L"the second entry is selected");

  Activate(target);
  SetFocus(c.list);
  remote::ClickAt(Center(c.positionLabel));  // the window, not a control
  // A known text goes onto the clipboard first, so the copy shows as a change and an old clipboard
  // cannot pass for it.
  remote::SetClipboard(L"before");
  remote::Chord(VK_CONTROL, 'C');
  // The outcome of the wait is dropped on purpose: the text check that follows judges the result
  // and quotes what was found.
  remote::WaitUntil([] { return remote::ClipboardText() != L"before"; });
  CheckText(remote::ClipboardText(), L"http://example.com/",
            L"Ctrl+C in the list copies the entry");
}

void CheckComment(const Target& target, const Controls& c) {
  Activate(target);
  // Works on the second entry, which CheckAddAndCopy left selected. The comment typed here is
  // looked for again by the quick pick, file and toolbar groups, so changing its text means
  // changing them too.
  remote::ClickAt(Center(c.comment));
  Check(remote::WaitUntil([&] { return Focus(target) == c.comment; }),
        L"a click gives the comment box the focus");
  remote::Type(L"メモ一");
  remote::Key(VK_RETURN);
  remote::Type(L"二行目");
  CheckText(remote::Text(c.comment), L"メモ一\r\n二行目", L"typing into the comment box");

  remote::SetClipboard(L"before");
  remote::Chord(VK_CONTROL, 'C');
  remote::WaitUntil([] { return remote::ClipboardText() != L"before"; });
  CheckText(remote::ClipboardText(), L"メモ一\r\n二行目",
            L"Ctrl+C in the comment box copies the whole comment");
  CheckText(remote::Text(c.comment), L"メモ一\r\n二行目", L"and leaves the comment as it was");

  // The comment belongs to the entry: another entry shows its own, then this one again.
  PostMessageW(c.list, CB_SETCURSEL, 0, 0);
  // The click gives the list the focus but also opens it; Escape closes it again, so that Home and
  // End act on the closed list.
  remote::ClickAt(Center(c.list));
  remote::Key(VK_ESCAPE);
  remote::Key(VK_HOME);
  remote::WaitUntil([&] { return Selected(c.list) == 0; });
  CheckText(remote::Text(c.comment), L"", L"the first entry has no comment");
  remote::Key(VK_END);
  remote::WaitUntil([&] { return Selected(c.list) == 1; });
  CheckText(remote::Text(c.comment), L"メモ一\r\n二行目", L"the second entry keeps its comment");
  CheckText(remote::Text(c.positionLabel), L" 2 / 2", L"lblindex follows the list's keys");

  // A focusing click selects the whole comment, and the click does not undo it.
  remote::ClickAt(Center(c.comment));
  remote::WaitUntil([&] { return Focus(target) == c.comment; });
  // A selection could still be undone by the release of the mouse button, so the program gets a
  // moment to handle it before the selection is read.
  Sleep(100);
  // The result packs the start into the low word and the end into the high word. The comment is 3
  // + 2 + 3 = 8 characters with its line break, so 0-8 is expected.
  DWORD sel = static_cast<DWORD>(SendMessageW(c.comment, EM_GETSEL, 0, 0));
  Check(LOWORD(sel) == 0 && HIWORD(sel) == remote::Text(c.comment).size(),
        L"a focusing click selects the whole comment",
        Number(LOWORD(sel)) + L"-" + Number(HIWORD(sel)));

  // Ctrl+X there is the menu's Exit, not the edit's cut.
  remote::Chord(VK_CONTROL, 'X');
  Answer(target, L"Ctrl+X in the comment box", L"終了してよろしいですか？", L"OK|キャンセル",
         IDCANCEL);
  Check(remote::WaitUntil([&] { return Focus(target) == c.comment; }),
        L"the focus comes back to the comment box when the box closes");
  CheckText(remote::Text(c.comment), L"メモ一\r\n二行目", L"Ctrl+X cut nothing");
  // Here the wait is meant to fail: the program must still be running after 300 ms.
  Check(!remote::WaitForExit(target, 300), L"Cancel keeps the program running");
}

void CheckVersion(const Target& target) {
  // The command is posted, so the box it opens does not hold up the test; Answer then waits for
  // it.
  Click(target, MenuItem::menuver);
  Answer(target, L"バージョン情報", L"クモ丸　Ver2.0", L"OK", IDOK);
}

void CheckOptions(const Target& target, const Controls& c, const std::wstring& programFolder) {
  HWND main = target.main;
  Click(target, MenuItem::menutemae);
  // The style is polled because the posted command takes effect at some later moment.
  Check(remote::WaitUntil([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }),
        L"常に手前に表示 puts the window on top");
  Check(Checked(target, MenuItem::menutemae), L"常に手前に表示 is checked");
  // wmain deleted any settings file before the launch, so one found here was written during this
  // run.
  Check(std::filesystem::exists(std::filesystem::path(programFolder) / L"KUMOMARU.ini"),
        L"the settings file is written beside the program");
  Click(target, MenuItem::menutemae);
  Check(remote::WaitUntil([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0; }),
        L"again: the window is back among the others");
  Check(!Checked(target, MenuItem::menutemae), L"常に手前に表示 is unchecked");

  // The core applies the option in several steps: wait for the last, the height.
  auto outerHeight = [&] {
    RECT outer;
    GetWindowRect(main, &outer);
    return static_cast<int>(outer.bottom - outer.top);
  };
  auto clientHeight = [&] {
    RECT client;
    GetClientRect(main, &client);
    return static_cast<int>(client.bottom);
  };
  // Measured with the toolbar shown. After the toolbar has been hidden and shown again, the window
  // must come back to exactly this height.
  int startHeight = outerHeight();
  // Moved by the user first: the option changes the height, never the place.
  RECT moved;
  GetWindowRect(main, &moved);
  OffsetRect(&moved, 24, 16);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing; the window is only
  // moved, by 24 and 16 pixels.
  SetWindowPos(main, nullptr, moved.left, moved.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Compares the left and top edges only, as the option is expected to change the height.
  auto stayed = [&] {
    RECT now;
    GetWindowRect(main, &now);
    return now.left == moved.left && now.top == moved.top;
  };
  Click(target, MenuItem::menupro);
  // The client area is the outer height less the 690 twips of bars and borders
  // the window was drawn with, whatever this system's own are.
  int low = Px(main, layout::kOuterHeightWithoutToolbar - layout::kNonClientHeight);
  // The client height is polled because it is the last thing to change; once it is right, the
  // toolbar, the place and the mark can be read without waiting. 1090 twips are 73 pixels at 96
  // DPI.
  Check(remote::WaitUntil([&] { return clientHeight() == low; }),
        L"ツールバー非表示: the client area is 1090 twips high", Number(clientHeight()));
  Check(!IsWindowVisible(c.toolbar), L"ツールバー非表示 hides the toolbar");
  Check(stayed(), L"ツールバー非表示 leaves the window where it was moved");
  Check(Checked(target, MenuItem::menupro), L"ツールバー非表示 is checked");
  // The toolbar is left out, as it is hidden now. The other four must stand higher by
  // kToolbarShift, give or take a pixel for rounding.
  for (auto [hwnd, rect] : {std::pair{c.list, layout::kCmb1},
                            {c.comment, layout::kTxtkomento},
                            {c.commentLabel, layout::kLbl1},
                            {c.positionLabel, layout::kLblindex}}) {
    RECT r = remote::ClientRectIn(hwnd, main);
    Check(abs(r.top - Px(main, rect.top - layout::kToolbarShift)) <= 1,
          L"a control moves up with the toolbar hidden", Number(r.top));
  }
  Click(target, MenuItem::menupro);
  int high = Px(main, layout::kClient.height);
  Check(remote::WaitUntil([&] { return clientHeight() == high; }),
        L"again: the client area is 1665 twips high", Number(clientHeight()));
  // The earlier height was measured, not computed from the layout, so this holds whatever bars and
  // borders the system draws.
  Check(outerHeight() == startHeight, L"again: the window is as high as at start-up",
        Number(outerHeight()) + L" against " + Number(startHeight));
  Check(IsWindowVisible(c.toolbar) != FALSE, L"again: the toolbar is back");
  Check(stayed(), L"again: the window stays where it was moved");
  Check(!Checked(target, MenuItem::menupro), L"ツールバー非表示 is unchecked");
  for (auto [hwnd, rect] : {std::pair{c.list, layout::kCmb1},
                            {c.comment, layout::kTxtkomento},
                            {c.commentLabel, layout::kLbl1},
                            {c.positionLabel, layout::kLblindex}}) {
    RECT r = remote::ClientRectIn(hwnd, main);
    Check(abs(r.top - Px(main, rect.top)) <= 1, L"a control is back in its place", Number(r.top));
  }
}

// Each option's check mark shows on its own row of the menu and on no other.
void CheckMenuMarks(const Target& target) {
  // The index r is needed as well as the row, to say which entry of the dump may bear the mark.
  for (size_t r = 0; r < std::size(kMenuRows); ++r) {
    const MenuRow& row = kMenuRows[r];
    if (!IsCheckable(row)) {
      continue;
    }
    std::wstring name = L"menu " + std::wstring(row.name, row.name + strlen(row.name));
    Click(target, row.item);
    // Only waits for the posted command to take effect; the check below judges the marks from a
    // fresh dump.
    remote::WaitUntil([&] { return Checked(target, row.item); });
    std::vector<MenuEntry> entries = Menu(target);
    // With another number of entries, entry i would no longer be row i, so the check fails without
    // comparing them.
    bool alone = entries.size() == std::size(kMenuRows);
    for (size_t i = 0; alone && i < entries.size(); ++i) {
      // An entry must be checked exactly when it is the row just clicked. For r = 5, entry 5 must
      // be checked and the others must not.
      alone = entries[i].checked == (i == r);
    }
    Check(alone, name + L" checks its own row alone");
    // The option is turned off before the next one is tried, since a leftover mark would make the
    // next comparison fail. It also leaves the options off for the later groups.
    Click(target, row.item);
    Check(remote::WaitUntil([&] { return !Checked(target, row.item); }),
          name + L" is unchecked again");
  }
}

// Dragged onto a monitor of another DPI, the window takes the place Windows
// suggests and lays itself out again in that DPI's pixels, the toolbar's
// pictures and buttons too; then back.
void CheckDpiChange(const Target& target, const Controls& c) {
  HWND main = target.main;
  int dpi = static_cast<int>(DpiOf(main));
  // The DPI measured at the start comes last, so the later groups find the window laid out as
  // before. Its place is not restored: three moves of 40 and 30 pixels leave it 120 to the right
  // and 90 lower.
  for (int to : {144, 192, dpi}) {
    std::wstring at = L"at " + Number(to) + L" DPI: ";
    RECT before;
    GetWindowRect(main, &before);
    // The number travels as text, the one kind of argument RunProbe passes. If the probe cannot be
    // run, the other DPI values are not tried.
    if (!Check(RunProbe(target, "ChangeDpi", Number(to)), at + L"the change reaches the window")) {
      return;
    }
    RECT after;
    GetWindowRect(main, &after);
    // The place expected is 40 pixels right and 30 below the old one, so a window that ignored the
    // suggestion would show 0,0 here.
    Check(after.left == before.left + 40 && after.top == before.top + 30,
          at + L"the window takes the place suggested",
          Number(after.left - before.left) + L"," + Number(after.top - before.top));
    RECT client;
    GetClientRect(main, &client);
    // Computed from the DPI under test and not through Px, which asks the system for the window's
    // DPI. At 144 DPI the width is 419 pixels, at 192 DPI 558.
    Check(abs(client.right - MulDiv(layout::kClient.width, to, 1440)) <= 1,
          at + L"the client area is as wide as the layout", Number(client.right));
    for (auto [hwnd, rect] :
         {std::pair{c.comment, layout::kTxtkomento}, {c.positionLabel, layout::kLblindex}}) {
      RECT r = remote::ClientRectIn(hwnd, main);
      Check(abs(r.left - MulDiv(rect.left, to, 1440)) <= 1 &&
                abs(r.top - MulDiv(rect.top, to, 1440)) <= 1 &&
                abs(r.right - r.left - MulDiv(rect.width, to, 1440)) <= 1 &&
                abs(r.bottom - r.top - MulDiv(rect.height, to, 1440)) <= 1,
            at + L"a control's place follows",
            remote::ClassOf(hwnd) + L" " + Number(r.left) + L"," + Number(r.top) + L" " +
                Number(r.right - r.left) + L"x" + Number(r.bottom - r.top));
    }
    // The pictures rendered for 96, 120, 144 and 192 DPI: 16, 20, 24 and 32 pixels.
    DWORD pictures = 0;
    // The probe's answer packs width and height into one number as width * 1000 + height. At 144
    // DPI the side is 24, so 24024 is expected.
    int side = MulDiv(16, to, 96);
    Check(RunProbe(target, "PictureSize", L"", &pictures) &&
              pictures == static_cast<DWORD>(side * 1000 + side),
          at + L"the toolbar's pictures are " + Number(side) + L" pixels square",
          Number(pictures / 1000) + L"x" + Number(pictures % 1000));
    // The size comes back in the return value, width in the low word and height in the high word,
    // so no block in the program's memory is needed.
    auto button = static_cast<DWORD>(SendMessageW(c.toolbar, TB_GETBUTTONSIZE, 0, 0));
    // MulDiv rounds halves up: at 144 DPI the expected size is 35 x 33 pixels, at 192 DPI 46 x 44.
    Check(LOWORD(button) == MulDiv(23, to, 96) && HIWORD(button) == MulDiv(22, to, 96),
          at + L"the toolbar's buttons are 23 x 22 pixels at 96 DPI, in proportion",
          Number(LOWORD(button)) + L"x" + Number(HIWORD(button)));
  }
}

// Fills a file dialog's name and confirms it.
bool UseFileDialog(const Target& target, const std::wstring& name, const std::wstring& file) {
  HWND dialog = nullptr;
  // The program's own boxes are titled クモ丸, so a dialog with another title is taken for the file
  // dialog. Its real title depends on the system and is just printed.
  remote::WaitUntil(
      [&] {
        for (HWND d : remote::Dialogs(target)) {
          if (remote::Text(d) != L"クモ丸") {
            dialog = d;
          }
        }
        return dialog != nullptr;
      },
      5000);
  if (!Check(dialog != nullptr, name + L": the file dialog comes")) {
    return false;
  }
  Print(L"     (" + remote::Text(dialog) + L")");
  // The name's box: an edit of id 1148 inside its combo box, or 1152 in older dialogs.
  HWND edit = nullptr;
  // The direct children are walked one by one and each is searched for the edit. Id 1152 is tried
  // when 1148 gave nothing; once an edit is found the inner loop no longer runs.
  for (int id : {1148, 1152}) {
    for (HWND child = FindWindowExW(dialog, nullptr, nullptr, nullptr); child && !edit;
         child = FindWindowExW(dialog, child, nullptr, nullptr)) {
      edit = remote::Descendant(child, L"Edit", id);
    }
  }
  if (!Check(edit != nullptr, name + L": the dialog has a file name box")) {
    return false;
  }
  // The full path is set at once and not typed, so neither the keyboard nor the dialog's current
  // folder plays a part. The system carries the text of WM_SETTEXT across processes.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  Press(dialog, IDOK);
  return Check(Gone(dialog), name + L": the dialog closes");
}

// A file that cannot be opened gives an empty string, not an error, so callers can poll a file
// that does not exist yet.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CheckFiles(const Target& target, const Controls& c, const std::wstring& scratch) {
  std::filesystem::path file = std::filesystem::path(scratch) / L"リスト.kum";
  // With the old file gone, its existence later proves that Save wrote it.
  std::filesystem::remove(file);
  Activate(target);
  SetFocus(c.list);
  remote::Chord(VK_CONTROL, 'S');
  if (UseFileDialog(target, L"Save", file.wstring())) {
    Check(remote::WaitUntil([&] { return std::filesystem::exists(file); }),
          L"Save writes the list file");
    std::string bytes = ReadBytes(file);
    Check(bytes.find("\x82\xe8\x82\xf1\x82\xb2") != std::string::npos,
          L"the file holds the entry in code page 932", Number(bytes.size()) + L" bytes");
  }
  Click(target, MenuItem::menunew);
  // Gives an emptying that needs no question time to happen before a box is looked for.
  remote::WaitUntil([&] { return Count(c.list) == 0; }, 1000);
  // A question may or may not come here: if it does, OK answers it, and the check below asks only
  // for the empty list.
  if (HWND box = remote::WaitForDialog(target, L"クモ丸", 500)) {
    Press(box, IDOK);
    Gone(box);
  }
  Check(remote::WaitUntil([&] { return Count(c.list) == 0; }), L"新規作成 empties the list");
  Activate(target);
  remote::Chord(VK_CONTROL, 'O');
  if (UseFileDialog(target, L"Open", file.wstring())) {
    Check(remote::WaitUntil([&] { return Count(c.list) == 2; }) && Item(c.list, 0) == L"りんご",
          L"Open reads the entries back", L"count " + Number(Count(c.list)));
    // CB_SETCURSEL does not notify the parent window, so the selection change is reported by hand
    // as the next message. Both are sent, not posted, so the program has dealt with them before
    // the comment is read.
    SendMessageW(c.list, CB_SETCURSEL, 1, 0);
    SendMessageW(target.main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(c.list));
    CheckText(remote::Text(c.comment), L"メモ一\r\n二行目", L"and the comments");
    // Saved again over itself: the content it replaces becomes an earlier version.
    int versions = KeptCount(L"versions");
    Activate(target);
    remote::Chord(VK_CONTROL, 'S');
    // Save must go to the name in force: exactly one more version is kept, and no box comes within
    // half a second.
    Check(remote::WaitUntil([&] { return KeptCount(L"versions") == versions + 1; }) &&
              remote::WaitForDialog(target, L"クモ丸", 500) == nullptr,
          L"Save over the file keeps its old content as an earlier version, asking nothing",
          Number(KeptCount(L"versions") - versions) + L" kept");
  }
}

// Gives the list the focus with a click and selects its last entry with End.
void SelectLastInList(const Target& target, const Controls& c) {
  Activate(target);
  remote::ClickAt(Center(c.list));
  // The click opened the list; Escape closes it and leaves it the focus, so End selects the last
  // entry.
  remote::Key(VK_ESCAPE);
  remote::WaitUntil([&] { return Focus(target) == c.list; });
  remote::Key(VK_END);
  // On an empty list both sides are -1, so the wait ends at once.
  remote::WaitUntil([&] { return Selected(c.list) == Count(c.list) - 1; });
}

void CheckListKeys(const Target& target, const Controls& c) {
  SelectLastInList(target, c);
  // The count and the last entry are remembered, as deleting, undoing and redoing are all measured
  // against them. The labels expected below fit a list of two entries.
  int count = Count(c.list);
  std::wstring last = Item(c.list, count - 1);

  // Enter opens a link only with the bookmark feature on.
  remote::Key(VK_RETURN);
  Check(remote::WaitForDialog(target, L"", 500) == nullptr && Count(c.list) == count &&
            Focus(target) == c.list,
        L"Enter in the list with the bookmark feature off does nothing");

  remote::Key(VK_TAB);
  Check(remote::WaitUntil([&] { return Focus(target) == c.comment; }),
        L"Tab moves from the list to the comment box");
  remote::Chord(VK_SHIFT, VK_TAB);
  Check(remote::WaitUntil([&] { return Focus(target) == c.list; }),
        L"Shift+Tab moves back to the list");

  // Cancel comes first and OK second. The count afterwards must be lower by exactly one, so a
  // Cancel that deleted the entry would show.
  for (int answer : {IDCANCEL, IDOK}) {
    remote::Key(VK_DELETE);
    HWND box = remote::WaitForDialog(target, L"クモ丸");
    std::wstring question = box ? MessageText(box) : L"";
    // The entry's text stands between a fixed beginning and a fixed ending of 8 characters, which
    // is why the last 8 are compared. If no box came, the question is empty and the check fails.
    Check(question.rfind(L"リストから\r\n", 0) == 0 && question.find(last) != std::wstring::npos &&
              question.size() > 8 && question.substr(question.size() - 8) == L"を削除しますか？",
          L"Delete in the list asks about the selected entry",
          L"\"" + question + L"\", focus " + remote::ClassOf(Focus(target)) + L", selected " +
              Number(Selected(c.list)));
    if (box) {
      Press(box, answer);
      Gone(box);
    }
  }
  Check(
      remote::WaitUntil([&] { return Count(c.list) == count - 1; }) && Item(c.list, 0) == L"りんご",
      L"Cancel keeps the entry, OK deletes it", L"count " + Number(Count(c.list)));
  CheckText(remote::Text(c.positionLabel), L" 1 / 1", L"lblindex after deleting");

  // Undo and Redo are the list's own keys: the entry comes back in its place, selected.
  Check(Focus(target) == c.list, L"the list has the focus after deleting");
  remote::Chord(VK_CONTROL, 'Z');
  // The count, the text and the selection are compared together, because an entry put back in
  // another place would have the right count too.
  Check(remote::WaitUntil([&] { return Count(c.list) == count; }) &&
            Item(c.list, count - 1) == last && Selected(c.list) == count - 1,
        L"Ctrl+Z in the list brings the deleted entry back in its place",
        L"count " + Number(Count(c.list)) + L", selected " + Number(Selected(c.list)));
  CheckText(remote::Text(c.positionLabel), L" " + Number(count) + L" / " + Number(count),
            L"lblindex after Ctrl+Z");
  remote::Chord(VK_CONTROL, 'Y');
  // Leaves りんご as the single entry, which is what CheckBookmark adds its URL to.
  Check(remote::WaitUntil([&] { return Count(c.list) == count - 1; }) &&
            Item(c.list, 0) == L"りんご" && Selected(c.list) == 0,
        L"Ctrl+Y deletes it again", L"count " + Number(Count(c.list)));
  CheckText(remote::Text(c.positionLabel), L" 1 / 1", L"lblindex after Ctrl+Y");
  Check(remote::WaitForDialog(target, L"", 300) == nullptr, L"Undo and Redo ask nothing");
}

// With the bookmark feature on, Enter in the list hands the selected URL to the
// browser; the prefix's browser is a script that writes down the arguments it got.
void CheckBookmark(const Target& target, const Controls& c, const std::wstring& scratch) {
  std::filesystem::path log = std::filesystem::path(scratch) / L"browser.log";
  // The log must be gone first: a line from an earlier run could otherwise pass for the browser's
  // answer.
  std::filesystem::remove(log);
  // Characters a shell would act on, to show that none is in between.
  const std::string url = "https://example.org/kumo?a=1&b=$(x);c";
  Click(target, MenuItem::menubookmark);
  Check(remote::WaitUntil([&] { return Checked(target, MenuItem::menubookmark); }),
        L"ブックマーク機能 is checked");
  if (!Check(AddEntry(target, std::wstring(url.begin(), url.end())), L"a URL is added")) {
    return;
  }
  SelectLastInList(target, c);
  CheckText(Item(c.list, Selected(c.list)), std::wstring(url.begin(), url.end()),
            L"the URL is selected");
  remote::Key(VK_RETURN);
  // Starting the browser goes through other processes, hence the long limit of 15 seconds. The
  // whole content is compared, so an incomplete line does not end the wait.
  remote::WaitUntil([&] { return ReadBytes(log) == url + "\n"; }, 15000);
  // Read again after the wait, so a failure shows what did arrive.
  std::string got = ReadBytes(log);
  Check(got == url + "\n", L"Enter with the bookmark feature on opens the URL, one argument alone",
        L"the browser got \"" + std::wstring(got.begin(), got.end()) + L"\"");
  Check(remote::WaitForDialog(target, L"クモ丸", 500) == nullptr, L"and tells of no failure");

  // A click in the comment box opens the comment: the first click gives it the
  // focus (its comment is no link yet), the second one opens what was typed.
  const std::string comment = "https://example.org/comment";
  remote::ClickAt(Center(c.comment));
  remote::WaitUntil([&] { return Focus(target) == c.comment; });
  remote::Type(std::wstring(comment.begin(), comment.end()));
  remote::WaitUntil([&] { return remote::Text(c.comment).size() == comment.size(); }, 1000);
  // Removed once the typing is done, so that what is found afterwards comes from the click that
  // follows.
  std::filesystem::remove(log);
  remote::ClickAt(Center(c.comment));
  remote::WaitUntil([&] { return ReadBytes(log) == comment + "\n"; }, 15000);
  got = ReadBytes(log);
  Check(got == comment + "\n", L"a click in the comment box opens the comment as a link",
        L"the browser got \"" + std::wstring(got.begin(), got.end()) + L"\"");
  Check(remote::WaitForDialog(target, L"クモ丸", 500) == nullptr, L"and tells of no failure");
  // Turned off again because later groups press keys in the list and click the comment box, which
  // would open links while it is on.
  Click(target, MenuItem::menubookmark);
  Check(remote::WaitUntil([&] { return !Checked(target, MenuItem::menubookmark); }),
        L"again: ブックマーク機能 is unchecked");
}

// The quick pick: the global hotkey pressed while this program's own window
// has the focus, two words typed (one of the entry, one of its comment),
// Enter; the entry is on the clipboard and the focus is back. Ends with the
// comment copied, which the script reads back through the X clipboard.
void CheckQuickPick(const Target& target, const Controls& c, const std::wstring& programFolder) {
  // An edit box of its own, so that a paste into it shows.
  HWND own = remote::ShowOwnEditBox();
  auto focusOwn = [&] { return remote::FocusOwn(own); };
  // The quick pick is recognised by the window class of the foreground window. It must be in
  // front, not merely visible, as the keys typed next go there.
  auto quickPickUp = [&] {
    return remote::WaitUntil([] {
      HWND front = GetForegroundWindow();
      return front != nullptr && remote::ClassOf(front) == L"kumomaruquickpick";
    });
  };
  // The edit box belongs to this thread, so its messages must be pumped while waiting; otherwise
  // its activation would not be handled here.
  auto ownAgain = [&] {
    return remote::WaitUntil(
        [&] {
          remote::PumpMessages();
          return GetForegroundWindow() == own;
        },
        2000);
  };
  Check(focusOwn(), L"quick pick: this program's window has the focus");
  // A known text first, so that the entry copied later cannot have been there before.
  remote::SetClipboard(L"before");
  remote::Chord({VK_CONTROL, VK_MENU}, 'K');
  Check(quickPickUp(), L"quick pick: Ctrl+Alt+K from another program brings it up",
        L"the foreground is " + remote::ClassOf(GetForegroundWindow()));
  remote::Type(L"exa メモ");
  remote::Key(VK_RETURN);
  remote::WaitUntil([] { return remote::ClipboardText() == L"http://example.com/"; });
  CheckText(remote::ClipboardText(), L"http://example.com/",
            L"quick pick: Enter puts the entry on the clipboard (CF_UNICODETEXT)");
  Check(ownAgain(), L"quick pick: the focus is back in the other program",
        L"the foreground is " + remote::ClassOf(GetForegroundWindow()));
  Check(Selected(c.list) == 1, L"quick pick: the main window selects the entry picked");

  Activate(target);
  remote::Chord(VK_CONTROL, 'F');
  Check(quickPickUp(), L"quick pick: Ctrl+F in the main window brings it up");
  remote::Type(L"りん");
  remote::Key(VK_ESCAPE);
  Check(remote::WaitUntil([&] { return GetForegroundWindow() == target.main; }),
        L"quick pick: Escape gives the focus back to the main window");
  // The clipboard still holds the URL from the first pick, so りんご here would mean that Escape had
  // copied the filtered entry.
  CheckText(remote::ClipboardText(), L"http://example.com/", L"quick pick: Escape copies nothing");

  // The paste option: Ctrl+V follows the copy, into the window given the focus.
  focusOwn();
  remote::Chord({VK_CONTROL, VK_MENU}, 'K');
  quickPickUp();
  // The check box is control 103 of the quick pick, which must be in front at this point for the
  // search to start in the right window.
  HWND paste = remote::Descendant(GetForegroundWindow(), L"Button", 103);
  if (Check(paste != nullptr, L"quick pick: it has the paste option's check box")) {
    remote::ClickAt(Center(paste));
    Check(remote::WaitUntil([&] { return SendMessageW(paste, BM_GETCHECK, 0, 0) == BST_CHECKED; }),
          L"quick pick: a click checks the paste option");
    std::filesystem::path settings =
        std::filesystem::path(programFolder) / L"KUMOMARU-quickpick.ini";
    CheckText(std::filesystem::exists(settings) ? L"written" : L"missing", L"written",
              L"quick pick: the option is saved beside the program");
  }
  remote::Type(L"りん");
  remote::Key(VK_RETURN);
  ownAgain();
  // The paste arrives as input to this thread's own window, so messages are pumped until the edit
  // box has taken it in. An unpumped wait would never see the text.
  remote::WaitUntil(
      [&] {
        remote::PumpMessages();
        return remote::Text(own) == L"りんご";
      },
      3000);
  CheckText(remote::Text(own), L"りんご", L"quick pick: with the option on, the entry is pasted");
  // Emptied so that the pasted text does not stay in the box for the steps that follow.
  SetWindowTextW(own, L"");

  focusOwn();
  remote::Chord({VK_CONTROL, VK_MENU}, 'K');
  quickPickUp();
  // The handle found earlier is used again, which relies on the quick pick keeping its window from
  // one use to the next.
  if (paste != nullptr) {
    remote::ClickAt(Center(paste));  // the option off again
  }
  // These words stand in the second entry's comment only, not in the text of either entry.
  remote::Type(L"二行目");
  remote::Chord(VK_SHIFT, VK_RETURN);
  remote::WaitUntil([] { return remote::ClipboardText() == L"メモ一\r\n二行目"; });
  CheckText(remote::ClipboardText(), L"メモ一\r\n二行目",
            L"quick pick: Shift+Enter puts the entry's comment on the clipboard");
  Check(ownAgain(), L"quick pick: and gives the focus back");
  DestroyWindow(own);
  remote::PumpMessages();
}

// The input method's rules in the quick pick. No Japanese input method runs
// in the prefix, so the probe's Compose plays one through the real imm32 on
// the filter box's own input context, inside the program: imm32 and Wine's
// input method then send the box the WM_IME_* messages with the strings that
// ImmGetCompositionString reads, and Wine's edit box shows the composition as
// it would a real one's. Hand-made WM_IME_* messages would carry no string
// and bypass the box's own handling. Leaves the clipboard as it found it.
void CheckQuickPickInputMethod(const Target& target) {
  HWND own = remote::ShowOwnEditBox();
  remote::FocusOwn(own);
  // The text the clipboard must still hold at the end, whatever the groups before left there.
  std::wstring clipboard = remote::ClipboardText();
  remote::Chord({VK_CONTROL, VK_MENU}, 'K');
  HWND quick = nullptr;
  remote::WaitUntil([&] {
    quick = GetForegroundWindow();
    return quick != nullptr && remote::ClassOf(quick) == L"kumomaruquickpick";
  });
  HWND list = remote::Descendant(quick, L"ListBox", 102);
  if (!Check(list != nullptr, L"quick pick (input method): the hotkey brings it up")) {
    DestroyWindow(own);
    return;
  }
  // Counts the rows of the quick pick's list, control 102. Filtering shows as a change of this
  // number.
  auto rows = [&] { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); };
  // Waits for the list to hold want rows; a wait that must not end takes its full time.
  auto rowsBecome = [&](int want) {
    return remote::WaitUntil([&] { return rows() == want; }, 800);
  };
  // True only when the probe ran and its function returned 1. The variable starts at 0, so a call
  // that never got going counts as a failure.
  auto compose = [&](const std::wstring& command) {
    DWORD done = 0;
    return RunProbe(target, "Compose", command, &done) && done == 1;
  };
  // The unfiltered list must show the two entries that CheckAddAndCopy made; the numbers 2, 1 and
  // 0 below rest on that.
  Check(rowsBecome(2), L"quick pick (input method): both entries listed",
        Number(rows()) + L" rows");
  // zz matches neither entry, so filtering by it would empty the list. The wait for 0 rows has to
  // run out, which makes this step take its 800 ms.
  Check(compose(L"compose:zz") && compose(L"cancel") && !rowsBecome(0) && rows() == 2,
        L"quick pick (input method): a cancelled composition does not filter",
        Number(rows()) + L" rows, the box holds \"" +
            remote::Text(remote::Descendant(quick, L"Edit", 101)) + L"\"");
  Check(compose(L"compose:り") && compose(L"compose:りん"),
        L"quick pick (input method): imm32 takes a composition in the filter box");
  // りん matches one entry, so a filter that took in the unfinished composition would bring the list
  // down to 1 row.
  Check(!rowsBecome(1) && rows() == 2,
        L"quick pick (input method): what is being composed does not filter",
        Number(rows()) + L" rows");
  // A real input method takes this Enter itself; Wine's takes no keys, so
  // it reaches the box, and the quick pick must leave it to the box.
  remote::Key(VK_RETURN);
  // A fixed pause, because the right outcome is that nothing happens and there is no change to
  // wait for.
  Sleep(300);
  Check(GetForegroundWindow() == quick && IsWindowVisible(quick),
        L"quick pick (input method): Enter during the composition leaves it open",
        L"the foreground is " + remote::ClassOf(GetForegroundWindow()));
  CheckText(remote::ClipboardText(), clipboard,
            L"quick pick (input method): Enter during the composition copies nothing");
  // What the input method does with that Enter: the composition becomes the result.
  Check(compose(L"commit"), L"quick pick (input method): imm32 commits the composition");
  // The same two characters that left 2 rows while being composed must now leave 1.
  Check(rowsBecome(1), L"quick pick (input method): the committed text filters",
        Number(rows()) + L" rows");
  remote::Key(VK_ESCAPE);
  // The quick pick must be hidden and the focus back in this program's edit box; messages are
  // pumped so that the box can be activated.
  Check(remote::WaitUntil([&] {
          remote::PumpMessages();
          return !IsWindowVisible(quick) && GetForegroundWindow() == own;
        }),
        L"quick pick (input method): after the commit, Escape is the quick pick's again");
  CheckText(remote::ClipboardText(), clipboard, L"quick pick (input method): nothing was copied");
  DestroyWindow(own);
  remote::PumpMessages();
}

// The screen point at the middle of toolbar button i (0-based).
POINT ButtonCenter(const Target& target, const Controls& c, int i) {
  // The rectangle is written by the program, so it has to lie in the program's memory and is
  // copied over from there. The result is in screen coordinates, as ClickAt needs.
  remote::Block block(target, sizeof(RECT));
  RECT rect = {};
  SendMessageW(c.toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), block.address());
  block.Read(&rect, sizeof(rect));
  MapWindowPoints(c.toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// What a click on each button did, told apart: the box it showed (and closed
// unanswered), the list file it wrote (the one Open read last), the
// clipboard, the list emptied.
void CheckToolbarClicks(const Target& target, const Controls& c, const std::wstring& scratch) {
  std::filesystem::path file = std::filesystem::path(scratch) / L"リスト.kum";
  // The last entry is selected first, because the modify, delete and copy cases quote it.
  SelectLastInList(target, c);
  std::wstring selected = Item(c.list, Selected(c.list));
  const std::wstring kAdd = L"追加する文字列を入力して下さい。";
  const std::wstring kSearch = L"検索する文字列を入力して下さい。";
  const std::wstring kModify =
      L"文字列を入力して下さい。\r\n\r\n現在の文字列 \r\n\"" + selected + L"\"";
  const std::wstring kDelete = L"リストから\r\n\"" + selected + L"\"を削除しますか？";
  // The comment the script reads back through the X clipboard is copied last.
  const std::wstring kComment = L"メモ一\r\n二行目";
  struct Case {
    Command command;
    std::wstring want;
    bool fromComment = false;  // the comment box has the focus
  };
  // New last: it empties the list.
  const Case cases[] = {
      {Command::OpenList, L"a file dialog"},
      {Command::Save, L"the file written"},
      {Command::AskAddEntry, kAdd},
      {Command::EditEntry, kModify},
      {Command::RequestDelete, kDelete},
      {Command::CopyText, L"clipboard " + selected},
      {Command::CopyText, L"clipboard " + kComment, true},
      {Command::SearchList, kSearch},
      {Command::ClearList, L"the list emptied"},
  };
  for (const Case& k : cases) {
    // Finds the first button with the command, so that the cases need not know the toolbar's
    // order. Names count buttons from 1, so i = 5 is reported as button 6.
    int i = 0;
    while (i < static_cast<int>(std::size(kToolbarButtons)) &&
           kToolbarButtons[i].command != k.command) {
      ++i;
    }
    std::wstring name = L"a click on toolbar button " + Number(i + 1);
    Activate(target);
    if (k.fromComment) {
      // A focusing click selects the whole comment; what is typed replaces it.
      remote::ClickAt(Center(c.comment));
      remote::WaitUntil([&] { return Focus(target) == c.comment; });
      remote::Type(L"メモ一");
      remote::Key(VK_RETURN);
      remote::Type(L"二行目");
      remote::WaitUntil([&] { return remote::Text(c.comment) == kComment; }, 1000);
    }
    // Save is recognised by a change in the file's bytes, so the list must differ from the file by
    // now. It does: since that file was last written, CheckListKeys has deleted an entry and
    // CheckBookmark has added one.
    std::string before = ReadBytes(file);
    if (k.command == Command::CopyText) {
      // The text to be copied might already be on the clipboard, and then no change could be seen;
      // a marker prevents that.
      remote::SetClipboard(L"before");
    }
    std::wstring clipboard = remote::ClipboardText();
    int count = Count(c.list);
    remote::ClickAt(ButtonCenter(target, c, i));
    std::wstring got;
    // Looks for one effect after another and stops at the first it finds. Dialogs come first,
    // since an open one would block the next case. If nothing happens in five seconds, got stays
    // empty and the check fails.
    remote::WaitUntil(
        [&] {
          for (HWND d : remote::Dialogs(target)) {
            if (remote::Text(d) != L"クモ丸") {
              got = L"a file dialog";
              Press(d, IDCANCEL);
            } else if (HWND prompt = GetDlgItem(d, 202); prompt && GetDlgItem(d, 203)) {
              // Controls 202 and 203 together mean the input box, whose prompt is read from 202.
              // Any other box titled クモ丸 is read as a message box.
              got = remote::Text(prompt);
              Press(d, IDCANCEL);
            } else {
              got = MessageText(d);
              // Boxes are always cancelled, so the entry and the list stay as they are for the
              // cases that follow.
              Press(d, IDCANCEL);
            }
            Gone(d);
            return true;
          }
          if (ReadBytes(file) != before) {
            got = L"the file written";
          } else if (remote::ClipboardText() != clipboard) {
            got = L"clipboard " + remote::ClipboardText();
          } else if (Count(c.list) == 0 && count != 0) {
            // A list that was empty before the click does not count as emptied by it.
            got = L"the list emptied";
          }
          return !got.empty();
        },
        5000);
    CheckText(got, k.want, name);
  }
}

void CheckExit(Target& target) {
  // The files kept so far, so that one more can be told from those already there. The entry added
  // next makes the list a changed one.
  int kept = KeptCount(L"unsaved");
  Check(AddEntry(target, L"終わりに"), L"an entry is added before Exit");
  Activate(target);
  remote::Chord(VK_CONTROL, 'X');
  Answer(target, L"Ctrl+X in the list", L"終了してよろしいですか？", L"OK|キャンセル", IDOK);
  Check(remote::WaitForExit(target, 3000), L"OK ends the program");
  Check(KeptCount(L"unsaved") == kept + 1, L"Exit keeps the changed list in the unsaved folder",
        Number(KeptCount(L"unsaved")) + L" kept");
}

// The session ending asks nothing and keeps a changed list; a list with no
// change since it started is not kept.
void CheckSessionEnd(const std::wstring& exe) {
  // Starts its own copy of the program, as CheckExit has ended the first one. The list is empty
  // until the entry below is added.
  Target target;
  if (!Check(remote::Launch(target, exe, L"frmkumomaru"), L"the program starts for the session")) {
    return;
  }
  int kept = KeptCount(L"unsaved");
  Check(AddEntry(target, L"セッション"), L"an entry is added before the session ends");
  // If the message times out, the answer stays 0 and the check for TRUE fails.
  DWORD_PTR answer = 0;
  // The message is sent by the test itself, so the real session goes on. The time limit keeps a
  // hanging program from blocking the run.
  SendMessageTimeoutW(target.main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                      &answer);
  Check(answer == TRUE, L"WM_QUERYENDSESSION lets the session end");
  // TRUE says that the session really ends now, after the question above was answered.
  SendMessageTimeoutW(target.main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                      &answer);
  // Exactly one more file is wanted: keeping the list at both messages would give two.
  Check(KeptCount(L"unsaved") == kept + 1 && remote::Dialogs(target).empty(),
        L"the session's end keeps the changed list once, without a question",
        Number(KeptCount(L"unsaved") - kept) + L" kept");
  remote::Kill(target);
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the function returns. An existing file is replaced.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Two entries in code page 932: りんご with the comment メモ, and two.
constexpr char kSmallList[] =
    "\"\x82\xe8\x82\xf1\x82\xb2\",\"\x83\x81\x83\x82\",1\r\n\"two\",\"\",2\r\n";

// A list file dropped onto the window opens as Open opens it: of several the
// first; a folder is refused with Open's message and the list stays.
void CheckDrop(const Target& target, const Controls& c, const std::wstring& scratch) {
  std::filesystem::path first = std::filesystem::path(scratch) / L"落とす 1.kum";
  std::filesystem::path second = std::filesystem::path(scratch) / L"second.kum";
  // ドロップ and two: no list the window held before begins so.
  WriteBytes(first, "\"\x83\x68\x83\x8d\x83\x62\x83\x76\",\"\",1\r\n\"two\",\"\",2\r\n");
  WriteBytes(second, "\"other\",\"\",1\r\n");
  // The two paths travel in one argument, parted by a bar, which cannot occur in a Windows file
  // name. The second file holds a single entry, so opening it by mistake would show as a count of
  // 1.
  Check(RunProbe(target, "DropFiles", first.wstring() + L"|" + second.wstring()) &&
            remote::WaitUntil([&] { return Count(c.list) == 2 && Item(c.list, 0) == L"ドロップ"; }),
        L"a dropped list file opens, the first of two",
        L"count " + Number(Count(c.list)) + L", first \"" + Item(c.list, 0) + L"\"");
  Check(RunProbe(target, "DropFiles", scratch), L"a folder is dropped");
  HWND box = remote::WaitForDialog(target, L"クモ丸");
  // Only the beginning and the end of the message are compared, so what stands between them is
  // left open.
  Check(box != nullptr && MessageText(box).starts_with(L"ファイルを読み込めませんでした。") &&
            MessageText(box).ends_with(L"ファイルではありません。"),
        L"a dropped folder is refused as Open refuses it", box ? MessageText(box) : L"no box");
  if (box) {
    Press(box, IDOK);
    Gone(box);
  }
  Check(Count(c.list) == 2 && Item(c.list, 0) == L"ドロップ", L"and the list stays");
}

// kumomaru.exe FILE opens the list, its name in force for 上書き保存; --help,
// --version and an unknown option answer in a box and end with their status.
void CheckCommandLine(const std::wstring& exe, const std::wstring& scratch) {
  std::filesystem::path file = std::filesystem::path(scratch) / L"リスト 1.kum";
  WriteBytes(file, kSmallList);
  // The saved bytes are the same as before, so the time of writing is what shows the save. Setting
  // it back an hour makes the change visible even where file times are coarse.
  auto written = std::filesystem::last_write_time(file) - std::chrono::hours(1);
  std::filesystem::last_write_time(file, written);
  Target target;
  // The file name contains a space, so it is quoted to reach the program as one argument.
  if (Check(remote::Launch(target, exe, L"frmkumomaru", L"\"" + file.wstring() + L"\""),
            L"kumomaru.exe \"…\\リスト 1.kum\" starts")) {
    Controls c = Find(target.main);
    Check(remote::WaitUntil([&] { return Count(c.list) == 2 && Item(c.list, 0) == L"りんご"; }),
          L"and opens that list", L"count " + Number(Count(c.list)));
    Activate(target);
    remote::Chord(VK_CONTROL, 'S');
    // Compared with the time set above: any other value means the file was written again. No
    // dialog may be open by then.
    Check(remote::WaitUntil([&] { return std::filesystem::last_write_time(file) != written; }) &&
              remote::Dialogs(target).empty(),
          L"上書き保存 writes back to it without a dialog");
    Check(ReadBytes(file) == kSmallList, L"the same bytes", Number(ReadBytes(file).size()));
    PostMessageW(target.main, WM_SYSCOMMAND, SC_CLOSE, 0);
    remote::WaitForExit(target, 3000);
  }
  remote::Kill(target);

  struct Case {
    std::wstring arguments;
    std::wstring text;  // the box's text begins with it
    DWORD status;
  };
  // Here the first window waited for is a dialog, so #32770, the system's dialog class, is given
  // to Launch and box.main is the message box itself.
  for (const Case& k : {Case{L"--version", L"クモ丸 (Kumomaru) 2.0", 0},
                        Case{L"--help", L"Usage: kumomaru [FILE]", 0},
                        Case{L"--nonsense x.kum", L"kumomaru: unknown option: --nonsense", 2}}) {
    Target box;
    if (Check(remote::Launch(box, exe, L"#32770", k.arguments),
              L"kumomaru.exe " + k.arguments + L" shows a box")) {
      Check(MessageText(box.main).starts_with(k.text), L"its text begins \"" + k.text + L"\"",
            MessageText(box.main));
      Press(box.main, IDOK);
      // Starts at a value that none of the cases expects, so a status that was never read cannot
      // match.
      DWORD status = 99;
      // The program must have ended before its status is asked for; a running process would report
      // STILL_ACTIVE.
      Check(remote::WaitForExit(box, 3000) && GetExitCodeProcess(box.process.hProcess, &status) &&
                status == k.status,
            L"OK ends it with status " + Number(k.status), Number(status));
    }
    remote::Kill(box);
  }
}

void CheckCloseBox(const std::wstring& exe) {
  Target target;
  if (!Check(remote::Launch(target, exe, L"frmkumomaru"), L"the program starts again")) {
    return;
  }
  // Nothing is done to the list in this run, so the number of kept files must be the same
  // afterwards.
  int kept = KeptCount(L"unsaved");
  // The same message the close box of the window frame produces. It is posted, so the test does
  // not wait inside the program's closing.
  PostMessageW(target.main, WM_SYSCOMMAND, SC_CLOSE, 0);
  Check(remote::WaitForExit(target, 3000) && remote::Dialogs(target).empty(),
        L"the close box ends the program without asking");
  Check(KeptCount(L"unsaved") == kept, L"and keeps nothing of a list that did not change");
  remote::Kill(target);
}

}  // namespace

// Sets up the scratch folders, runs the groups on one running program and then starts fresh copies
// for the last three. The groups share the list, the selection and the clipboard, and several rely
// on what an earlier one left, so their order matters. Returns 2 for missing arguments, 1 for
// failed checks and 0 otherwise.
int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    Print(L"usage: kumomaru_gui_test PATH\\kumomaru.exe SCRATCH-FOLDER");
    return 2;
  }
  std::wstring exe = argv[1];
  std::wstring scratch = argv[2];
  std::wstring programFolder = exe.substr(0, exe.find_last_of(L"\\/"));
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring selfPath = self;
  // The probe DLL is expected beside the test program, not beside the program under test.
  probeDll = selfPath.substr(0, selfPath.find_last_of(L"\\/")) + L"\\kumomaru_probe.dll";
  probeOut = scratch + L"\\menu.txt";
  // Options saved by an earlier run would change the window's layout and the check marks, so the
  // program starts without its settings file.
  std::filesystem::remove(std::filesystem::path(programFolder) / L"KUMOMARU.ini");
  localAppData = std::filesystem::path(scratch) / L"local";
  // Lists kept by an earlier run are removed before the program starts. The path is inside the
  // scratch folder, so the user's own lists are not touched.
  std::filesystem::remove_all(localAppData);
  std::filesystem::create_directories(localAppData);
  // Has to come before the first launch, as a new process takes over its parent's environment when
  // it is created.
  SetEnvironmentVariableW(L"LOCALAPPDATA", localAppData.c_str());

  Target target;
  if (Check(remote::Launch(target, exe, L"frmkumomaru"), L"the window frmkumomaru appears")) {
    // The handles are looked up once and stay in use for as long as this copy of the program runs.
    Controls controls = Find(target.main);
    // The first groups describe the untouched program: its place, its empty list, its unchecked
    // menu. They must come before the ones that change anything.
    CheckWindow(target);
    CheckControls(target, controls);
    CheckMenus(target);
    CheckLabelsGlyphs(target, controls);
    CheckToolbar(target, controls);
    CheckAddAndCopy(target, controls);
    CheckComment(target, controls);
    // Needs the two entries and the comment made just above, so it and the input method group run
    // before CheckListKeys deletes an entry.
    CheckQuickPick(target, controls, programFolder);
    CheckQuickPickInputMethod(target);
    CheckVersion(target);
    CheckOptions(target, controls, programFolder);
    CheckMenuMarks(target);
    CheckDpiChange(target, controls);
    CheckFiles(target, controls, scratch);
    CheckListKeys(target, controls);
    CheckBookmark(target, controls, scratch);
    // Ends by emptying the list, so it runs after the groups that need the entries; CheckDrop then
    // loads a list of its own.
    CheckToolbarClicks(target, controls, scratch);
    CheckDrop(target, controls, scratch);
    // Ends the program, so nothing that uses target or controls can follow it.
    CheckExit(target);
  }
  // Called even when the launch failed or the program has already ended, so no copy is left
  // running while the next ones start.
  remote::Kill(target);
  CheckCloseBox(exe);
  CheckSessionEnd(exe);
  CheckCommandLine(exe, scratch);
  Print(L"win32 gui test: " + std::to_wstring(passed) + L" passed, " + std::to_wstring(failed) +
        L" failed");
  return failed == 0 ? 0 : 1;
}
