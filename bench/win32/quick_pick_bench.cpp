// The quick pick of the real kumomaru.exe under Wine, timed from outside as
// the user meets it: from the hotkey, pressed with SendInput while a window
// of this process has the focus, to the quick pick shown and painted; and
// from one more character typed into a narrowed filter to the narrowed list
// painted. With 32,767 entries of the sample list (bench/sample_list.h) and
// with 10, each run's median and slowest, as times and as ratios against the
// 10 entries. Targets at 32,767: 50 ms from the hotkey, 16 ms a character.
//   quick_pick_bench PATH\kumomaru.exe SCRATCH-FOLDER [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/sample_list.h"
#include "entries/entry_filter.h"
#include "files/list_file.h"
#include "tests/win32/remote.h"

namespace {

using remote::NowMs;

// A message to the program's thread and its answer: it comes only when that
// thread takes its sent messages again, that is after the handler it was in.
bool RoundTrip(HWND hwnd) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
}

BOOL CALLBACK AddChild(HWND child, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(child);
  return TRUE;
}

// Whether quick and every control in it have nothing left to paint.
bool NothingToPaint(HWND quick) {
  std::vector<HWND> windows = {quick};
  EnumChildWindows(quick, AddChild, reinterpret_cast<LPARAM>(&windows));
  return std::none_of(windows.begin(), windows.end(),
                      [](HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != 0; });
}

// Waits until the quick pick is on the screen, its filter box holds text
// and its list rows rows, and then until it is painted: once the program's
// thread has answered after that state (so whatever the handler that made it
// invalidated is in the update regions), no window of the quick pick may have
// an update region left; BeginPaint empties it, so one more answer after that
// says the paint that emptied it has returned. Milliseconds from start; -1
// when it did not come within two seconds.
double UntilPainted(HWND quick, HWND filter, HWND list, const std::wstring& text, int rows,
                    double start) {
  while (NowMs() - start < 2000) {
    if (IsWindowVisible(quick) && SendMessageW(list, LB_GETCOUNT, 0, 0) == rows &&
        remote::Text(filter) == text && RoundTrip(list) && NothingToPaint(quick) &&
        RoundTrip(list)) {
      return NowMs() - start;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
    }
    Sleep(0);
  }
  return -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Slowest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

struct Times {
  std::vector<double> open;  // the hotkey to the quick pick painted
  std::vector<double> key;   // one more character to the list painted
  double filter = 0;         // of which the core's filter, timed in this process
  bool ok = true;
};

// The filter typed before the timed character, and that character; at 32,767
// entries they leave some 800 and some 80 rows.
const std::wstring kNarrowed = L"github no.1";
const std::wstring kMore = L"2";

Times Measure(const std::wstring& exe, const std::wstring& scratch, int entries, int runs) {
  Times times;
  kumo::Document sample = kumo::bench::SampleList(entries);
  std::wstring file = scratch + L"\\quick" + std::to_wstring(entries) + L".kum";
  {
    std::ofstream out(file.c_str(), std::ios::binary);
    out << kumo::Joined(kumo::EncodeList(sample.items, sample.komento));
  }
  // The rows the core's own filter gives, which the quick pick must show.
  kumo::EntryFilter filter;
  auto rowsOf = [&](const std::wstring& text) {
    kumo::ResetFilter(filter);
    return static_cast<int>(
        kumo::ApplyFilter(
            filter, sample,
            std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()))
            .size());
  };
  int narrowedRows = rowsOf(kNarrowed);
  int moreRows = rowsOf(kNarrowed + kMore);
  // The same code the program runs for that character: where its time goes.
  std::vector<double> filterTimes;
  for (int i = 0; i < 9; ++i) {
    rowsOf(kNarrowed);
    std::wstring more = kNarrowed + kMore;
    double start = NowMs();
    kumo::ApplyFilter(
        filter, sample,
        std::u16string_view(reinterpret_cast<const char16_t*>(more.data()), more.size()));
    filterTimes.push_back(NowMs() - start);
  }
  times.filter = Median(filterTimes);

  remote::Target target;
  if (!remote::Launch(target, exe, L"frmkumomaru", L"\"" + file + L"\"")) {
    fputs("kumomaru.exe did not start\n", stderr);
    times.ok = false;
    return times;
  }
  HWND combo = remote::Children(target.main, L"ComboBox").front();
  if (!remote::WaitUntil([&] { return SendMessageW(combo, CB_GETCOUNT, 0, 0) == entries; },
                         60000)) {
    fputs("the list did not open\n", stderr);
    times.ok = false;
  }
  HWND own = remote::ShowOwnEditBox();
  // The first opening fills the caches: it is no run's.
  for (int run = -1; run < runs && times.ok; ++run) {
    remote::FocusOwn(own);
    Sleep(100);
    double start = NowMs();
    remote::Chord({VK_CONTROL, VK_MENU}, 'K', false);
    HWND quick = nullptr;
    while (quick == nullptr && NowMs() - start < 2000) {
      quick = FindWindowW(L"kumomaruquickpick", nullptr);
    }
    HWND filterBox = quick ? remote::Descendant(quick, L"Edit", 101) : nullptr;
    HWND list = quick ? remote::Descendant(quick, L"ListBox", 102) : nullptr;
    if (list == nullptr || filterBox == nullptr) {
      fputs("no quick pick\n", stderr);
      times.ok = false;
      break;
    }
    double open = UntilPainted(quick, filterBox, list, L"", entries, start);
    remote::Type(kNarrowed, false);
    double narrowed = UntilPainted(quick, filterBox, list, kNarrowed, narrowedRows, NowMs());
    Sleep(50);
    start = NowMs();
    remote::Type(kMore, false);
    double key = UntilPainted(quick, filterBox, list, kNarrowed + kMore, moreRows, start);
    if (open < 0 || narrowed < 0 || key < 0) {
      fprintf(stderr, "the quick pick did not paint (%d entries: %.1f, %.1f, %.1f)\n", entries,
              open, narrowed, key);
      times.ok = false;
    } else if (run >= 0) {
      times.open.push_back(open);
      times.key.push_back(key);
    }
    // Under Wine with no window manager (as on this virtual display) the
    // hiding waits up to 2 s in the program for a manager to confirm it: the
    // next run starts when the program answers again.
    remote::Chord({}, VK_ESCAPE, false);
    remote::WaitUntil(
        [&] {
          remote::PumpMessages();
          return !IsWindowVisible(quick);
        },
        2000);
    RoundTrip(quick);
  }
  printf("  %d entries: filter \"%ls\" lists %d rows, one more \"%ls\" %d\n", entries,
         kNarrowed.c_str(), narrowedRows, kMore.c_str(), moreRows);
  DestroyWindow(own);
  remote::PumpMessages();
  remote::Kill(target);
  return times;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fputs("usage: quick_pick_bench KUMOMARU.EXE SCRATCH-FOLDER [RUNS]\n", stderr);
    return 2;
  }
  std::wstring exe = argv[1], scratch = argv[2];
  int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 9;
  printf("quick pick of kumomaru.exe, from outside (%d runs each):\n", runs);
  Times floor = Measure(exe, scratch, 10, runs);
  Times large = Measure(exe, scratch, 32767, runs);
  if (!floor.ok || !large.ok) {
    return 1;
  }
  auto line = [](const char* what, const std::vector<double>& base,
                 const std::vector<double>& times, double target) {
    double median = Median(times), slowest = Slowest(times);
    printf(
        "  %s: 10 entries median %.1f ms, slowest %.1f ms; 32,767 entries median %.1f ms "
        "(%.2fx), slowest %.1f ms (%.2fx): %s %.0f ms\n",
        what, Median(base), Slowest(base), median, median / Median(base), slowest,
        slowest / Slowest(base), median <= target ? "within" : "OVER", target);
  };
  line("hotkey to the quick pick painted", floor.open, large.open, 50);
  line("one more character to the list painted", floor.key, large.key, 16);
  printf("  of which the core's filter (the same code, in this process): %.2f ms and %.2f ms\n",
         floor.filter, large.filter);
  return 0;
}
