#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <system_error>

#include "files/atomic_write.h"

namespace kumo {

namespace {

std::u16string Reason(int error) {
  return std::filesystem::path(strerror(error)).u16string();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      if (written == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file beside target, created with the usual 0666 & ~umask.
int CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& name,
                    std::string& path) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = (folder / ("." + name.string() + "." + std::to_string(random() % 1000000000))).string();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

// Makes the rename itself survive a crash.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& requested, std::string_view bytes) {
  // Replace the file a link points to, not the link.
  std::filesystem::path target = requested;
  std::error_code error;
  if (std::filesystem::is_symlink(target, error)) {
    target = std::filesystem::weakly_canonical(target, error);
    if (error) {
      return {false, Reason(error.value())};
    }
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  std::string temporary;
  int fd = CreateTemporary(folder, target.filename(), temporary);
  if (fd < 0) {
    return {false, Reason(errno)};
  }
  // An existing file keeps its permissions.
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  }
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int failure = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return {false, Reason(failure)};
  }
  SyncFolder(folder);
  return {true, {}};
}

}  // namespace kumo
