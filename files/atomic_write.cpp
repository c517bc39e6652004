/*
 * Tests a folder by saving an empty probe file there, then deleting it.
 */
#include "files/atomic_write.h"

#include <system_error>

namespace kumo {

bool FolderAcceptsWrites(const std::filesystem::path& folder) {
  if (folder.empty()) {
    return false;
  }
  std::filesystem::path probe = folder / kProbeFileName;
  if (!WriteFileAtomically(probe, "").ok) {
    return false;
  }
  // A failed removal leaves the answer true.
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return true;
}

}  // namespace kumo
