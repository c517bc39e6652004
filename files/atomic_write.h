// Replacing a file so that a crash, a kill or a full disk leaves either the
// old content or the new one, never a mixture, and the file stays the same
// file: its mode, owner, group, links and, on Windows, its attributes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_path.h"

namespace kumo {

// The identity of the file a name leads to, through links; none when there is no such file.
std::optional<FileIdentity> IdentityOf(const fs::path& file);

// How a write kept the old content where WriteOptions::keepOldAt asked.
enum class OldKept {
  None,    // not kept: there was none, or the write failed, or the report says why
  Linked,  // the old file itself, given the name, so nothing was copied
  Moved,   // the flushed copy an in-place rewrite made first, moved there
  Copied,  // copied there, a piece at a time, and flushed
};

// The bytes to write, in pieces that follow one another.
using Pieces = std::span<const std::string_view>;

struct WriteOptions {
  // Where to keep target's old content once the new content is in place: a
  // name not taken yet, in a folder only this user may enter. The file made
  // there is readable by this user alone. Empty: nothing kept.
  fs::path keepOldAt;
};

struct WriteResult {
  bool ok = false;
  std::u16string reason;  // why it failed, in the system's words; empty on success
  // Where the old content is kept when the file itself may no longer hold it.
  fs::path keptCopy;
  FileIdentity written;  // the file as this write left it, on success
};

// What became of the old content a write was asked to keep.
struct KeepReport {
  OldKept how = OldKept::None;
  std::u16string reason;  // why it was not kept where asked, when there was one; the write goes on
};

// Writes bytes to target, following links to the file they lead to, even one
// not made yet. Usually a private temporary beside target is flushed to disk
// and renamed over it. Where a rename would not keep the file what it is
// (another owner, other hard links, a folder that takes no new files, a
// mounted file), target is rewritten in place after a flushed copy of its old
// content is put beside it or in a private folder. A file nobody may write is
// refused. On failure target holds its old content, or keptCopy does.
// Also keeps target's old content, when it had any, where options say,
// without ever holding it in memory: the old file itself is linked there just
// before the rename, or the in-place rewrite's copy moved there, else it is
// copied there in pieces. Keeping it may fail; the write goes on regardless.
WriteResult WriteFileAtomically(const fs::path& target, Pieces bytes, const WriteOptions& options,
                                KeepReport& kept);

inline WriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes,
                                       const WriteOptions& options, KeepReport& kept) {
  return WriteFileAtomically(target, Pieces(&bytes, 1), options, kept);
}

// The same, keeping nothing.
inline WriteResult WriteFileAtomically(const fs::path& target, Pieces bytes) {
  KeepReport kept;
  return WriteFileAtomically(target, bytes, {}, kept);
}
inline WriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes) {
  return WriteFileAtomically(target, Pieces(&bytes, 1));
}

// The copies of target's old content that killed in-place rewrites left,
// beside it or in the private folder, newest first: where a file cut by one
// has its whole old content. None on Windows, which never rewrites in place.
std::vector<fs::path> LeftCopiesOf(const fs::path& target);

}  // namespace kumo
