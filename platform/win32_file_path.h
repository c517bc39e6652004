// kumo::fs on Windows: the part of std::filesystem the core uses, over Win32.
// Names and meanings follow std::filesystem, so that the core reads the same
// on every platform; what differs is said beside it.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kumo::fs {

class path;

// Another path type that holds UTF-16 as ours does: std::filesystem::path on Windows.
template <class Other>
concept ForeignPath =
    !std::same_as<Other, path> && std::constructible_from<Other, const std::wstring&> &&
    requires(const Other& other) {
  { other.native() } -> std::convertible_to<const std::wstring&>;
};

// A file's name as Windows spells it, in UTF-16. Both '\' and '/' separate.
class path {
 public:
  using value_type = wchar_t;
  using string_type = std::wstring;
  static constexpr value_type preferred_separator = L'\\';

  path() = default;
  path(std::wstring text) : text_(std::move(text)) {}
  path(const wchar_t* text) : text_(text) {}
  path(std::wstring_view text) : text_(text) {}
  // From UTF-8, as std::filesystem::u8path reads it (std's char is the ANSI code page).
  path(std::string_view utf8);
  path(const char* utf8) : path(std::string_view(utf8)) {}
  path(const std::string& utf8) : path(std::string_view(utf8)) {}

  // To and from std::filesystem::path, which the tests use; a template, so
  // that the program itself never links std::filesystem.
  template <ForeignPath Other>
  path(const Other& other) : text_(other.native()) {}
  template <ForeignPath Other>
  operator Other() const {
    return Other(text_);
  }

  const std::wstring& native() const noexcept { return text_; }
  const wchar_t* c_str() const noexcept { return text_.c_str(); }
  std::wstring wstring() const { return text_; }
  std::u16string u16string() const { return {text_.begin(), text_.end()}; }
  // UTF-8; a lone surrogate becomes U+FFFD.
  std::u8string u8string() const;
  bool empty() const noexcept { return text_.empty(); }

  // Appends a separator when this path has a file name, then p; a p with a
  // root name ("C:", "\\server") replaces this path, and a p with only a root
  // directory keeps just this path's root name.
  path& operator/=(const path& p);
  friend path operator/(path folder, const path& p) { return folder /= p; }

  // The last element, empty after a trailing separator or for a root alone.
  path filename() const;
  // Without the last element and the separators before it; a root alone is its own parent.
  path parent_path() const;
  bool has_filename() const { return !filename().empty(); }
  bool has_relative_path() const;
  // "." and "x\.." elements removed, separators made '\' and single.
  path lexically_normal() const;

  // Equal when the texts are, '/' counting as '\'.
  friend bool operator==(const path& a, const path& b);
  template <ForeignPath Other>
  friend bool operator==(const path& a, const Other& b) {
    return a == path(b);
  }

 private:
  std::wstring text_;
};

enum class file_type {
  none,
  not_found,
  regular,
  directory,
  symlink,
  block,
  character,
  fifo,
  socket,
  unknown
};

class file_status {
 public:
  explicit file_status(file_type type = file_type::none) : type_(type) {}
  file_type type() const noexcept { return type_; }

 private:
  file_type type_;
};

// The kind of file that p names, links followed: not_found with no error when
// there is none, none with the system's error when it cannot be told.
file_status status(const path& p, std::error_code& error) noexcept;
bool exists(const path& p, std::error_code& error) noexcept;
bool is_regular_file(const path& p, std::error_code& error) noexcept;
bool is_directory(const path& p, std::error_code& error) noexcept;
// The size in bytes of a file; static_cast<uintmax_t>(-1) with an error.
std::uintmax_t file_size(const path& p, std::error_code& error) noexcept;
// Whether a and b are one file; false with an error when either is missing.
bool equivalent(const path& a, const path& b, std::error_code& error) noexcept;
// Makes the folder p and the missing ones above it; true when it made p.
bool create_directories(const path& p, std::error_code& error);
// p against the current folder; p itself with an error.
path absolute(const path& p, std::error_code& error);

}  // namespace kumo::fs
