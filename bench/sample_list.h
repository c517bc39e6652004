// A realistic list for the benchmarks: short entries (accounts, sites,
// numbers) with comments of mixed Japanese and ASCII over several lines,
// about 20 MB of code page 932 at the largest list. Seeded, so every run
// measures the same texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "entries/entry_list.h"

namespace kumo::bench {

Document SampleList(int records, std::uint32_t seed = 2024);

// The list's size in code page 932: ASCII and half-width katakana take one
// byte, everything else two.
std::size_t Cp932Bytes(const Document& doc);

// The characters of every entry and comment.
std::size_t Characters(const Document& doc);

// The bytes every entry and comment takes in UTF-16.
std::size_t Utf16Bytes(const Document& doc);

// A comment of one line of the given number of characters, no line break in it.
std::u16string OneLineComment(std::size_t characters);

}  // namespace kumo::bench
