#include <windows.h>

#include <string>
#include <vector>

#include "window/app.h"
#include "window/command_line.h"
#include "window/events.h"
#include "window/win32/frmkumomaru.h"
#include "window/win32/system_function.h"
#include "window/win32/win32_platform.h"

namespace {

// Whether anything follows the program's name on the command line, which
// Windows gives quoted or up to the first space or tab.
bool HasArguments(const wchar_t* line) {
  if (*line == L'"') {
    for (++line; *line && *line != L'"'; ++line) {
    }
    if (*line) {
      ++line;
    }
  } else {
    for (; *line && *line != L' ' && *line != L'\t'; ++line) {
    }
  }
  for (; *line == L' ' || *line == L'\t'; ++line) {
  }
  return *line != L'\0';
}

// The arguments after the program's name, split as Windows splits them. The
// shell's DLL is loaded only when there are any: a plain start is faster without it.
std::vector<kumo::fs::path> Arguments() {
  const wchar_t* line = GetCommandLineW();
  std::vector<kumo::fs::path> args;
  if (!HasArguments(line)) {
    return args;
  }
  using Split = LPWSTR*(WINAPI*)(LPCWSTR, int*);
  auto split = kumo::win32::SystemFunction<Split>(L"shell32.dll", "CommandLineToArgvW");
  int count = 0;
  LPWSTR* argv = split ? split(line, &count) : nullptr;
  if (argv == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    args.emplace_back(static_cast<const wchar_t*>(argv[i]));
  }
  LocalFree(argv);
  return args;
}

std::wstring FromUtf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // A GUI program has no console: the help, the version and a wrong command
  // line are shown in a message box before the window is made.
  kumo::CommandLine line = kumo::ParseCommandLine(Arguments());
  if (std::optional<kumo::CommandLineAnswer> answer = kumo::AnswerOf(line)) {
    MessageBoxW(nullptr, FromUtf8(answer->text).c_str(), L"クモ丸",
                MB_OK | (answer->error ? MB_ICONERROR : MB_ICONINFORMATION));
    return answer->status;
  }
  kumo::win32::Frmkumomaru window;
  if (!kumo::win32::CreateFrmkumomaru(window, instance)) {
    return 1;
  }
  kumo::win32::Win32Platform platform(window);
  kumo::App app(platform);
  window.app = &app;
  kumo::StartUpWith(app, line.listFile);
  SetTimer(window.hwnd, kumo::win32::kQuickPickStartTimer, USER_TIMER_MINIMUM, nullptr);
  return kumo::win32::RunMessageLoop(window);
}
