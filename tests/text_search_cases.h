// Needle and text pairs for holding the search to ICU's: drawn from a seeded
// generator over the characters where Japanese collation is subtle, and read
// from or written to a file of cases with their expected answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace kumo::testing {

struct SearchCase {
  std::u16string needle;
  std::u16string text;
  bool expected = false;  // ignoring case; only set for cases read from a file
};

// One needle with texts to look for it in; a third of them hold it, with
// some of its characters swapped for variants (width, kana type, case,
// composed or not), the rest are random.
struct NeedleAndTexts {
  std::u16string needle;
  std::vector<std::u16string> texts;
};

struct SearchCaseSource {
  explicit SearchCaseSource(std::uint32_t seed) : random(seed) {}
  NeedleAndTexts Next(int texts);

  std::mt19937 random;
};

// Lines of: expected (0 or 1), the needle, the text; each as UTF-16 code
// units in hex, separated by tabs and spaces.
void WriteSearchCases(const std::filesystem::path& path, const std::vector<SearchCase>& cases);
std::vector<SearchCase> ReadSearchCases(const std::filesystem::path& path);

// Code units in hex, for messages.
std::string Hex(std::u16string_view text);

}  // namespace kumo::testing
