#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "files/atomic_write.h"
#include "files/spare_name.h"

namespace kumo {

namespace fs = std::filesystem;

namespace {

std::u16string Reason(int error) {
  return fs::path(strerror(error)).u16string();
}

WriteResult Failure(int error) {
  return {false, Reason(error), {}, {}};
}

FileIdentity IdentityFrom(const struct stat& st) {
  constexpr std::int64_t kSecond = 1000000000;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec * kSecond + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * kSecond + st.st_ctim.tv_nsec};
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int d) : fd(d) {}
  ~Descriptor() {
    if (fd >= 0) {
      close(fd);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// Writes all of bytes: at offset when there is one, which moves past them,
// else where the file stands.
bool WriteFrom(int fd, std::string_view bytes, std::optional<off_t>& offset) {
  while (!bytes.empty()) {
    ssize_t written = offset ? pwrite(fd, bytes.data(), bytes.size(), *offset)
                             : write(fd, bytes.data(), bytes.size());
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
    if (offset) {
      *offset += written;
    }
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset = std::nullopt) {
  return WriteFrom(fd, bytes, offset);
}

// Writes the pieces one after another: from offset when there is one.
bool WriteAll(int fd, Pieces pieces, std::optional<off_t> offset = std::nullopt) {
  for (std::string_view piece : pieces) {
    if (!WriteFrom(fd, piece, offset)) {
      return false;
    }
  }
  return true;
}

// Writes pieces over the start of fd and cuts it there, then flushes it to disk.
bool OverwriteWith(int fd, Pieces pieces) {
  off_t size = 0;
  for (std::string_view piece : pieces) {
    size += static_cast<off_t>(piece.size());
  }
  return WriteAll(fd, pieces, 0) && ftruncate(fd, size) == 0 && fsync(fd) == 0;
}

// Copies the whole content of from, read from its start, into to, a piece at
// a time so that memory stays small whatever the size: appended to a fresh
// to, else written over its start. to is cut where the content ends and
// flushed to disk.
bool CopyContent(int from, int to, bool fresh) {
  char buffer[1 << 16];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      return ftruncate(to, at) == 0 && fsync(to) == 0;
    }
    std::string_view piece(buffer, static_cast<std::size_t>(n));
    if (!(fresh ? WriteAll(to, piece) : WriteAll(to, piece, at))) {
      return false;
    }
    at += n;
  }
}

// The kernel's protected_symlinks rule, kept whether or not the kernel
// applies it: in a sticky folder that anyone may write, a link is followed
// only by its owner or when the folder's owner owns it, root included, so
// that another user cannot lead a save into a file of their choosing.
bool MayFollow(const fs::path& link, const struct stat& st) {
  if (st.st_uid == geteuid()) {
    return true;
  }
  struct stat folder {};
  fs::path parent = link.parent_path();
  if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) {
    return false;
  }
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || folder.st_uid == st.st_uid;
}

// Follows links at the end of path until a name that is no link; that name
// need not exist yet, so that a dangling link gets its file made.
bool FollowLinks(fs::path& path, int& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      error = errno;
      return error == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
      return true;
    }
    if (!MayFollow(path, st)) {
      error = EACCES;
      return false;
    }
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n < 0 || static_cast<std::size_t>(n) >= to.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    fs::path next(to.substr(0, static_cast<std::size_t>(n)));
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  error = ELOOP;
  return false;
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Makes a rename or an unlink in folder survive a crash.
void SyncFolder(const fs::path& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Copies the whole content of from into a new file at to, readable by this
// user alone, without holding it in memory: by the kernel where it can copy
// between the two files, else a piece at a time. Flushed to disk.
bool CopyToNew(int from, const fs::path& to, int& error) {
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd < 0) {
    error = errno;
    return false;
  }
  loff_t in = 0;
  loff_t at = 0;
  bool copied = false;
  for (;;) {
    ssize_t n = copy_file_range(from, &in, out.fd, &at, std::size_t{1} << 30, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && at == 0 &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
         errno == EPERM)) {
      copied = CopyContent(from, out.fd, true);  // the file systems cannot copy between them
      break;
    }
    if (n <= 0) {
      copied = n == 0 && fsync(out.fd) == 0;
      break;
    }
  }
  if (!copied) {
    error = errno;
    unlink(to.c_str());
    return false;
  }
  SyncFolder(FolderOf(to));
  return true;
}

// Gives target's file the name keepAt as well, just before a rename takes
// target's name from it; a copy where no link can be made (another file
// system, one without links). Never over a file that has the name already.
OldKept KeepBeforeRename(const fs::path& target, const fs::path& keepAt, int& error) {
  if (link(target.c_str(), keepAt.c_str()) == 0) {
    return OldKept::Linked;
  }
  error = errno;
  if (error == EEXIST) {
    return OldKept::None;
  }
  Descriptor old(open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (old.fd < 0) {
    error = errno;
    return OldKept::None;
  }
  return CopyToNew(old.fd, keepAt, error) ? OldKept::Copied : OldKept::None;
}

// Removes the names in keepAt's folder that a save killed between its link
// and its rename left to target's own file: such a name would count as
// another link at every later save and change with the file. Whether any
// were removed.
bool RemoveLeftLinks(const fs::path& keepAt, const struct stat& st) {
  DIR* dir = opendir(FolderOf(keepAt).c_str());
  if (dir == nullptr) {
    return false;
  }
  bool removed = false;
  int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    struct stat named {};
    if (fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode) &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
      removed = unlinkat(dirFd, entry->d_name, 0) == 0 || removed;
    }
  }
  closedir(dir);
  return removed;
}

// Once the rename has taken target's name from the old file, keepAt is its
// one name: it becomes this user's alone, with the live file left as it is.
void MakeKeptPrivate(const fs::path& keepAt, const struct stat& old) {
  Descriptor kept(open(keepAt.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (kept.fd < 0 || fstat(kept.fd, &st) != 0 || st.st_dev != old.st_dev ||
      st.st_ino != old.st_ino) {
    return;
  }
  if (st.st_uid != geteuid() || st.st_gid != getegid()) {
    // Only root gets here: a save of another user's file.
    int ignored = fchown(kept.fd, geteuid(), getegid());
    (void)ignored;
  }
  fchmod(kept.fd, 0600);
  SyncFolder(FolderOf(keepAt));
}

// Whether this process may change the file. The system lets root write any
// file, but a file with no write permission for anyone was made read-only on
// purpose, and root is refused it too, as editors do.
bool MayWrite(const fs::path& file, const struct stat& st, int& error) {
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    error = errno;
    return false;
  }
  if (geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    error = EACCES;
    return false;
  }
  return true;
}

mode_t CurrentUmask() {
  // Reading it from the kernel leaves it alone for the other threads.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      return static_cast<mode_t>(strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// A new file named for target in folder, readable by its owner only from the
// start, and locked for as long as the descriptor is open so that the
// leftover sweep of a save running at the same time leaves it alone.
int CreateSpare(const fs::path& folder, const fs::path& target, std::string_view kind,
                fs::path& path) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder / SpareName(target, static_cast<std::uint32_t>(random()), kind);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  return -1;
}

// Removes the temporaries that killed saves of target left in folder: only
// regular files named for target, that no running save holds, of this user or
// of target's owner, whom a save by root may have given the temporary already.
void RemoveLeftovers(const fs::path& folder, const fs::path& target, uid_t targetOwner) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    if (!IsSpareName(entry->d_name, target, kTemporaryKind)) {
      continue;
    }
    Descriptor leftover(
        openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    struct stat named {};
    if (leftover.fd >= 0 && fstat(leftover.fd, &held) == 0 && S_ISREG(held.st_mode) &&
        (held.st_uid == geteuid() || held.st_uid == targetOwner) &&
        flock(leftover.fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      unlinkat(dirFd, entry->d_name, 0);
    }
  }
  closedir(dir);
}

// The user's cache folder, empty when the environment names none.
fs::path CacheBase() {
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  if (cache != nullptr && cache[0] == '/') {
    return cache;
  }
  if (home != nullptr && home[0] == '/') {
    return fs::path(home) / ".cache";
  }
  return {};
}

// A folder only this user can enter, for the copy of a file whose own folder
// takes no new files: the user's cache folder, else a fresh one in the
// system's temporary folder. made says whether it is new and removable.
fs::path PrivateFolder(bool& made) {
  made = false;
  fs::path base = CacheBase();
  if (!base.empty()) {
    fs::path folder = base / "kumomaru";
    mkdir(base.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0) {
      return folder;
    }
  }
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "kumomaru-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) {
    return {};
  }
  made = true;
  return pattern;
}

// Gives fd the extended attributes of file, its access control list among them.
bool CopyAttributes(const fs::path& file, int fd) {
  std::string names(1024, '\0');
  ssize_t length;
  while ((length = llistxattr(file.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
    names.resize(names.size() * 4);
  }
  if (length < 0) {
    return errno == ENOTSUP;
  }
  names.resize(static_cast<std::size_t>(length));
  std::string value(1024, '\0');
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    ssize_t size;
    while ((size = lgetxattr(file.c_str(), name, value.data(), value.size())) < 0 &&
           errno == ERANGE) {
      value.resize(value.size() * 4);
    }
    if (size < 0 || fsetxattr(fd, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
      return false;
    }
  }
  return true;
}

enum class Outcome { Done, Failed, CannotKeep };

struct Attempt {
  Outcome outcome = Outcome::Failed;
  int error = 0;
  FileIdentity written;
  OldKept oldKept = OldKept::None;
  int keepError = 0;  // why the old content was not kept
};

// Why a rename cannot put a file in target's place while target itself may be written.
bool KeptOnlyInPlace(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EXDEV || error == EBUSY;
}

// The usual way: a temporary with the final owner, group, extended attributes
// and mode, renamed over target. The old file is kept at keepAt when asked.
Attempt ReplaceByRename(const fs::path& target, const struct stat* old, Pieces bytes,
                        const fs::path& keepAt) {
  fs::path folder = FolderOf(target);
  fs::path temporary;
  Descriptor file(CreateSpare(folder, target, kTemporaryKind, temporary));
  if (file.fd < 0) {
    int error = errno;
    return {old != nullptr && KeptOnlyInPlace(error) ? Outcome::CannotKeep : Outcome::Failed,
            error,
            {}};
  }
  Attempt attempt;
  struct stat mine {};
  if (!WriteAll(file.fd, bytes) || fstat(file.fd, &mine) != 0) {
    attempt = {Outcome::Failed, errno, {}};
  } else if (old != nullptr && (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
             fchown(file.fd, old->st_uid, old->st_gid) != 0) {
    attempt = {Outcome::CannotKeep, errno, {}};
  } else if (old != nullptr && !CopyAttributes(target, file.fd)) {
    attempt = {Outcome::CannotKeep, errno, {}};
  } else if (fchmod(file.fd, old != nullptr ? old->st_mode & 07777 : 0666 & ~CurrentUmask()) != 0) {
    attempt = {old != nullptr ? Outcome::CannotKeep : Outcome::Failed, errno, {}};
  } else if (fsync(file.fd) != 0) {
    attempt = {Outcome::Failed, errno, {}};
  } else {
    // Linked only now that rename is decided on: a link made before would
    // itself count as another link to the file.
    int keepError = 0;
    OldKept kept = old != nullptr && !keepAt.empty() ? KeepBeforeRename(target, keepAt, keepError)
                                                     : OldKept::None;
    if (rename(temporary.c_str(), target.c_str()) == 0) {
      SyncFolder(folder);
      if (kept == OldKept::Linked) {
        MakeKeptPrivate(keepAt, *old);
      }
      fstat(file.fd, &mine);
      return {Outcome::Done, 0, IdentityFrom(mine), kept, keepError};
    }
    int error = errno;
    if (kept != OldKept::None) {
      unlink(keepAt.c_str());
    }
    attempt = {old != nullptr && KeptOnlyInPlace(error) ? Outcome::CannotKeep : Outcome::Failed,
               error,
               {}};
  }
  unlink(temporary.c_str());
  return attempt;
}

// A flushed copy of the content of fd, beside target if its folder takes it,
// else in a private folder.
struct Copy {
  int fd = -1;
  fs::path path;
  bool ownFolder = false;  // the folder was made for this copy alone
};

Copy CopyAside(int fd, const fs::path& target, int& error) {
  Copy copy;
  copy.fd = CreateSpare(FolderOf(target), target, kCopyKind, copy.path);
  if (copy.fd < 0) {
    fs::path folder = PrivateFolder(copy.ownFolder);
    copy.fd = folder.empty() ? -1 : CreateSpare(folder, target, kCopyKind, copy.path);
  }
  if (copy.fd < 0) {
    error = errno;
    return {};
  }
  if (!CopyContent(fd, copy.fd, true)) {
    error = errno;
    close(copy.fd);
    unlink(copy.path.c_str());
    return {};
  }
  SyncFolder(copy.path.parent_path());
  return copy;
}

void RemoveCopy(Copy& copy) {
  close(copy.fd);
  unlink(copy.path.c_str());
  fs::path folder = copy.path.parent_path();
  if (copy.ownFolder) {
    rmdir(folder.c_str());
  }
  SyncFolder(folder);
}

// Moves the in-place rewrite's copy to keepAt once the rewrite is done: the
// copy is flushed and this user's alone already. Copied where it cannot move.
void KeepCopy(Copy& copy, const fs::path& keepAt, KeepReport& kept) {
  int error = 0;
  if (link(copy.path.c_str(), keepAt.c_str()) == 0) {
    kept.how = OldKept::Moved;
    SyncFolder(FolderOf(keepAt));
  } else if (error = errno; error != EEXIST && CopyToNew(copy.fd, keepAt, error)) {
    kept.how = OldKept::Copied;
  } else {
    kept.reason = Reason(error);
  }
  RemoveCopy(copy);
}

// Rewrites target's own inode, so that owner, group, mode, links and mounts
// stay as they are. Its old content is copied aside first and put back if the
// write fails; where that fails too, the copy stays and the result names it.
// On success the copy becomes the old content kept at keepAt, when asked.
WriteResult WriteInPlace(const fs::path& target, Pieces bytes, const fs::path& keepAt,
                         KeepReport& kept) {
  Descriptor file(open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) {
    return Failure(errno);
  }
  int error = 0;
  Copy copy = CopyAside(file.fd, target, error);
  if (copy.fd < 0) {
    return Failure(error);
  }
  struct stat now {};
  if (OverwriteWith(file.fd, bytes) && fstat(file.fd, &now) == 0) {
    if (keepAt.empty()) {
      RemoveCopy(copy);
    } else {
      KeepCopy(copy, keepAt, kept);
    }
    return {true, {}, {}, IdentityFrom(now)};
  }
  error = errno;
  if (CopyContent(copy.fd, file.fd, false)) {
    RemoveCopy(copy);
    return Failure(error);
  }
  close(copy.fd);
  return {false, Reason(error), copy.path, {}};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    return std::nullopt;
  }
  return IdentityFrom(st);
}

std::vector<fs::path> LeftCopiesOf(const fs::path& requested) {
  fs::path target = requested;
  int error = 0;
  FollowLinks(target, error);
  std::vector<std::pair<std::int64_t, fs::path>> found;
  fs::path cache = CacheBase();
  for (const fs::path& folder : {FolderOf(target), cache.empty() ? cache : cache / "kumomaru"}) {
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) {
      continue;
    }
    while (dirent* entry = readdir(dir)) {
      struct stat st {};
      fs::path copy = folder / entry->d_name;
      if (IsSpareName(entry->d_name, target, kCopyKind) && lstat(copy.c_str(), &st) == 0 &&
          S_ISREG(st.st_mode)) {
        found.emplace_back(IdentityFrom(st).modified, copy);
      }
    }
    closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<fs::path> copies;
  for (auto& [modified, copy] : found) {
    copies.push_back(std::move(copy));
  }
  return copies;
}

WriteResult WriteFileAtomically(const fs::path& requested, Pieces bytes,
                                const WriteOptions& options, KeepReport& kept) {
  fs::path target = requested;
  int error = 0;
  if (!FollowLinks(target, error)) {
    return Failure(error);
  }
  struct stat old {};
  bool exists = error != ENOENT;
  if (exists && stat(target.c_str(), &old) != 0) {
    return Failure(errno);
  }
  if (exists && S_ISDIR(old.st_mode)) {
    return Failure(EISDIR);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    return {false, u"ファイルではありません。", {}, {}};
  }
  if (exists && !MayWrite(target, old, error)) {
    return Failure(error);
  }
  RemoveLeftovers(FolderOf(target), target, exists ? old.st_uid : geteuid());
  fs::path keepAt = exists ? options.keepOldAt : fs::path();
  if (exists && old.st_nlink > 1 && !keepAt.empty() && RemoveLeftLinks(keepAt, old) &&
      stat(target.c_str(), &old) != 0) {
    return Failure(errno);
  }
  if (exists && old.st_nlink > 1) {
    return WriteInPlace(target, bytes, keepAt, kept);
  }
  Attempt attempt = ReplaceByRename(target, exists ? &old : nullptr, bytes, keepAt);
  switch (attempt.outcome) {
    case Outcome::Done:
      kept.how = attempt.oldKept;
      if (!keepAt.empty() && attempt.oldKept == OldKept::None) {
        kept.reason = Reason(attempt.keepError);
      }
      return {true, {}, {}, attempt.written};
    case Outcome::CannotKeep:
      return WriteInPlace(target, bytes, keepAt, kept);
    case Outcome::Failed:
      break;
  }
  return Failure(attempt.error);
}

}  // namespace kumo
