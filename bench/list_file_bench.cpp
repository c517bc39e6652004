// Open and Save of a realistic list at 1,000, 8,000 and 32,767 records, each
// beside its floor in the same run: ICU decoding the same bytes for Open, a
// plain write and fsync of the same bytes for Save. After the runs it prints
// each ratio, the peak memory each command added, and the peak memory of
// opening large and hostile files against their size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/sample_list.h"
#include "files/file_commands.h"
#include "files/list_file.h"
#include "platform/platform_stub.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;

const int kSizes[] = {1000, 8000, 32767};

fs::path Folder();

// Answers the Open dialog with one file and OK to every box; Save keeps
// earlier versions in a folder of the run's own, as the program does.
class BenchPlatform : public StubPlatform {
 public:
  Answer ShowMessage(std::u16string_view, Buttons) override {
    ++messages;
    return Answer::Ok;
  }
  std::optional<fs::path> ShowOpen(const FileDialogSettings&) override { return open; }
  fs::path KeptFolder(Kept what) override {
    return Folder() / (what == Kept::Versions ? "versions" : "unsaved");
  }

  fs::path open;
  int messages = 0;
};

fs::path Folder() {
  static const fs::path folder = [] {
    fs::path made = fs::temp_directory_path() / ("kumomaru-bench-" + std::to_string(getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Sample {
  Document doc;
  std::string bytes;  // the list file's bytes
  fs::path file;      // a file holding them
};

const Sample& SampleOf(int count) {
  static std::map<int, Sample> samples;
  auto found = samples.find(count);
  if (found != samples.end()) {
    return found->second;
  }
  Sample& sample = samples[count];
  sample.doc = bench::SampleList(count);
  sample.bytes = Joined(EncodeList(sample.doc.items, sample.doc.komento));
  sample.file = Folder() / ("sample-" + std::to_string(count) + ".kum");
  WriteFile(sample.file, sample.bytes);
  return sample;
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::stol(line.substr(key.size() + 1));
    }
  }
  return 0;
}

// The most memory f adds while it runs, over what was resident before it. It
// runs in a child process whose free memory has gone back to the system and
// whose large blocks go back when freed, so that nothing f allocates is
// found already resident; the timed runs keep the allocator as it is.
double PeakOfChild(const std::function<void()>& f) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    mallopt(M_MMAP_THRESHOLD, 1 << 16);
    mallopt(M_TRIM_THRESHOLD, 1 << 16);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    long before = StatusKb("VmRSS");
    f();
    double extra = static_cast<double>(StatusKb("VmHWM") - before) * 1024;
    ssize_t ignored = write(pipeEnds[1], &extra, sizeof extra);
    (void)ignored;
    _exit(0);
  }
  close(pipeEnds[1]);
  double extra = -1;
  if (child < 0 || read(pipeEnds[0], &extra, sizeof extra) != sizeof extra) {
    extra = -1;
  }
  close(pipeEnds[0]);
  if (child > 0) {
    waitpid(child, nullptr, 0);
  }
  return extra;
}

// Less what measuring itself takes, found with nothing to run.
double PeakExtraBytes(const std::function<void()>& f) {
  static const double measuring = PeakOfChild([] {});
  return PeakOfChild(f) - measuring;
}

constexpr double kMB = 1e6;

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct Figures {
  std::map<std::string, double> ms;          // time of each run, by name
  std::map<std::string, std::string> notes;  // memory figures, by name
};
Figures& Results() {
  static Figures figures;
  return figures;
}

void IcuDecode(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("windows-31j", &error),
                                                               ucnv_close);
  std::u16string text(sample.bytes.size(), u'\0');
  for (auto _ : state) {
    ucnv_reset(converter.get());
    UChar* target = text.data();
    const char* source = sample.bytes.data();
    error = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, text.data() + text.size(), &source,
                   source + sample.bytes.size(), nullptr, true, &error);
    benchmark::DoNotOptimize(target);
  }
  state.counters["file_MB"] = static_cast<double>(sample.bytes.size()) / kMB;
}

void Open(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  BenchPlatform ui;
  ui.open = sample.file;
  FileDialogState dialog;
  double peak = PeakExtraBytes([&] {
    Document doc;
    OpenList(doc, dialog, ui);
  });
  {
    // Once untimed, so that a brief run does not time the first use of fresh memory.
    Document doc;
    OpenList(doc, dialog, ui);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document>();
    state.ResumeTiming();
    OpenList(*doc, dialog, ui);
    benchmark::DoNotOptimize(doc->items.data());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  if (ui.messages != 0) {
    state.SkipWithError("the sample did not open");
  }
  double texts = static_cast<double>(bench::Utf16Bytes(sample.doc));
  state.counters["peak_extra_MB"] = peak / kMB;
  Results().notes["Open/" + std::to_string(state.range(0))] =
      "peak extra " + Fixed(peak / kMB, 1) + " MB = file + texts × " +
      Fixed((peak - static_cast<double>(sample.bytes.size())) / texts, 2);
}

// The encoding alone, in memory: what Save adds to the write.
void Encode(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    EncodedList file = EncodeList(sample.doc.items, sample.doc.komento);
    benchmark::DoNotOptimize(file.pieces.data());
  }
}

bool WriteFsynced(const fs::path& file, std::string_view rest) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool ok = fd >= 0;
  while (ok && !rest.empty()) {
    ssize_t written = write(fd, rest.data(), rest.size());
    ok = written > 0;
    rest.remove_prefix(ok ? static_cast<std::size_t>(written) : rest.size());
  }
  ok = ok && fsync(fd) == 0;
  if (fd >= 0) {
    close(fd);
  }
  return ok;
}

void WriteAndFsync(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  fs::path file = Folder() / "floor.kum";
  for (auto _ : state) {
    if (!WriteFsynced(file, sample.bytes)) {
      state.SkipWithError("write failed");
    }
  }
}

// What keeping a version asks of the disk: the bytes written to a new file
// while the old ones stay, rather than over the blocks the last write freed.
void WriteNewAndFsync(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  fs::path folder = Folder() / "fresh";
  fs::create_directories(folder);
  int n = 0;
  for (auto _ : state) {
    if (!WriteFsynced(folder / (std::to_string(n++) + ".kum"), sample.bytes)) {
      state.SkipWithError("write failed");
    }
  }
  fs::remove_all(folder);
}

void Save(benchmark::State& state) {
  const Sample& sample = SampleOf(static_cast<int>(state.range(0)));
  Document doc = sample.doc;
  doc.hasfile = 1;
  FileDialogState dialog{Folder() / "saved.kum"};
  BenchPlatform ui;
  // Over an existing file, whose old content each Save keeps as a version.
  WriteFile(dialog.FileName, sample.bytes);
  double peak = PeakExtraBytes([&] { Save(doc, dialog, ui); });
  Save(doc, dialog, ui);
  for (auto _ : state) {
    Save(doc, dialog, ui);
  }
  if (ui.messages != 0 || fs::file_size(dialog.FileName) != sample.bytes.size()) {
    state.SkipWithError("the sample was not saved");
  } else if (fs::is_empty(ui.KeptFolder(Kept::Versions))) {
    state.SkipWithError("no earlier version was kept");
  }
  double output = static_cast<double>(sample.bytes.size());
  state.counters["peak_extra_MB"] = peak / kMB;
  Results().notes["Save/" + std::to_string(state.range(0))] =
      "peak extra " + Fixed(peak / kMB, 1) + " MB = output × " + Fixed(peak / output, 2);
}

// Opening files far beyond a list's usual size, once each: peak memory against the file's size.
void OpenLarge(benchmark::State& state) {
  const std::size_t mib = 100;
  fs::path file = Folder() / "large.kum";
  std::string what;
  switch (state.range(0)) {
    case 0: {
      what = "one record with a 100 MiB ASCII comment";
      std::string bytes = "\"e\",\"" + std::string((mib << 20) - 12, 'x') + "\",1\r\n";
      WriteFile(file, bytes);
      break;
    }
    case 1: {
      what = "100 MiB that end inside a text";
      WriteFile(file, "\"" + std::string(mib << 20, 'x'));
      break;
    }
    default:
      what = "2 GiB sparse, refused";
      WriteFile(file, "");
      fs::resize_file(file, std::uintmax_t{2} << 30);
      break;
  }
  BenchPlatform ui;
  ui.open = file;
  FileDialogState dialog;
  double peak = 0;
  for (auto _ : state) {
    peak = PeakExtraBytes([&] {
      Document doc;
      OpenList(doc, dialog, ui);
    });
  }
  double size = static_cast<double>(fs::file_size(file));
  fs::remove(file);
  state.SetLabel(what);
  state.counters["peak_extra_MB"] = peak / kMB;
  Results().notes["OpenLarge/" + std::to_string(state.range(0))] =
      what + ": peak extra " + Fixed(peak / kMB, 1) + " MB = file × " + Fixed(peak / size, 2);
}

BENCHMARK(IcuDecode)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteAndFsync)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNewAndFsync)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLarge)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console's figures, with each run's time kept for the ratios.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Results().ms[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void PrintRatio(const char* what, const std::string& command, const std::string& floor) {
  std::printf("%s\n", what);
  for (int size : kSizes) {
    std::string n = "/" + std::to_string(size);
    // The median of repetitions when there are any, else the one run.
    auto timeOf = [](const std::string& name) {
      auto found = Results().ms.find(name + "_median");
      return found != Results().ms.end() ? found : Results().ms.find(name);
    };
    auto a = timeOf(command + n);
    auto b = timeOf(floor + n);
    if (a == Results().ms.end() || b == Results().ms.end()) {
      continue;
    }
    std::string note = Results().notes[command + n];
    std::printf("  %6d records (%5.1f MB): %7.2f ms / %7.2f ms = %.2fx   %s\n", size,
                static_cast<double>(SampleOf(size).bytes.size()) / kMB, a->second, b->second,
                a->second / b->second, note.c_str());
  }
}

}  // namespace
}  // namespace kumo

int main(int argc, char** argv) {
  using namespace kumo;
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  PrintRatio("Open into the document / ICU decoding of the same bytes (target <= 1.3x):", "Open",
             "IcuDecode");
  PrintRatio("Save / plain write + fsync of the same bytes (target <= 3x):", "Save",
             "WriteAndFsync");
  // Save keeps the old file as a version, so its new bytes go to fresh
  // blocks; on some disks that alone costs several plain writes.
  PrintRatio("Save / the same bytes written + fsynced to a new file while the old stay:", "Save",
             "WriteNewAndFsync");
  std::printf("Open of large files (memory within a small multiple of the file's size):\n");
  for (int kind = 0; kind <= 2; ++kind) {
    std::string note = Results().notes["OpenLarge/" + std::to_string(kind)];
    if (!note.empty()) {
      std::printf("  %s\n", note.c_str());
    }
  }
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  return 0;
}
