// Replacing a file so that a crash, a kill or a full disk leaves either the
// old content or the new one, never a mixture, and the file stays the same
// file: its mode, owner, group, links and, on Windows, its attributes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_path.h"

namespace kumo {

// The identity of the file a name leads to, through links; none when there is no such file.
std::optional<FileIdentity> IdentityOf(const fs::path& file);

struct WriteResult {
  bool ok = false;
  std::u16string reason;  // why it failed, in the system's words; empty on success
  // Where the old content is kept when the file itself may no longer hold it.
  fs::path keptCopy;
  FileIdentity written;  // the file as this write left it, on success
};

// Writes bytes to target, following links to the file they lead to, even one
// not made yet. Usually a private temporary beside target is flushed to disk
// and renamed over it. Where a rename would not keep the file what it is
// (another owner, other hard links, a folder that takes no new files, a
// mounted file), target is rewritten in place after a flushed copy of its old
// content is put beside it or in a private folder. A file nobody may write is
// refused. On failure target holds its old content, or keptCopy does.
WriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes);

}  // namespace kumo
