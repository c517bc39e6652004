// One search pass over a list, to "not found", in both comparison modes, at
// three list sizes; prints how much longer each case-insensitive pass takes
// than the exact pass over the same texts, and how long the first
// case-insensitive compare takes to set up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/sample_list.h"
#include "bench/search_platform.h"
#include "entries/search.h"
#include "search/text_search.h"

namespace kumo {
namespace {

const Document& List(int records) {
  static std::map<int, Document> lists;
  auto it = lists.find(records);
  if (it == lists.end()) {
    it = lists.emplace(records, bench::SampleList(records)).first;
  }
  return it->second;
}

// Every text is compared: the needle occurs nowhere, so the pass runs to the end.
void SearchToNotFound(benchmark::State& state, std::u16string needle, bool caseSensitive) {
  Document doc = List(static_cast<int>(state.range(0)));
  // The search builds its shared tables at its first use (some 20-30 ms): not
  // part of a pass.
  ContainsText(u"text", u"a", false);
  for (auto _ : state) {
    SearchPlatform ui(needle);
    SearchList(doc, ui, {caseSensitive, false});
    if (ui.boxes != 1 || doc.selection != -1) {
      state.SkipWithError("the needle was found; the pass did not run to the end");
      return;
    }
  }
  const auto chars = static_cast<double>(bench::Characters(doc));
  state.counters["MB_cp932"] = static_cast<double>(bench::Cp932Bytes(doc)) / 1e6;
  state.counters["chars/s"] =
      benchmark::Counter(chars, benchmark::Counter::kIsIterationInvariantRate);
}

#define KUMO_SEARCH_BENCH(name, needle)                                   \
  BENCHMARK_CAPTURE(SearchToNotFound, IgnoringCase_##name, needle, false) \
      ->Arg(1000)                                                         \
      ->Arg(8000)                                                         \
      ->Arg(kMaxEntries)                                                  \
      ->Unit(benchmark::kMillisecond);                                    \
  BENCHMARK_CAPTURE(SearchToNotFound, Exact_##name, needle, true)         \
      ->Arg(1000)                                                         \
      ->Arg(8000)                                                         \
      ->Arg(kMaxEntries)                                                  \
      ->Unit(benchmark::kMillisecond)

// Kana that stand everywhere in the comments, but never in this order.
KUMO_SEARCH_BENCH(CommonKana, u"あいあいあい");
// A leading long vowel mark: every one in the texts reads by the kana before it.
KUMO_SEARCH_BENCH(LongVowelMarks, u"ーザーズ");
KUMO_SEARCH_BENCH(HalfWidthVoicedKana, u"ｶﾞｲﾄﾞﾌﾞｯｸ");
KUMO_SEARCH_BENCH(Latin, u"example.org");
KUMO_SEARCH_BENCH(Kanji, u"見積書の控え");

// Keeps each pass's time, to print the case-insensitive over the exact one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) {
        order.push_back(run.benchmark_name());
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }

  // Prints IgnoringCase_X/n against Exact_X/n, in the order they ran.
  void PrintRatios() const {
    std::printf("\nCase-insensitive search over exact search, same texts (target: 4x at most):\n");
    const std::string prefix = "SearchToNotFound/IgnoringCase_";
    for (const std::string& name : order) {
      if (name.rfind(prefix, 0) != 0 || name.ends_with("_mean") || name.ends_with("_stddev") ||
          name.ends_with("_cv")) {
        continue;
      }
      std::string rest = name.substr(prefix.size());
      auto exact = times.find("SearchToNotFound/Exact_" + rest);
      if (exact != times.end() && exact->second > 0) {
        double time = times.at(name);
        std::printf("  %-32s %9.2f ms / %7.2f ms = %5.2fx\n", rest.c_str(), time, exact->second,
                    time / exact->second);
      }
    }
  }

  std::vector<std::string> order;
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace kumo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // The first case-insensitive compare builds the search's shared tables.
  auto start = std::chrono::steady_clock::now();
  kumo::ContainsText(u"text", u"a", false);
  std::chrono::duration<double, std::milli> setUp = std::chrono::steady_clock::now() - start;
  std::printf(
      "First case-insensitive compare, shared tables built: %.1f ms (target: 50 ms at most)\n",
      setUp.count());
  kumo::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
