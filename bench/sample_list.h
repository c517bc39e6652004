// A realistic list for the benchmarks: short entries (accounts, sites,
// numbers) with comments of mixed Japanese and ASCII over several lines,
// about 20 MB of code page 932 at the largest list. Seeded, so every run
// measures the same texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entries/entry_list.h"

namespace kumo::bench {

Document SampleList(int records, std::uint32_t seed = 2024);

// The list's size in code page 932: ASCII and half-width katakana take one
// byte, everything else two.
std::size_t Cp932Bytes(const Document& doc);

// The characters of every entry and comment.
std::size_t Characters(const Document& doc);

}  // namespace kumo::bench
