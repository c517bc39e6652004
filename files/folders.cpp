/*
 * Judges folders by trying them rather than by their attributes alone. FolderAcceptsWrites creates
 * and deletes a randomly named file, drawing another name while the drawn one is taken;
 * IsInstallationFolder compares folders by identity and then looks at the layout around them.
 * PortableFolder passes on the platform's own answer, and its empty path for an installed copy
 * fails FolderAcceptsWrites, so a caller can chain the two and fall back to another folder.
 */
#include "files/folders.h"

#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kumo {

namespace {

fs::path ProbeName(std::random_device& random) {
  std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  return ".kumomaru-probe-" + std::to_string(value);
}

enum class Created { Yes, NameTaken, No };

// Creates file, failing when anything of that name exists; removes it again.
Created CreateAndRemove(const fs::path& file) {
#ifdef _WIN32
  // CREATE_NEW refuses an existing name, and delete-on-close makes CloseHandle below the removal.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Created::NameTaken
                                                                       : Created::No;
  }
  CloseHandle(handle);
  return Created::Yes;
#else
  // O_EXCL with O_CREAT makes an existing name, even a dangling link, fail with EEXIST, the one
  // error worth another name.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return errno == EEXIST ? Created::NameTaken : Created::No;
  }
  ::close(fd);
  ::unlink(file.c_str());
  return Created::Yes;
#endif
}

// Without a trailing separator, which some Windows calls take for no folder at all.
fs::path WithoutTrailingSeparator(const fs::path& folder) {
  // "C:\dir\" becomes "C:\dir", but a bare root such as "C:\" has no relative path and stays
  // whole.
  return folder.has_filename() || !folder.has_relative_path() ? folder : folder.parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return !a.empty() && !b.empty() &&
         fs::equivalent(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b), error);
}

}  // namespace

bool FolderAcceptsWrites(const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) {
    return false;
  }
  std::random_device random;
  // A taken name is someone else's file: leave it and draw another.
  for (int attempt = 0; attempt < 8; ++attempt) {
    switch (CreateAndRemove(folder / ProbeName(random))) {
      case Created::Yes:
        return true;
      case Created::No:
        return false;
      case Created::NameTaken:
        break;
    }
  }
  // Eight taken names in a row count as a folder that takes no writes.
  return false;
}

bool IsInstallationFolder(const fs::path& programFolder, const fs::path& installedBinFolder) {
  if (programFolder.empty()) {
    return false;
  }
  if (SameFolder(programFolder, installedBinFolder)) {
    return true;
  }
  // "/opt/x/bin/." normalizes to "/opt/x/bin/", whose filename is empty; the step to the parent
  // path then gives "/opt/x/bin", so that "bin" can be compared.
  fs::path folder = programFolder.lexically_normal();
  if (!folder.has_filename()) {
    folder = folder.parent_path();
  }
  std::error_code error;
  return folder.filename() == "bin" &&
         fs::is_regular_file(folder.parent_path() / "share" / "applications" / "kumomaru.desktop",
                             error);
}

fs::path PortableFolder(Platform& ui) {
  if (ui.IsInstalled()) {
    return {};
  }
  return ui.ProgramFolder();
}

}  // namespace kumo
