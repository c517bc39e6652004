/*
 * Builds and recognises spare names from one shared stem, so the two sides cannot drift apart. The
 * stem depends on the target's file name alone, not its folder.
 */
#include "files/spare_name.h"

namespace kumo {

namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// Highest digit first, padded with zeros: 0x2a in 8 digits gives "0000002a".
void AppendHex(std::string& out, std::uint64_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHex[(value >> shift) & 0xF];
  }
}

// FNV-1a over the name's own code units: only to tell one file's spares from another's.
std::string Stem(const fs::path& target) {
  std::uint64_t digest = 14695981039346656037ull;
  fs::path name = target.filename();
  for (auto unit : name.native()) {
    digest ^= static_cast<std::uint64_t>(unit);
    digest *= 1099511628211ull;
  }
  std::string stem = ".kum";
  AppendHex(stem, digest, 16);
  stem += '-';
  return stem;
}

}  // namespace

std::string SpareName(const fs::path& target, std::uint32_t unique, std::string_view kind) {
  std::string name = Stem(target);
  AppendHex(name, unique, 8);
  name += kind;
  return name;
}

bool IsSpareName(std::string_view name, const fs::path& target, std::string_view kind) {
  std::string stem = Stem(target);
  // The exact length comes first: it keeps stem and kind from overlapping and leaves just eight
  // characters between them.
  if (name.size() != stem.size() + 8 + kind.size() || !name.starts_with(stem) ||
      !name.ends_with(kind)) {
    return false;
  }
  std::string_view unique = name.substr(stem.size(), 8);
  // Upper-case hex digits are refused, as AppendHex writes only lower case.
  return unique.find_first_not_of(kHex) == std::string_view::npos;
}

}  // namespace kumo
