// Start-up under Wine: kumomaru.exe against a bare window with the same
// controls, from the start of the process to its window on the screen; and
// the time the realistic sample list of 32,767 records (bench/sample_list.h,
// about 20 MB) takes to open into the drop-down list, against one
// MultiByteToWideChar of the whole file.
//   startup_bench PATH\kumomaru.exe PATH\bare_window.exe SCRATCH-FOLDER [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/sample_list.h"
#include "files/list_file.h"
#include "tests/win32/remote.h"

namespace {

using remote::NowMs;

// Milliseconds from CreateProcess to the window shown; the program is closed again.
double StartOnce(const std::wstring& exe, const wchar_t* windowClass) {
  remote::Target target;
  double start = NowMs();
  if (!remote::Launch(target, exe, windowClass)) {
    remote::Kill(target);
    return -1;
  }
  double shown = NowMs();
  PostMessageW(target.main, WM_CLOSE, 0, 0);
  remote::WaitForExit(target, 5000);
  remote::Kill(target);
  return shown - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    fputs("usage: startup_bench KUMOMARU.EXE BARE_WINDOW.EXE SCRATCH-FOLDER [RUNS]\n", stderr);
    return 2;
  }
  std::wstring exe = argv[1], bare = argv[2], scratch = argv[3];
  int runs = argc > 4 ? _wtoi(argv[4]) : 15;

  StartOnce(exe, L"frmkumomaru");  // the first start fills the caches for both
  std::vector<double> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(StartOnce(exe, L"frmkumomaru"));
    theirs.push_back(StartOnce(bare, L"bare_window"));
  }
  double a = Median(ours), b = Median(theirs);
  printf(
      "start-up to the window shown, median of %d: kumomaru.exe %.1f ms, bare window %.1f ms, "
      "ratio %.2f (goal <= 1.20)\n",
      runs, a, b, b > 0 ? a / b : 0);

  // 32,767 entries, the most a position can count, of the realistic list:
  // first into a combo box of this process, as the front end fills it, then
  // opened through the real dialog.
  const int entries = 32767;
  kumo::Document sample = kumo::bench::SampleList(entries);
  std::string sampleBytes = kumo::Joined(kumo::EncodeList(sample.items, sample.komento));
  double decode = 0;
  {
    std::wstring wide(sampleBytes.size(), L'\0');
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      double start = NowMs();
      MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sampleBytes.data(),
                          static_cast<int>(sampleBytes.size()), wide.data(),
                          static_cast<int>(wide.size()));
      times.push_back(NowMs() - start);
    }
    decode = Median(times);
    printf("one MultiByteToWideChar of the sample list's %.1f MB: %.1f ms\n",
           static_cast<double>(sampleBytes.size()) / 1e6, decode);
  }
  {
    HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_POPUP | CBS_DROPDOWNLIST | WS_VSCROLL, 0,
                                 0, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    double start = NowMs();
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    std::size_t chars = 0;
    for (const std::u16string& item : sample.items) {
      chars += item.size() + 1;
    }
    SendMessageW(combo, CB_INITSTORAGE, entries, chars * sizeof(wchar_t));
    for (const std::u16string& item : sample.items) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    printf("put its %d entries into a combo box of its own: %.1f ms\n", entries, NowMs() - start);
    DestroyWindow(combo);
  }
  remote::Target target;
  if (!remote::Launch(target, exe, L"frmkumomaru")) {
    fputs("kumomaru.exe did not start\n", stderr);
    return 1;
  }
  HWND list = remote::Children(target.main, L"ComboBox").front();
  bool ok = true;
  // One entry first: what the dialog itself costs.
  for (int count : {1, entries}) {
    std::wstring file = scratch + L"\\list" + std::to_wstring(count) + L".kum";
    {
      std::ofstream out(file.c_str(), std::ios::binary);
      if (count == entries) {
        out << sampleBytes;
      } else {
        out << "\"entry 1\",\"\",1\r\n";
      }
    }
    SetForegroundWindow(target.main);
    Sleep(200);
    remote::Chord(VK_CONTROL, 'O');
    HWND dialog = remote::WaitForDialog(target);
    HWND name = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && !name;
         child = GetWindow(child, GW_HWNDNEXT)) {
      name = remote::Descendant(child, L"Edit", 1148);
    }
    double opened = -1;
    double closed = -1;  // Wine's own part: the dialog taking its leave
    if (name) {
      SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
      double start = NowMs();
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      if (remote::WaitUntil([&] { return !IsWindow(dialog); }, 60000)) {
        closed = NowMs() - start;
      }
      if (remote::WaitUntil([&] { return SendMessageW(list, CB_GETCOUNT, 0, 0) == count; },
                            60000)) {
        opened = NowMs() - start;
      }
    }
    printf(
        "open a list of %d entries from the dialog's OK to the drop-down list: %.1f ms, "
        "of which the dialog closing %.1f ms and the program %.1f ms%s\n",
        count, opened, closed, opened - closed, opened < 0 || closed < 0 ? " (FAILED)" : "");
    if (count == entries && decode > 0 && opened >= 0 && closed >= 0) {
      printf(
          "  the program's part over one MultiByteToWideChar of the file: %.2fx (goal <= 1.5x)\n",
          (opened - closed) / decode);
    }
    ok = ok && opened >= 0;
    Sleep(300);
  }
  remote::Kill(target);
  return ok ? 0 : 1;
}
