// The quick pick's filter, one keystroke at a time, over the realistic list:
// each step of a few typed filters (ASCII typed key by key, words committed
// by an input method, half-width kana, a word that occurs nowhere, characters
// taken back) timed as ApplyFilter answers it after the step before. Prints
// the median and the slowest keystroke at each list size, and the slowest
// against one exact pass of std::u16string_view::find over the same texts,
// measured in the same run. Target: 16 ms a keystroke at 32,767 entries.
//   filter_bench [--brief]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/sample_list.h"
#include "entries/entry_filter.h"
#include "search/text_search.h"

namespace kumo::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Typing {
  const char* name;
  std::vector<std::u16string> steps;
};

// Each prefix of text, one character a step.
std::vector<std::u16string> KeyByKey(std::u16string_view text) {
  std::vector<std::u16string> steps;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    steps.emplace_back(text.substr(0, i));
  }
  return steps;
}

std::vector<Typing> Typings() {
  std::vector<Typing> typings = {
      {"ASCII key by key", KeyByKey(u"github no.123 id")},
      {"words committed", {u"会議", u"会議 ", u"会議 資料", u"会議 資料 確認"}},
      {"half-width kana", KeyByKey(u"ﾊﾟｽﾜｰﾄﾞ ｻｰﾊﾞｰ")},
      {"occurs nowhere", KeyByKey(u"見積書の控え")},
      {"rare first letter", KeyByKey(u"zebra")},
  };
  // Typed, then taken back to nothing a character at a time.
  std::vector<std::u16string> back = KeyByKey(u"vpn 経理");
  for (std::size_t i = back.size() - 1; i-- > 0;) {
    back.push_back(back[i]);
  }
  back.push_back(u"");
  typings.push_back({"typed and taken back", back});
  return typings;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One exact pass of find over every text and comment: the floor.
double ExactPassMs(const Document& doc, std::u16string_view needle) {
  auto start = Clock::now();
  std::size_t found = 0;
  for (int i = 0; i < Count(doc); ++i) {
    found += std::u16string_view(doc.items[i]).find(needle) != std::u16string_view::npos;
    found += std::u16string_view(doc.komento[i]).find(needle) != std::u16string_view::npos;
  }
  double ms = Ms(Clock::now() - start);
  if (found == static_cast<std::size_t>(-1)) {
    std::puts("");  // keeps the loop
  }
  return ms;
}

// The time of each step, the median of runs, each run from an empty filter.
std::vector<double> StepTimes(const Document& doc, const Typing& typing, int runs) {
  std::vector<std::vector<double>> times(typing.steps.size());
  std::size_t matches = 0;
  for (int run = 0; run < runs; ++run) {
    EntryFilter filter;
    ApplyFilter(filter, doc, u"");
    for (std::size_t i = 0; i < typing.steps.size(); ++i) {
      auto start = Clock::now();
      matches += ApplyFilter(filter, doc, typing.steps[i]).size();
      times[i].push_back(Ms(Clock::now() - start));
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& step : times) {
    std::sort(step.begin(), step.end());
    medians.push_back(step[step.size() / 2]);
  }
  if (matches == static_cast<std::size_t>(-1)) {
    std::puts("");
  }
  return medians;
}

int Run(bool brief) {
  int runs = brief ? 3 : 9;
  // The search's shared tables are built at its first use, not at a keystroke.
  ContainsText(u"text", u"a", false);
  std::printf("Quick pick filter, per keystroke (median of %d runs), target 16 ms at 32,767\n",
              runs);
  std::printf("%-22s %7s %10s %10s %12s %8s\n", "typing", "entries", "median ms", "slowest ms",
              "exact pass ms", "ratio");
  double worst = 0;
  for (int records : {10, 1000, 8000, kMaxEntries}) {
    Document doc = SampleList(records);
    double floor = 1e9;
    for (int i = 0; i < runs; ++i) {
      floor = std::min(floor, ExactPassMs(doc, u"見積書の控え"));
    }
    for (const Typing& typing : Typings()) {
      std::vector<double> times = StepTimes(doc, typing, runs);
      std::vector<double> sorted = times;
      std::sort(sorted.begin(), sorted.end());
      double slowest = sorted.back();
      if (records == kMaxEntries) {
        worst = std::max(worst, slowest);
      }
      std::printf("%-22s %7d %10.3f %10.3f %12.3f %7.1fx\n", typing.name, records,
                  sorted[sorted.size() / 2], slowest, floor, slowest / std::max(floor, 1e-6));
    }
  }
  std::printf("slowest keystroke at 32,767 entries: %.2f ms (target 16 ms): %s\n", worst,
              worst <= 16 ? "within" : "OVER");
  return 0;
}

}  // namespace
}  // namespace kumo::bench

int main(int argc, char** argv) {
  return kumo::bench::Run(argc > 1 && std::strcmp(argv[1], "--brief") == 0);
}
