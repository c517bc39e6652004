// The input box: a prompt, an edit line that starts empty, OK and キャンセル.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kumo::win32 {

// Shows the box over owner, modal; returns the typed text, or empty on Cancel.
std::wstring ShowInputBox(HINSTANCE instance, HWND owner, HFONT font, std::wstring_view prompt);

}  // namespace kumo::win32
