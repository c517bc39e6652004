#include "platform/win32_api.h"
// After <windows.h>, which it needs.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string>

#include "files/atomic_write.h"
#include "files/read_file.h"
#include "files/spare_name.h"

namespace kumo {

namespace {

WriteResult Failure(DWORD error) {
  return {false, SystemReason({static_cast<int>(error), std::system_category()}), {}, {}};
}

fs::path Beside(const fs::path& folder, const fs::path& target, std::string_view kind,
                int attempt) {
  ULONGLONG tick = GetTickCount64();
  DWORD unique = GetCurrentProcessId() * 2654435761u ^ static_cast<DWORD>(tick) ^
                 static_cast<DWORD>(tick >> 32) ^ static_cast<DWORD>(attempt) * 40503u;
  std::string name = SpareName(target, unique, kind);
  return folder / std::wstring(name.begin(), name.end());
}

// Closes a security descriptor made from text when it goes out of scope.
struct Security {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  Security() {
    // Protected, with full control for the file's owner alone.
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                         &attributes.lpSecurityDescriptor, nullptr);
  }
  ~Security() {
    if (attributes.lpSecurityDescriptor != nullptr) {
      LocalFree(attributes.lpSecurityDescriptor);
    }
  }
  Security(const Security&) = delete;
  Security& operator=(const Security&) = delete;
};

// The temporary is opened without sharing, so that the leftover sweep of a
// save running at the same time cannot delete it. When it is to replace a
// file, only its owner may open it until it is given the old file's access
// list; a new file takes its folder's from the start, as it will keep it.
// A copy of an old content is only ever its owner's.
HANDLE CreateSpare(const fs::path& folder, const fs::path& target, std::string_view kind,
                   bool ownerOnly, fs::path& path, DWORD& error) {
  Security owner;
  SECURITY_ATTRIBUTES* security =
      ownerOnly && owner.attributes.lpSecurityDescriptor != nullptr ? &owner.attributes : nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = Beside(folder, target, kind, attempt);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, security,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// Deletes a file of the save's own. One made owner-only reads as read-only
// under Wine, which DeleteFileW refuses, so the mark goes first.
void RemoveOwn(const fs::path& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  DeleteFileW(path.c_str());
}

// Deletes the temporaries that killed saves of target left in folder,
// whatever their attributes. A running save holds its temporary open
// unshared, so that neither its attributes nor its name can be touched.
void RemoveLeftovers(const fs::path& folder, const fs::path& target) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder / L".kum*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    std::wstring wide = found.cFileName;
    if (std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c > 0x7F; }) ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    std::string name(wide.begin(), wide.end());
    if (IsSpareName(name, target, kTemporaryKind)) {
      RemoveOwn(folder / wide);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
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

bool WriteAll(HANDLE file, Pieces pieces) {
  for (std::string_view piece : pieces) {
    if (!WriteAll(file, piece)) {
      return false;
    }
  }
  return true;
}

bool ReadAll(HANDLE file, std::string& content) {
  LARGE_INTEGER size{};
  LARGE_INTEGER start{};
  if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  content.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file, content.data() + done, chunk, &read, nullptr)) {
      return false;
    }
    if (read == 0) {
      break;
    }
    done += read;
  }
  content.resize(done);
  return true;
}

// Puts bytes in place of file's content, flushed.
bool OverwriteWith(HANDLE file, Pieces bytes) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, bytes) &&
         SetEndOfFile(file) && FlushFileBuffers(file);
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  return FileIdentity{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                      join(info.nFileSizeHigh, info.nFileSizeLow),
                      static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime,
                                                     info.ftLastWriteTime.dwLowDateTime)),
                      0};
}

// Rewrites the file itself, so that every hard link to it sees the new list.
// Its old content is copied beside it and flushed first, and put back if the
// write fails; where that fails too, the copy stays and the result names it.
// On success the copy becomes the old content kept at keepAt, when asked.
// The file's identity is the caller's to take, once file is closed.
WriteResult WriteInPlace(const fs::path& folder, const fs::path& target, HANDLE file, Pieces bytes,
                         const fs::path& keepAt, KeepReport& kept) {
  std::string old;
  if (!ReadAll(file, old)) {
    return Failure(GetLastError());
  }
  std::string_view oldView = old;
  fs::path copyPath;
  DWORD error = ERROR_SUCCESS;
  HANDLE copy = CreateSpare(folder, target, kCopyKind, true, copyPath, error);
  if (copy == INVALID_HANDLE_VALUE) {
    return Failure(error);
  }
  if (!WriteAll(copy, oldView) || !FlushFileBuffers(copy)) {
    error = GetLastError();
    CloseHandle(copy);
    RemoveOwn(copyPath);
    return Failure(error);
  }
  CloseHandle(copy);
  if (OverwriteWith(file, bytes)) {
    // The copy is flushed and its owner's alone already; moved whole, or not at all.
    if (!keepAt.empty() && MoveFileExW(copyPath.c_str(), keepAt.c_str(),
                                       MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
      kept.how = OldKept::Moved;
    } else {
      if (!keepAt.empty()) {
        kept.reason = SystemReason({static_cast<int>(GetLastError()), std::system_category()});
      }
      RemoveOwn(copyPath);
    }
    return {true, {}, {}, {}};
  }
  error = GetLastError();
  if (OverwriteWith(file, Pieces(&oldView, 1))) {
    RemoveOwn(copyPath);
    return Failure(error);
  }
  WriteResult result = Failure(error);
  result.keptCopy = copyPath;
  return result;
}

// The file opened for rewriting in place when it has other hard links, which
// a rename would leave holding the old list; INVALID_HANDLE_VALUE otherwise.
HANDLE OpenIfLinked(const fs::path& target) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1) {
    return file;
  }
  CloseHandle(file);
  return INVALID_HANDLE_VALUE;
}

// What a save needs to know of the file a name leads to, from one open: each
// call on a file costs Wine a trip to its server, more than writing a small list.
struct Existing {
  fs::path target;  // the file a link leads to; the name itself when it leads nowhere
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  DWORD links = 0;                        // 0 when unknown
  std::optional<FileIdentity> identity;   // when it could be read
  PSECURITY_DESCRIPTOR access = nullptr;  // its access list, when it could be read
  PACL list = nullptr;
  Existing() = default;
  Existing(const Existing&) = delete;
  Existing& operator=(const Existing&) = delete;
  ~Existing() {
    if (access != nullptr) {
      LocalFree(access);
    }
  }
};

void Inspect(const fs::path& path, Existing& existing) {
  existing.target = path;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(path.c_str(), READ_CONTROL, share, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileW(path.c_str(), 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    existing.attributes = GetFileAttributesW(path.c_str());
    return;
  }
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                       FILE_NAME_NORMALIZED);
  }
  if (length != 0 && length < final.size()) {
    final.resize(length);
    existing.target = final;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info)) {
    existing.attributes = info.dwFileAttributes;
    existing.links = info.nNumberOfLinks;
    existing.identity = IdentityFrom(info);
  } else {
    existing.attributes = GetFileAttributesW(existing.target.c_str());
  }
  if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      &existing.list, nullptr, &existing.access) != ERROR_SUCCESS) {
    existing.access = nullptr;
    existing.list = nullptr;
  }
  CloseHandle(file);
}

bool MoveInto(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Gives the temporary, through its handle, the access list the old file has,
// inherited or its own, and the old file's attributes.
// The rename that follows replaces the old file whole or not at all.
// ReplaceFileW moves the old file away first and the new one in after it (Wine
// does so, with or without a backup name): a kill between the two leaves no
// file. So the temporary takes them before the rename.
DWORD TakeOver(const Existing& existing, HANDLE temporary) {
  PACL list = existing.list;
  PSECURITY_DESCRIPTOR descriptor = existing.access;
  PSECURITY_DESCRIPTOR read = nullptr;
  if (descriptor == nullptr) {
    DWORD error =
        GetNamedSecurityInfoW(existing.target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &list, nullptr, &read);
    if (error != ERROR_SUCCESS) {
      return error;
    }
    descriptor = read;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
  DWORD error = SetSecurityInfo(temporary, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
  if (read != nullptr) {
    LocalFree(read);
  }
  if (error != ERROR_SUCCESS) {
    return error;
  }
  // Also clears the read-only mark that an owner-only file shows under Wine.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes =
      existing.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (basic.FileAttributes == 0) {
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  }
  SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic);
  return ERROR_SUCCESS;
}

// The same file: its volume and its index, whatever its size or time.
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.file == b.file;
}

// Removes the names in keepAt's folder that a save killed between its link
// and its rename left on target's file, which would count as other links and
// have the next save rewrite the kept version along with the list.
bool RemoveLeftLinks(const fs::path& keepAt, const FileIdentity& target) {
  fs::path folder = keepAt.parent_path();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return false;
  }
  bool removed = false;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    fs::path named = folder / found.cFileName;
    std::optional<FileIdentity> identity = IdentityOf(named);
    if (identity && SameFile(*identity, target)) {
      RemoveOwn(named);
      removed = true;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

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

// Gives target's file the name keepAt as well, just before the rename takes
// target's name from it, so that nothing is copied; where the two folders
// cannot share a file (another volume, a file system without links), a
// flushed copy is made instead.
OldKept KeepBeforeRename(const fs::path& target, const fs::path& keepAt, DWORD& error) {
  if (CreateHardLinkW(keepAt.c_str(), target.c_str(), nullptr)) {
    return OldKept::Linked;
  }
  error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return OldKept::None;
  }
  return CopyOld(target, keepAt, error) ? OldKept::Copied : OldKept::None;
}

// Once the rename has taken target's name from the old file, keepAt is its
// one name: it becomes its owner's alone, as a copy would be.
void MakeKeptPrivate(const fs::path& keepAt) {
  HANDLE kept =
      CreateFileW(keepAt.c_str(), READ_CONTROL | WRITE_DAC | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (kept == INVALID_HANDLE_VALUE) {
    return;
  }
  Security owner;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (owner.attributes.lpSecurityDescriptor != nullptr &&
      GetSecurityDescriptorDacl(owner.attributes.lpSecurityDescriptor, &present, &list,
                                &defaulted) &&
      present) {
    SetSecurityInfo(kept, SE_FILE_OBJECT,
                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                    nullptr, list, nullptr);
  }
  CloseHandle(kept);
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) {
    return std::nullopt;
  }
  return IdentityFrom(info);
}

WriteResult WriteFileAtomically(const fs::path& requested, Pieces bytes,
                                const WriteOptions& options, KeepReport& kept) {
  Existing existing;
  Inspect(requested, existing);
  const fs::path& target = existing.target;
  fs::path folder = target.parent_path();
  if (folder.empty()) {
    folder = L".";
  }
  DWORD attributes = existing.attributes;
  bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
  if (replacing && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // Marked read-only on purpose: replacing it would drop the mark silently.
    return Failure(ERROR_ACCESS_DENIED);
  }
  if (replacing && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A file never takes a folder's place.
    return Failure(ERROR_ACCESS_DENIED);
  }
  RemoveLeftovers(folder, target);
  const fs::path& keepAt = replacing ? options.keepOldAt : fs::path();
  if (replacing && existing.links > 1 && !keepAt.empty() && existing.identity &&
      RemoveLeftLinks(keepAt, *existing.identity)) {
    existing.links = 0;  // counted again below, on the file itself
  }
  if (HANDLE linked =
          replacing && existing.links != 1 ? OpenIfLinked(target) : INVALID_HANDLE_VALUE;
      linked != INVALID_HANDLE_VALUE) {
    WriteResult result = WriteInPlace(folder, target, linked, bytes, keepAt, kept);
    CloseHandle(linked);
    if (result.ok) {
      result.written = IdentityOf(target).value_or(FileIdentity{});
    }
    return result;
  }
  DWORD error = ERROR_SUCCESS;
  fs::path temporary;
  HANDLE file = CreateSpare(folder, target, kTemporaryKind, replacing, temporary, error);
  if (file == INVALID_HANDLE_VALUE) {
    return Failure(error);
  }
  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file) != 0;
  if (!ok) {
    error = GetLastError();
  }
  if (ok && replacing) {
    error = TakeOver(existing, file);
    ok = error == ERROR_SUCCESS;
  }
  // The rename keeps the file as it is now: its identity is the written file's.
  BY_HANDLE_FILE_INFORMATION info;
  bool known = ok && GetFileInformationByHandle(file, &info) != 0;
  // The temporary is renamed by name; from here to the rename another save's
  // sweep could take it, which fails this save and leaves target whole.
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  // Linked only now that the rename is decided on: a link made before would
  // itself count as another link to the file.
  DWORD keepError = ERROR_SUCCESS;
  OldKept how = ok && !keepAt.empty() ? KeepBeforeRename(target, keepAt, keepError) : OldKept::None;
  if (ok && !MoveInto(temporary, target)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    if (how != OldKept::None) {
      RemoveOwn(keepAt);
    }
    RemoveOwn(temporary);
    return Failure(error);
  }
  if (how == OldKept::Linked) {
    MakeKeptPrivate(keepAt);
  }
  kept.how = how;
  if (!keepAt.empty() && how == OldKept::None) {
    kept.reason = SystemReason({static_cast<int>(keepError), std::system_category()});
  }
  return {true, {}, {}, known ? IdentityFrom(info) : IdentityOf(target).value_or(FileIdentity{})};
}

std::vector<fs::path> LeftCopiesOf(const fs::path&) {
  return {};  // every save here renames a whole new file into place
}

}  // namespace kumo
