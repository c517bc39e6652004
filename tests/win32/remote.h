// Driving another process's windows from outside: finding them, reading
// their texts and places, typing and clicking as the user does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace remote {

// A started program and its main window.
struct Target {
  PROCESS_INFORMATION process = {};
  HWND main = nullptr;
};

// Starts exe in its folder, with the command line's arguments after its quoted
// name, and waits for its top-level window of class windowClass.
bool Launch(Target& target, const std::wstring& exe, const wchar_t* windowClass,
            const std::wstring& arguments = L"");
// True when the process ended within ms milliseconds.
bool WaitForExit(const Target& target, DWORD ms);
void Kill(Target& target);

// Milliseconds of a steady clock.
double NowMs();
// Dispatches the messages waiting for this thread's windows.
void PumpMessages();
// An edit box of this program's own, shown: the other program whose window
// has the focus before a hotkey, and that a paste goes into.
HWND ShowOwnEditBox();
// Brings a window of this program's own to the front, its messages pumped
// meanwhile; false when it is not in front within two seconds.
bool FocusOwn(HWND own);

// Writes text and a line end to standard output in UTF-8, at once.
void Print(const std::wstring& text);

// Polls until ready() or ms milliseconds have passed; returns ready()'s last answer.
bool WaitUntil(const std::function<bool()>& ready, DWORD ms = 3000);

std::wstring Text(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
// The children of parent of one window class, in z-order (creation order).
std::vector<HWND> Children(HWND parent, const wchar_t* windowClass);
// hwnd or a window inside it of the class and control id; nullptr when none.
HWND Descendant(HWND hwnd, const wchar_t* windowClass, int id);
// The visible dialog boxes (#32770) the target's thread shows.
std::vector<HWND> Dialogs(const Target& target);
// Waits for a dialog whose title is title (any when empty).
HWND WaitForDialog(const Target& target, const std::wstring& title = L"", DWORD ms = 5000);
// A control's rectangle in its parent's client coordinates.
RECT ClientRectIn(HWND control, HWND parent);
// The middle of a window, in screen coordinates.
POINT Center(HWND hwnd);
// The window that has the keyboard focus in the target's thread.
HWND Focus(const Target& target);
// Brings the target's main window to the front, waiting up to a second.
void Activate(const Target& target);

// Keyboard and mouse through the system's input queue, as the user types;
// each waits a moment after, unless settle is false (for timing).
void Key(WORD vk);
void Chord(WORD modifier, WORD vk);
// The modifiers pressed in order, vk pressed and released, the modifiers released.
void Chord(const std::vector<WORD>& modifiers, WORD vk, bool settle = true);
void Type(const std::wstring& text, bool settle = true);
void ClickAt(POINT screen);
void MoveTo(POINT screen);

// The clipboard's Unicode text; empty when it has none.
std::wstring ClipboardText();
void SetClipboard(const std::wstring& text);

// Memory in the target process, for control messages that carry a pointer.
struct Block {
  Block(const Target& target, size_t size);
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void Write(const void* data, size_t size);
  void Read(void* data, size_t size) const;
  LPARAM address() const { return reinterpret_cast<LPARAM>(remote); }

  HANDLE process;
  void* remote;
};

}  // namespace remote
