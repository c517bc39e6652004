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

// Puts temporary in target's place with one rename, which replaces the old file
// whole or not at all. ReplaceFileW would keep the old file's security as well,
// but it moves the old file away first and the new one in after it: Wine does,
// and a kill between the two leaves no file at all. The attributes stay.
DWORD Replace(const std::filesystem::path& target, const std::filesystem::path& temporary) {
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A file never takes a folder's place.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return ERROR_ACCESS_DENIED;
    }
    SetFileAttributesW(temporary.c_str(),
                       attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  return MoveInto(temporary, target) ? ERROR_SUCCESS : GetLastError();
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
