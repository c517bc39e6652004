// Keeping a file's old content on Windows: the system's own copy, made before
// the replacing move, since the move leaves the old file no name to link.
#include "platform/win32_api.h"

#include "files/atomic_write.h"
#include "files/read_file.h"

namespace kumo {

namespace {

// Copies target to keepAt, never over a file there, and flushes the copy.
bool CopyOld(const fs::path& target, const fs::path& keepAt, DWORD& error) {
  if (!CopyFileW(target.c_str(), keepAt.c_str(), TRUE)) {
    error = GetLastError();
    return false;
  }
  SetFileAttributesW(keepAt.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE copy = CreateFileW(keepAt.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
  error = flushed ? 0 : GetLastError();
  if (copy != INVALID_HANDLE_VALUE) {
    CloseHandle(copy);
  }
  if (!flushed) {
    DeleteFileW(keepAt.c_str());
  }
  return flushed;
}

}  // namespace

WriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes,
                                const WriteOptions& options, KeepReport& kept) {
  DWORD attributes = GetFileAttributesW(target.c_str());
  bool old = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  DWORD error = 0;
  bool copied = old && !options.keepOldAt.empty() && CopyOld(target, options.keepOldAt, error);
  WriteResult result = WriteFileAtomically(target, bytes);
  if (!result.ok && copied) {
    DeleteFileW(options.keepOldAt.c_str());
  } else if (copied) {
    kept.how = OldKept::Copied;
  } else if (result.ok && old && !options.keepOldAt.empty()) {
    kept.reason = SystemReason({static_cast<int>(error), std::system_category()});
  }
  return result;
}

}  // namespace kumo
