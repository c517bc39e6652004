#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>

#include "files/atomic_write.h"

namespace kumo {

namespace {

std::u16string Reason(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason;
  if (length != 0 && text != nullptr) {
    reason.assign(text, text + length);
  }
  if (text != nullptr) {
    LocalFree(text);
  }
  while (!reason.empty() &&
         (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    std::string number = std::to_string(error);
    reason = u"error " + std::u16string(number.begin(), number.end());
  }
  return reason;
}

// A name beside target that no other save uses at the same time.
std::filesystem::path Beside(const std::filesystem::path& folder, const std::filesystem::path& name,
                             const wchar_t* kind, int attempt) {
  std::wstring unique = std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
  return folder / (L"." + name.wstring() + L"." + unique + kind);
}

HANDLE CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& name,
                       std::filesystem::path& path, DWORD& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = Beside(folder, name, L".tmp", attempt);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      return file;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return false;
    }
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool MoveInto(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Puts temporary in target's place. ReplaceFileW keeps the old file's attributes
// and security; the old file is moved to a backup name first so that it can be
// put back if the new one cannot take its place.
DWORD Replace(const std::filesystem::path& target, const std::filesystem::path& temporary) {
  if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return MoveInto(temporary, target) ? ERROR_SUCCESS : GetLastError();
  }
  std::filesystem::path folder = temporary.parent_path();
  std::filesystem::path backup = Beside(folder, target.filename(), L".bak", 0);
  if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(backup.c_str());
    return ERROR_SUCCESS;
  }
  DWORD error = GetLastError();
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      // The old file went away meanwhile.
      return MoveInto(temporary, target) ? ERROR_SUCCESS : GetLastError();
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      // The old file is under the backup name and target is free.
      if (MoveInto(temporary, target)) {
        DeleteFileW(backup.c_str());
        return ERROR_SUCCESS;
      }
      error = GetLastError();
      MoveInto(backup, target);
      return error;
    default:
      return error;
  }
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) {
    folder = L".";
  }
  DWORD error = ERROR_SUCCESS;
  std::filesystem::path temporary;
  HANDLE file = CreateTemporary(folder, target.filename(), temporary, error);
  if (file == INVALID_HANDLE_VALUE) {
    return {false, Reason(error)};
  }
  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file) != 0;
  if (!ok) {
    error = GetLastError();
  }
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok) {
    error = Replace(target, temporary);
    ok = error == ERROR_SUCCESS;
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return {false, Reason(error)};
  }
  return {true, {}};
}

}  // namespace kumo
