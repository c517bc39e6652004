// One search pass over a full list, to "not found", in both comparison modes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>

#include "entries/search.h"
#include "platform/platform_stub.h"

namespace kumo {
namespace {

// Answers the search prompt with the needle and OK to every box.
class SearchPlatform : public StubPlatform {
 public:
  explicit SearchPlatform(std::u16string needle) : needle_(std::move(needle)) {}
  Answer ShowMessage(std::u16string_view, Buttons) override {
    ++boxes;
    return Answer::Ok;
  }
  std::u16string InputBox(std::u16string_view) override { return needle_; }

  int boxes = 0;

 private:
  std::u16string needle_;
};

std::u16string Digits(int n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// A full list: short entries, each with a comment of a few hundred characters
// of mixed Japanese and ASCII that always starts with "メモ: ".
const Document& FullList() {
  static const Document doc = [] {
    const std::u16string pieces[] = {
        u"今日は良い天気です。",
        u"The quick brown fox ",
        u"カタカナとひらがな",
        u"ｶﾀｶﾅﾃﾞｽ ",
        u"東京都千代田区1-2-3 ",
        u"https://example.com/page ",
        u"パスワードは別に保管。",
        u"Meeting at 10:30, room B ",
        u"\r\n",
        u"ＡＢＣ全角英数字 ",
        u"電話 03-1234-5678 ",
        u"覚え書き・メモ帳 ",
    };
    std::mt19937 random(2024);
    Document list;
    for (int i = 0; i < kMaxEntries; ++i) {
      list.items.push_back(u"項目 No." + Digits(i) + u" ログイン情報");
      std::u16string comment = u"メモ: ";
      std::size_t length = 200 + random() % 200;
      while (comment.size() < length) {
        comment += pieces[random() % std::size(pieces)];
      }
      list.komento.push_back(std::move(comment));
    }
    return list;
  }();
  return doc;
}

std::size_t Characters(const Document& doc) {
  std::size_t total = 0;
  for (int i = 0; i < Count(doc); ++i) {
    total += doc.items[i].size() + doc.komento[i].size();
  }
  return total;
}

void SearchToNotFound(benchmark::State& state, std::u16string needle, bool caseSensitive) {
  Document doc = FullList();
  for (auto _ : state) {
    SearchPlatform ui(needle);
    SearchList(doc, ui, {caseSensitive, false});
    if (ui.boxes != 1 || doc.selection != -1) {
      state.SkipWithError("the needle was found; the pass did not run to the end");
      return;
    }
  }
  state.counters["entries"] = Count(doc);
  state.counters["chars"] = static_cast<double>(Characters(doc));
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(Characters(doc)),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// A word that occurs nowhere.
BENCHMARK_CAPTURE(SearchToNotFound, IgnoringCase, u"見積書の控え", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToNotFound, Exact, u"見積書の控え", true)->Unit(benchmark::kMillisecond);
// Every character of it is in every comment, but never in this order: no text
// can be ruled out before the full comparison.
BENCHMARK_CAPTURE(SearchToNotFound, IgnoringCaseEveryTextCompared, u"モメ", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToNotFound, ExactEveryTextCompared, u"モメ", true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kumo

BENCHMARK_MAIN();
