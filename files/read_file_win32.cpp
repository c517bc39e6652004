/*
 * Opens and reads files through Win32 calls and fetches the system's text for their errors.
 * ReadStart drives the reading through a callback that performs one ReadFile at a time, and
 * failures carry GetLastError codes in the system category, which SystemReason relies on to look
 * them up.
 */
#include "platform/win32_api.h"

#include <algorithm>
#include <string>

#include "files/read_file.h"

namespace kumo {

namespace {

FileStart Failure(DWORD error) {
  FileStart read;
  read.reason = SystemReason({static_cast<int>(error), std::system_category()});
  return read;
}

}  // namespace

FileStart ReadFileStart(const fs::path& file, std::size_t limit) {
  // Sharing all three kinds of access lets other programs go on writing, renaming or deleting the
  // file while it is read.
  HANDLE in = CreateFileW(file.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return Failure(GetLastError());
  }
  LARGE_INTEGER size{};
  bool sized = GetFileType(in) == FILE_TYPE_DISK && GetFileSizeEx(in, &size) && size.QuadPart > 0;
  // The size is cut to limit while still 64 bits wide, so the cast cannot truncate it where size_t
  // has 32.
  FileStart read =
      ReadStart(sized ? static_cast<std::size_t>(std::min<ULONGLONG>(size.QuadPart, limit)) : 0,
                limit, [&](char* buffer, std::size_t wanted) {
                  DWORD got = 0;
                  // ReadFile counts in a DWORD. A larger request is cut to 1 GiB, and ReadStart
                  // asks again for the rest.
                  DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wanted, 1u << 30));
                  if (!ReadFile(in, buffer, chunk, &got, nullptr)) {
                    return ReadCount{0, {static_cast<int>(GetLastError()), std::system_category()}};
                  }
                  return ReadCount{got, {}};
                });
  CloseHandle(in);
  return read;
}

std::u16string SystemReason(const std::error_code& error) {
  // FormatMessageW looks up system codes only, so other categories supply their own message.
  if (error.category() != std::system_category()) {
    std::string text = error.message();
    return {text.begin(), text.end()};
  }
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the call stores a new buffer's address in text, hence the cast of its
  // address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments
  // are given.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason;
  if (length != 0 && text != nullptr) {
    reason.assign(text, text + length);
  }
  if (text != nullptr) {
    LocalFree(text);
  }
  // System messages usually end in a line break, which would show in the middle of a larger
  // message.
  while (!reason.empty() &&
         (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ')) {
    reason.pop_back();
  }
  // A code without a text still gives a reason: 12345 becomes "error 12345".
  if (reason.empty()) {
    std::string number = std::to_string(error.value());
    reason = u"error " + std::u16string(number.begin(), number.end());
  }
  return reason;
}

}  // namespace kumo
