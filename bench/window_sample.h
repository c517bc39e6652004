// Lists for the window benchmark: short entries, each with a comment of a few
// hundred characters of mixed Japanese and ASCII, the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kumo::bench {

struct WindowSample {
  std::vector<std::u16string> items;
  std::vector<std::u16string> komento;  // one per item
};

// count entries with their comments, drawn from seed.
WindowSample MakeWindowSample(int count, std::uint32_t seed = 1);

// The bytes the sample's texts take in UTF-16, entries and comments together.
std::size_t Utf16Bytes(const WindowSample& sample);

// A comment of one line of about characters characters, no line break in it.
std::u16string OneLineComment(std::size_t characters);

}  // namespace kumo::bench
