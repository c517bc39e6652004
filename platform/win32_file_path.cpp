/*
 * Implements paths and file queries in two halves. The path members work on the text alone: small
 * helpers find where the root name ends, where the relative part starts and where the last element
 * starts, and joining, splitting and normalising cut at those offsets. The file functions ask the
 * system instead, mostly through Query, which opens a handle, reads type and information, and
 * closes it again. System failures travel in the error_code argument, while Query treats a missing
 * file as a type of its own, not an error.
 */
#include "platform/win32_file_path.h"

#include <vector>

#include "platform/win32_api.h"

namespace kumo::fs {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The length of the root name: "C:", or "\\server" (also "\\?" of "\\?\C:\...").
std::size_t RootNameLength(std::wstring_view text) {
  if (text.size() >= 2 && text[1] == L':' &&
      ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'))) {
    return 2;
  }
  // The third character must not be a separator, so three leading separators count as a root
  // directory without a root name. For \\srv\share\a the result is 5, which makes "share" the
  // first relative element.
  if (text.size() >= 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2])) {
    std::size_t end = 2;
    while (end < text.size() && !IsSeparator(text[end])) {
      ++end;
    }
    return end;
  }
  return 0;
}

// Where the relative part starts: after the root name and every separator that follows it.
std::size_t RelativeStart(std::wstring_view text) {
  std::size_t at = RootNameLength(text);
  while (at < text.size() && IsSeparator(text[at])) {
    ++at;
  }
  return at;
}

// Where the last element starts.
std::size_t FileNameStart(std::wstring_view text) {
  std::size_t start = RelativeStart(text);
  std::size_t at = text.size();
  while (at > start && !IsSeparator(text[at - 1])) {
    --at;
  }
  return at;
}

// Call this directly after the call that failed, since a later Win32 call may replace the thread's
// last error.
std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// Errors that mean the name leads to nothing. Others, such as access denied, leave open whether
// the file exists, so Query reports them.
bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME ||
         error == ERROR_INVALID_DRIVE;
}

// Opens p for its attributes alone, links followed; folders too.
HANDLE OpenForQuery(const path& p) {
  // Access 0 is enough to read attributes and works where reading the content is refused. The
  // backup flag is required to open a folder, and full sharing avoids conflicts with programs that
  // have the file open.
  return CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The info is filled for regular files and folders only; for the other types it stays zero.
struct Queried {
  file_type type = file_type::none;
  BY_HANDLE_FILE_INFORMATION info{};
};

Queried Query(const path& p, std::error_code& error) {
  error.clear();
  HANDLE file = OpenForQuery(p);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD cause = GetLastError();
    if (IsMissing(cause)) {
      return {file_type::not_found, {}};
    }
    error = {static_cast<int>(cause), std::system_category()};
    return {};
  }
  Queried queried;
  DWORD kind = GetFileType(file);
  // Devices and pipes are sorted out first, because the file information call is meant for files
  // on disk.
  if (kind == FILE_TYPE_CHAR) {
    queried.type = file_type::character;
  } else if (kind == FILE_TYPE_PIPE) {
    queried.type = file_type::fifo;
  } else if (!GetFileInformationByHandle(file, &queried.info)) {
    // Read before CloseHandle, which could change the last error. The type stays none.
    error = LastError();
  } else {
    queried.type = (queried.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                       ? file_type::directory
                       : file_type::regular;
  }
  CloseHandle(file);
  return queried;
}

}  // namespace

path::path(std::string_view utf8) {
  if (utf8.empty()) {
    return;
  }
  // The first call only measures and the second converts. As the size is passed explicitly, no
  // terminating null is counted; a size of 0 would make the call fail, hence the early return.
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  text_.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text_.data(), length);
}

std::u8string path::u8string() const {
  if (text_.empty()) {
    return {};
  }
  int size = static_cast<int>(text_.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, text_.data(), size, nullptr, 0, nullptr, nullptr);
  std::u8string utf8(static_cast<std::size_t>(length), u8'\0');
  WideCharToMultiByte(CP_UTF8, 0, text_.data(), size, reinterpret_cast<char*>(utf8.data()), length,
                      nullptr, nullptr);
  return utf8;
}

// Joining "a" and "b" gives a\b, C:\a and \b give C:\b, and C: and "a" give C:a, since a bare
// drive has no file name to separate. An empty p after "a" adds just the separator.
path& path::operator/=(const path& p) {
  std::size_t rootName = RootNameLength(p.text_);
  if (rootName != 0) {
    text_ = p.text_;
  } else if (!p.text_.empty() && IsSeparator(p.text_[0])) {
    text_ = text_.substr(0, RootNameLength(text_)) + p.text_;
  } else {
    if (has_filename()) {
      text_ += preferred_separator;
    }
    text_ += p.text_;
  }
  return *this;
}

path path::filename() const {
  return std::wstring(text_.substr(FileNameStart(text_)));
}

path path::parent_path() const {
  if (!has_relative_path()) {
    return *this;
  }
  std::size_t relative = RelativeStart(text_);
  std::size_t end = FileNameStart(text_);
  while (end > relative && IsSeparator(text_[end - 1])) {
    --end;
  }
  return std::wstring(text_.substr(0, end));
}

bool path::has_relative_path() const {
  return RelativeStart(text_) < text_.size();
}

path path::lexically_normal() const {
  if (text_.empty()) {
    return {};
  }
  std::size_t rootName = RootNameLength(text_);
  std::size_t relative = RelativeStart(text_);
  bool rootDirectory = relative > rootName;
  // These are views into text_, which must stay unchanged until the result has been built.
  std::vector<std::wstring_view> kept;
  bool trailing = false;  // the last element kept is followed by a separator
  std::wstring_view rest = std::wstring_view(text_).substr(relative);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) {
      ++end;
    }
    std::wstring_view element = rest.substr(0, end);
    bool separated = end < rest.size();
    while (end < rest.size() && IsSeparator(rest[end])) {
      ++end;
    }
    rest.remove_prefix(end);
    if (element == L".") {
      trailing = true;
    } else if (element == L"..") {
      if (!kept.empty() && kept.back() != L"..") {
        kept.pop_back();
        trailing = true;
      } else if (!(rootDirectory && kept.empty())) {
        kept.push_back(element);
        trailing = false;  // no separator after a final ".."
      }
    } else {
      kept.push_back(element);
      trailing = separated;
    }
  }
  std::wstring normal = text_.substr(0, rootName);
  // Only the root name can still contain '/', as the kept elements were split at separators.
  for (wchar_t& c : normal) {
    c = IsSeparator(c) ? preferred_separator : c;
  }
  if (rootDirectory) {
    normal += preferred_separator;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    normal += kept[i];
    if (i + 1 < kept.size() || (trailing && kept[i] != L"..")) {
      normal += preferred_separator;
    }
  }
  // Everything cancelled out, as in a\.., so the current folder is named explicitly.
  if (normal.empty()) {
    normal = L".";
  }
  return normal;
}

// Compares text only: case counts, and a doubled separator differs from a single one. Use
// equivalent to ask whether two names reach the same file.
bool operator==(const path& a, const path& b) {
  if (a.text_.size() != b.text_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.text_.size(); ++i) {
    wchar_t x = a.text_[i];
    wchar_t y = b.text_[i];
    if (x != y && !(IsSeparator(x) && IsSeparator(y))) {
      return false;
    }
  }
  return true;
}

file_status status(const path& p, std::error_code& error) noexcept {
  return file_status(Query(p, error).type);
}

// False also covers a file that could not be queried; error then tells this from a missing one.
bool exists(const path& p, std::error_code& error) noexcept {
  file_type type = Query(p, error).type;
  return type != file_type::none && type != file_type::not_found;
}

bool is_regular_file(const path& p, std::error_code& error) noexcept {
  return Query(p, error).type == file_type::regular;
}

bool is_directory(const path& p, std::error_code& error) noexcept {
  return Query(p, error).type == file_type::directory;
}

std::uintmax_t file_size(const path& p, std::error_code& error) noexcept {
  Queried queried = Query(p, error);
  if (queried.type != file_type::regular) {
    // Keeps the system's own cause when Query has already set one.
    if (!error) {
      error = std::make_error_code(queried.type == file_type::not_found
                                       ? std::errc::no_such_file_or_directory
                                       : std::errc::not_supported);
    }
    return static_cast<std::uintmax_t>(-1);
  }
  // The cast comes before the shift because a 32-bit value cannot be shifted by 32. High 1 and low
  // 5 give 4294967301.
  return (static_cast<std::uintmax_t>(queried.info.nFileSizeHigh) << 32) |
         queried.info.nFileSizeLow;
}

bool equivalent(const path& a, const path& b, std::error_code& error) noexcept {
  Queried first = Query(a, error);
  // Must be checked before the second Query, which clears error.
  if (error) {
    return false;
  }
  Queried second = Query(b, error);
  if (error) {
    return false;
  }
  if (first.type == file_type::not_found || second.type == file_type::not_found) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  return first.info.dwVolumeSerialNumber == second.info.dwVolumeSerialNumber &&
         first.info.nFileIndexHigh == second.info.nFileIndexHigh &&
         first.info.nFileIndexLow == second.info.nFileIndexLow;
}

bool create_directories(const path& p, std::error_code& error) {
  error.clear();
  if (p.empty() || is_directory(p, error)) {
    return false;
  }
  path parent = p.parent_path();
  // Missing parents are made first, from the top down. The comparison with p ends the recursion at
  // a root, which is its own parent.
  if (!parent.empty() && !(parent == p) && !is_directory(parent, error)) {
    create_directories(parent, error);
    // The return value would not do here, since false also means that the folder already existed.
    if (error) {
      return false;
    }
  }
  if (!CreateDirectoryW(p.c_str(), nullptr)) {
    DWORD cause = GetLastError();
    // The folder may have appeared since the check above, which is no failure; a file of that name
    // is. The cause was saved first because is_directory overwrites error.
    if (cause == ERROR_ALREADY_EXISTS && is_directory(p, error)) {
      return false;
    }
    error = {static_cast<int>(cause), std::system_category()};
    return false;
  }
  return true;
}

path absolute(const path& p, std::error_code& error) {
  error.clear();
  DWORD length = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
  // The measuring call counts the terminating null and the filling call does not: for C:\ab they
  // return 6 and 5, so a result below the buffer size means success.
  std::wstring full(length, L'\0');
  if (length != 0) {
    length = GetFullPathNameW(p.c_str(), length, full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) {
    error = LastError();
    return p;
  }
  full.resize(length);
  return full;
}

}  // namespace kumo::fs
