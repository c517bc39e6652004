// The Windows build's own speed, run under Wine at 1,000, 8,000 and 32,767
// records of the realistic sample list, each beside its floor measured in the
// same run: Save against writing the same bytes with a flush, Open into the
// window against one MultiByteToWideChar of the whole file, and the
// case-insensitive search against the exact one over the same texts. Built
// with the exe's own options, so that it measures the code the exe runs.
//   core_bench SCRATCH-FOLDER [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/sample_list.h"
#include "bench/search_platform.h"
#include "entries/search.h"
#include "files/atomic_write.h"
#include "files/codepage.h"
#include "files/file_commands.h"
#include "files/list_file.h"
#include "files/read_file.h"
#include "search/text_search.h"
#include "window/app.h"
#include "window/win32/frmkumomaru.h"
#include "window/win32/win32_platform.h"

namespace kumo {
namespace {

const int kSizes[] = {1000, 8000, 32767};

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Run>
double MedianMs(int runs, Run run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    double start = Now();
    run();
    times.push_back(Now() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The real window, hidden, whose message boxes answer OK by themselves.
class BenchPlatform : public win32::Win32Platform {
 public:
  using Win32Platform::Win32Platform;
  Answer ShowMessage(std::u16string_view, Buttons) override {
    ++messages;
    return Answer::Ok;
  }
  void ShowMainWindow(bool) override {}
  fs::path KeptFolder(Kept what) override {
    return keepVersions || what != Kept::Versions ? Win32Platform::KeptFolder(what) : fs::path();
  }
  int messages = 0;
  bool keepVersions = true;
};

std::string ReadAll(const std::wstring& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size{};
  GetFileSizeEx(handle, &size);
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(handle);
  bytes.resize(read);
  return bytes;
}

// The floor of Save: the same bytes written to a file of their own and flushed.
void WriteFlushed(const std::wstring& file, const std::string& bytes) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(handle);
  CloseHandle(handle);
}

// The floor of Open: one strict conversion of the whole file.
void DecodeWhole(const std::string& bytes, std::wstring& out) {
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                      out.data(), static_cast<int>(out.size()));
}

bool FilesBench(const std::wstring& scratch, int runs) {
  win32::Frmkumomaru window;
  if (!win32::CreateFrmkumomaru(window, GetModuleHandleW(nullptr))) {
    std::puts("the window could not be made");
    return false;
  }
  BenchPlatform ui(window);
  App app(ui);
  window.app = &app;
  bool ok = true;
  std::printf("Open into the window and Save, median of %d (goals: Open <= 1.5x, Save <= 3x):\n",
              runs);
  for (int size : kSizes) {
    std::wstring file = scratch + L"\\sample-" + std::to_wstring(size) + L".kum";
    std::wstring floorFile = scratch + L"\\floor-" + std::to_wstring(size) + L".kum";
    // The sample list saved once through the program makes the file Open reads.
    app.doc = bench::SampleList(size);
    app.dialog.FileName = file;
    app.doc.hasfile = 1;
    DeleteFileW(file.c_str());
    Save(app.doc, app.dialog, ui);
    std::string bytes = ReadAll(file);
    std::wstring wide(bytes.size(), L'\0');

    double open = MedianMs(runs, [&] { OpenListFile(app.doc, app.dialog, ui, file); });
    double decode = MedianMs(runs, [&] { DecodeWhole(bytes, wide); });
    double save = MedianMs(runs, [&] { Save(app.doc, app.dialog, ui); });
    double write = MedianMs(runs, [&] { WriteFlushed(floorFile, bytes); });
    ui.keepVersions = false;
    double unkept = MedianMs(runs, [&] { Save(app.doc, app.dialog, ui); });
    ui.keepVersions = true;
    // What keeping a version asks of the disk: the bytes written to a new
    // file while the old ones stay, rather than over the blocks just freed.
    int fresh = 0;
    double writeNew =
        MedianMs(runs, [&] { WriteFlushed(floorFile + L"." + std::to_wstring(fresh++), bytes); });
    for (int i = 0; i < fresh; ++i) {
      DeleteFileW((floorFile + L"." + std::to_wstring(i)).c_str());
    }
    // Their parts, to see where the time goes.
    double encode = MedianMs(runs, [&] { EncodeList(app.doc.items, app.doc.komento); });
    double replace = MedianMs(runs, [&] { WriteFileAtomically(file, bytes); });
    double read = MedianMs(runs, [&] { ReadFileStart(file, kMaxListFileBytes); });
    double decodeList = MedianMs(runs, [&] { DecodeList(bytes, kMaxEntries); });
    double fill = MedianMs(runs, [&] { ui.ShowItems(app.doc.items); });
    bool whole = static_cast<int>(app.doc.items.size()) == size && ui.messages == 0 &&
                 ReadAll(file) == bytes;
    std::printf(
        "  %6d records, %5.1f MB: Open %7.1f ms / MultiByteToWideChar %6.1f ms = %5.2fx "
        "(%.2f us a record); Save %7.1f ms / write and flush %6.1f ms = %5.2fx (%.2f us a "
        "record)%s\n",
        size, static_cast<double>(bytes.size()) / 1e6, open, decode, decode > 0 ? open / decode : 0,
        1000 * open / size, save, write, write > 0 ? save / write : 0, 1000 * save / size,
        whole ? "" : " (FAILED: the list did not come back whole)");
    std::printf(
        "          of which: read %.1f ms, decode %.1f ms, the list filled %.1f ms; encode %.1f "
        "ms, the atomic write %.1f ms\n"
        "          Save keeping no version %.1f ms = %.2fx; a new file written and flushed while "
        "the "
        "old stay %.1f ms, Save / that = %.2fx\n",
        read, decodeList, fill, encode, replace, unkept, write > 0 ? unkept / write : 0, writeNew,
        writeNew > 0 ? save / writeNew : 0);
    ok = ok && whole;
    DeleteFileW(file.c_str());
    DeleteFileW(floorFile.c_str());
  }
  window.app = nullptr;
  DestroyWindow(window.hwnd);
  return ok;
}

bool SearchBench(int runs) {
  struct Needle {
    const char* name;
    const char16_t* text;
  };
  // As the Linux search benchmark: needles that occur nowhere, so that every text is compared.
  const Needle needles[] = {{"CommonKana", u"あいあいあい"},
                            {"LongVowelMarks", u"ーザーズ"},
                            {"HalfWidthVoicedKana", u"ｶﾞｲﾄﾞﾌﾞｯｸ"},
                            {"Latin", u"example.org"},
                            {"Kanji", u"見積書の控え"}};
  double start = Now();
  ContainsText(u"text", u"a", false);
  std::printf("First case-insensitive compare, shared tables built: %.1f ms\n", Now() - start);
  std::printf("Case-insensitive search over exact search, same texts, median of %d (goal <= 4x):\n",
              runs);
  bool ok = true;
  for (int size : kSizes) {
    Document doc = bench::SampleList(size);
    for (const Needle& needle : needles) {
      auto pass = [&](bool caseSensitive) {
        SearchPlatform ui(needle.text);
        SearchList(doc, ui, {caseSensitive, false});
        ok = ok && ui.boxes == 1 && doc.selection == -1;
      };
      pass(false);  // the first pass brings the texts and the tables into the caches
      double ignoring = MedianMs(runs, [&] { pass(false); });
      double exact = MedianMs(runs, [&] { pass(true); });
      std::printf("  %6d records, %-20s %8.2f ms / %7.2f ms = %5.2fx\n", size, needle.name,
                  ignoring, exact, exact > 0 ? ignoring / exact : 0);
    }
  }
  if (!ok) {
    std::puts("  (FAILED: a needle was found; a pass did not run to the end)");
  }
  return ok;
}

}  // namespace
}  // namespace kumo

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: core_bench SCRATCH-FOLDER [RUNS]\n", stderr);
    return 2;
  }
  int runs = argc > 2 ? _wtoi(argv[2]) : 5;
  // The first use of the code page asks Windows for its table: once a run.
  double start = kumo::Now();
  kumo::DecodeCp932("\x82\xa0");
  std::printf("First use of code page 932, its table built: %.1f ms\n", kumo::Now() - start);
  bool ok = kumo::FilesBench(argv[1], runs);
  ok = kumo::SearchBench(runs) && ok;
  return ok ? 0 : 1;
}
