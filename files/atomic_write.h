// Replacing a file so that a crash, a kill or a full disk leaves either the
// old content or the new one, never a mixture.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kumo {

struct WriteResult {
  bool ok = false;
  std::u16string reason;  // why it failed, in the system's words; empty on success
};

// Writes bytes to a temporary file in target's folder, flushes it to disk and
// renames it over target. On failure target is untouched and no temporary stays.
WriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kumo
