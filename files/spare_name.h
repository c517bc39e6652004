// Names of the files a save puts beside the file it writes: short whatever the
// file's own name, and recognisably that file's, so that a later save can find
// what a killed one left behind and touch nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_path.h"

namespace kumo {

inline constexpr std::string_view kTemporaryKind = ".tmp";  // the new content, before it takes over
inline constexpr std::string_view kCopyKind = ".bak";  // the old content, while rewritten in place

// ".kum", a digest of target's name, "-", eight hex digits of unique, then kind.
std::string SpareName(const fs::path& target, std::uint32_t unique, std::string_view kind);

// Whether name is one SpareName gives for target and kind, whatever its unique part.
bool IsSpareName(std::string_view name, const fs::path& target, std::string_view kind);

}  // namespace kumo
