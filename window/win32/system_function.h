// A function of a DLL of Windows' own, loaded from the system folder at its
// first use. The file dialogs' DLL and the shell's are needed late or never,
// and each one loaded at start-up delays the window (the file dialogs' alone
// by some 5% under Wine).
#pragma once

#include <windows.h>

#include <string>

namespace kumo::win32 {

template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  std::wstring path(MAX_PATH, L'\0');
  UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return nullptr;
  }
  path.resize(length);
  HMODULE module = LoadLibraryW((path + L"\\" + dll).c_str());
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace kumo::win32
