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

// Reads into bytes[have, end); false with the error left in GetLastError.
bool ReadInto(HANDLE file, std::string& bytes, std::size_t& have, bool& ended) {
  while (have < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + have, chunk, &got, nullptr)) {
      return false;
    }
    if (got == 0) {
      ended = true;
      return true;
    }
    have += got;
  }
  return true;
}

}  // namespace

FileStart ReadFileStart(const fs::path& file, std::size_t limit) {
  HANDLE in = CreateFileW(file.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return Failure(GetLastError());
  }
  FileStart read;
  LARGE_INTEGER size{};
  if (GetFileType(in) == FILE_TYPE_DISK && GetFileSizeEx(in, &size) && size.QuadPart > 0) {
    read.bytes.resize(static_cast<std::size_t>(std::min<ULONGLONG>(size.QuadPart, limit)));
  }
  // The size known is read first; a file that grew meanwhile is read on to the limit.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t have = 0;
  bool ended = false;
  bool ok = true;
  while (ok && !ended) {
    if (have == read.bytes.size()) {
      if (have >= limit) {
        char next;
        DWORD past = 0;
        ok = ReadFile(in, &next, 1, &past, nullptr) != 0;
        read.more = past > 0;
        break;
      }
      read.bytes.resize(std::min(limit, have + kChunk));
    }
    ok = ReadInto(in, read.bytes, have, ended);
  }
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(in);
  if (!ok) {
    return Failure(error);
  }
  read.bytes.resize(have);
  read.ok = true;
  return read;
}

std::u16string SystemReason(const std::error_code& error) {
  if (error.category() != std::system_category()) {
    std::string text = error.message();
    return {text.begin(), text.end()};
  }
  wchar_t* text = nullptr;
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
  while (!reason.empty() &&
         (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    std::string number = std::to_string(error.value());
    reason = u"error " + std::u16string(number.begin(), number.end());
  }
  return reason;
}

}  // namespace kumo
