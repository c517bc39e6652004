// The search against ICU's collation search over many seeded needle and text
// pairs: prints how many it compared and how many answers differ, and fails
// on any difference. Can also write a file of cases with ICU's answers, for
// checking builds that have no ICU.
//
// Usage: text_search_compare [--pairs N] [--seed S] [--export FILE] [--export-count K]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/text_search.h"
#include "search/text_search_elements.h"
#include "search/text_search_icu.h"
#include "tests/text_search_cases.h"

namespace kumo::testing {
namespace {

int Run(long pairs, std::uint32_t seed, const char* exportPath, std::size_t exportCount) {
  const auto started = std::chrono::steady_clock::now();
  SearchCaseSource source(seed);
  std::vector<SearchCase> found;
  std::vector<SearchCase> notFound;
  long compared = 0;
  long hits = 0;
  long differences = 0;
  long boundaryDifferences = 0;
  while (compared < pairs) {
    NeedleAndTexts batch = source.Next(40);
    TextFinder fast(batch.needle, false);
    IcuTextFinder reference(batch.needle);
    bool keptFound = false;
    bool keptNotFound = false;
    for (std::size_t k = 0; k < batch.texts.size() && compared < pairs; ++k) {
      const std::u16string& text = batch.texts[k];
      bool expected = reference.Contains(text);
      // The grapheme boundaries the search's rules rest on, now and then.
      if (k == 2) {
        std::vector<bool> boundaries = IcuGraphemeBoundaries(text);
        for (std::size_t at = 0; at <= text.size(); ++at) {
          if (search_elements::IsGraphemeBoundary(text, at) != boundaries[at] &&
              ++boundaryDifferences <= 20) {
            std::printf("grapheme boundary differs: text %s at %zu: ICU %d\n", Hex(text).c_str(),
                        at, static_cast<int>(boundaries[at]));
          }
        }
      }
      // Now and then the one-off form too.
      bool got = k == 1 ? ContainsText(text, batch.needle, false) : fast.Contains(text);
      ++compared;
      hits += expected;
      if (got != expected && ++differences <= 20) {
        std::printf("difference: needle %s text %s: ICU %d, table %d\n", Hex(batch.needle).c_str(),
                    Hex(text).c_str(), expected, got);
      }
      // The texts that hold a variant of the needle are the tricky ones; one
      // of each answer per needle keeps the file varied.
      auto& keep = expected ? found : notFound;
      bool& kept = expected ? keptFound : keptNotFound;
      if (exportPath && k % 3 == 0 && !kept && keep.size() < exportCount / 2) {
        keep.push_back({batch.needle, text, expected});
        kept = true;
      }
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "search comparison (seed %u): %ld pairs compared, %ld found by ICU, %ld differences, "
      "%ld grapheme boundary differences, %.1f s\n",
      seed, compared, hits, differences, boundaryDifferences, seconds);
  if (exportPath) {
    found.insert(found.end(), notFound.begin(), notFound.end());
    WriteSearchCases(exportPath, found);
    std::printf("wrote %zu cases to %s\n", found.size(), exportPath);
  }
  return differences == 0 && boundaryDifferences == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kumo::testing

int main(int argc, char** argv) {
  long pairs = 1'000'000;
  std::uint32_t seed = 2024;
  const char* exportPath = nullptr;
  std::size_t exportCount = 4000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--pairs")) {
      pairs = std::atol(argv[i + 1]);
    } else if (!std::strcmp(argv[i], "--seed")) {
      seed = static_cast<std::uint32_t>(std::atol(argv[i + 1]));
    } else if (!std::strcmp(argv[i], "--export")) {
      exportPath = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--export-count")) {
      exportCount = static_cast<std::size_t>(std::atol(argv[i + 1]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  return kumo::testing::Run(pairs, seed, exportPath, exportCount);
}
