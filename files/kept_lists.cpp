/*
 * Keeps dated copies of lists in a folder and deletes the older ones by a rule. KeepList runs the
 * whole course: PlaceKept prepares the folder and picks a free name, the bytes are written, and
 * PruneKept thins the folder. A caller that makes the copy by other means calls PlaceKept before
 * it and PruneKept after it. There is no index: time and owning list are read back from the file
 * names, so the code that builds names and the code that cuts them apart must agree on every
 * position.
 */
#include "files/kept_lists.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "files/atomic_write.h"
#include "files/read_file.h"

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kumo {

namespace {

using Native = fs::path::string_type;

constexpr std::string_view kExtension = ".kum";
// Must equal the length of what Stamp prints: 10 for the date, 1 space, 8 for the time and 4 for
// ".mmm". With it the tail is 1 + 23 + 1 + 8 + 4 = 37 characters.
constexpr std::size_t kStampLength = 23;  // "YYYY-MM-DD HH-MM-SS.mmm"
constexpr std::size_t kTagLength = 8;
// " " stamp " " tag ".kum": what every kept name ends with.
constexpr std::size_t kTailLength = 1 + kStampLength + 1 + kTagLength + 4;

Native Ascii(std::string_view text) {
  return Native(text.begin(), text.end());
}

std::string Stamp(KeptClock::time_point when) {
  // The count is split by hand since std::tm holds no milliseconds: 5,045 ms gives second 5 and
  // "045".
  auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[64];
  // Zero padding fixes each field's width, which both cutting the stamp out by position and
  // comparing stamps as text depend on.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(milliseconds % 1000));
  return text;
}

// Eight hex digits of the list's whole name, the same at every save of it.
std::string Tag(const fs::path& list) {
  std::error_code error;
  // Made absolute so that a relative and a full spelling of one file share a tag. An empty name
  // stays empty, so lists without a name all get the tag 811c9dc5, the starting value itself.
  fs::path whole = list.empty() ? list : fs::absolute(list, error);
  std::uint32_t hash = 2166136261u;
  for (auto unit : whole.native()) {
    // Unsigned arithmetic wraps at 32 bits. A change to this step would give lists new tags, and
    // copies kept under the old ones would no longer count as theirs.
    hash = (hash ^ static_cast<std::uint32_t>(unit)) * 16777619u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return text;
}

Native StemOf(const fs::path& list) {
  Native name = list.filename().native();
  Native extension = Ascii(kExtension);
  // The extension is matched in either case, 'K' (75) + 32 being 'k' (107), so "memo.KUM" gives
  // "memo" while "memo.txt" stays whole. The name must be longer than the extension, so a file
  // called just ".kum" keeps its name.
  if (name.size() > extension.size() &&
      std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                 [](auto ours, auto theirs) {
                   return ours == theirs || (theirs >= 'A' && theirs <= 'Z' && theirs + 32 == ours);
                 })) {
    name.resize(name.size() - extension.size());
  }
  // Reached only when the list has no filename, as stripping always leaves at least one character.
  if (name.empty()) {
    return fs::path(std::string("\xE7\x84\xA1\xE9\xA1\x8C")).native();  // 無題
  }
  return name;
}

// stamp and tag are cut out of name; size is what the file adds towards maxBytes.
struct Kept {
  Native name;
  Native stamp;
  Native tag;
  std::uintmax_t size = 0;
};

// A file of a folder, as its listing shows it.
struct Listed {
  Native name;
  bool regular = false;  // a file, not a folder, a link or a device
  std::uintmax_t size = 0;
};

// The files in folder, with what the listing tells of each, in one pass: on
// Windows each question asked of a file by name costs more than the listing.
// Nothing when the folder cannot be read.
std::vector<Listed> FilesIn(const fs::path& folder) {
  std::vector<Listed> files;
#ifdef _WIN32
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return files;
  }
  do {
    bool regular =
        (found.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
    files.push_back(
        {found.cFileName, regular,
         (static_cast<std::uintmax_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
  } while (FindNextFileW(search, &found));
  FindClose(search);
#else
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return files;
  }
  while (dirent* entry = readdir(dir)) {
    std::error_code error;
    fs::path file = folder / entry->d_name;
    bool regular = fs::is_regular_file(file, error);
    std::uintmax_t size = regular ? fs::file_size(file, error) : 0;
    // After an error the size counts as 0, since file_size then returns the largest value of its
    // type, which would upset the total in Prune.
    files.push_back({entry->d_name, regular, error ? 0 : size});
  }
  closedir(dir);
#endif
  return files;
}

// A failure is not reported; the file simply stays in the folder, where a later listing finds it
// again.
void Remove(const fs::path& file) {
#ifdef _WIN32
  DeleteFileW(file.c_str());
#else
  unlink(file.c_str());
#endif
}

// The kept lists in folder: regular files whose names have a kept name's tail.
std::vector<Kept> KeptIn(const fs::path& folder) {
  std::vector<Kept> kept;
  for (Listed& file : FilesIn(folder)) {
    Native& name = file.name;
    std::size_t n = name.size();
    // Positions are counted from the end because the stem varies in length. With a stem of 4, n is
    // 41 and the spaces must be at 41 - 37 = 4 and 41 - 13 = 28. A name of 37 or fewer has no stem
    // and is passed over.
    if (n <= kTailLength || name[n - kTailLength] != ' ' || name[n - kTagLength - 5] != ' ' ||
        name.compare(n - 4, 4, Ascii(kExtension)) != 0) {
      continue;
    }
    if (!file.regular) {
      continue;
    }
    Kept entry;
    entry.stamp = name.substr(n - kTailLength + 1, kStampLength);
    entry.tag = name.substr(n - kTagLength - 4, kTagLength);
    entry.size = file.size;
    // Moved last, because the stamp and the tag above are cut from this same string.
    entry.name = std::move(name);
    kept.push_back(std::move(entry));
  }
  // Newest first; the stamps sort as the times do.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    // Equal stamps are ordered by name, so the order does not depend on the listing.
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.name > b.name;
  });
  return kept;
}

// Two passes: the first limits the number of copies, the second their total size. The copy named
// keep survives both, even when it alone exceeds maxBytes.
void Prune(const fs::path& folder, const Native& keep, const Native& tag, const KeepRule& rule) {
  std::vector<Kept> kept = KeptIn(folder);
  std::vector<Kept> staying;
  int counted = 0;
  for (Kept& entry : kept) {
    bool counts = !rule.perList || entry.tag == tag;
    // Entries come newest first, so the first rule.newest that count stay and later ones go. With
    // perList and newest 2, tags A, B, A, A lose only the last: B belongs to another list and
    // neither counts nor is removed here.
    if (entry.name != keep && counts && counted >= rule.newest) {
      Remove(folder / fs::path(entry.name));
      continue;
    }
    counted += counts ? 1 : 0;
    staying.push_back(std::move(entry));
  }
  // Zero means no limit on size.
  if (rule.maxBytes == 0) {
    return;
  }
  std::uintmax_t total = 0;
  for (const Kept& entry : staying) {
    total += entry.size;
  }
  // Goes from the oldest up, across the copies of all lists, whatever perList says. Sizes 50, 30,
  // 40, newest first, with a limit of 100 make 120; removing the 40 leaves 80 and ends the loop.
  for (auto oldest = staying.rbegin(); oldest != staying.rend() && total > rule.maxBytes;
       ++oldest) {
    if (oldest->name != keep) {
      Remove(folder / fs::path(oldest->name));
      total -= oldest->size;
    }
  }
}

// Makes folder and its parent, for the user alone; false when it is not ours.
bool MakePrivateFolder(const fs::path& folder, std::u16string& reason) {
  std::error_code error;
#ifdef _WIN32
  // Beneath the user's local application data, which only the user may enter.
  fs::create_directories(folder, error);
  // The result of the creation is not consulted: what matters is that a folder is there now. If
  // something else has the name, error may be clear, hence the substitute reason.
  if (!fs::is_directory(folder, error)) {
    reason = SystemReason(error ? error : std::make_error_code(std::errc::not_a_directory));
    return false;
  }
  return true;
#else
  fs::path parent = folder.parent_path();
  fs::create_directories(parent.parent_path(), error);
  // The parent comes first, as mkdir makes one level only. Levels above these two get the default
  // permissions.
  for (const fs::path& level : {parent, folder}) {
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = SystemReason(std::error_code(errno, std::generic_category()));
      return false;
    }
  }
  struct stat st {};
  // lstat does not follow links, so a link in the folder's place is refused, as is a folder of
  // another user.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    reason = SystemReason(std::make_error_code(std::errc::permission_denied));
    return false;
  }
  // mkdir's mode does not touch a folder that already existed: one with 0755 has 055 left under
  // the mask and is narrowed to 0700.
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    reason = SystemReason(std::error_code(errno, std::generic_category()));
    return false;
  }
  return true;
#endif
}

}  // namespace

fs::path KeptName(const fs::path& list, KeptClock::time_point when) {
  return fs::path(StemOf(list) + Ascii(" " + Stamp(when) + " " + Tag(list)) + Ascii(kExtension));
}

KeptResult PlaceKept(const fs::path& folder, const fs::path& list, KeptClock::time_point when) {
  KeptResult result;
  if (folder.empty()) {
    result.reason = SystemReason(std::make_error_code(std::errc::no_such_file_or_directory));
    return result;
  }
  if (!MakePrivateFolder(folder, result.reason)) {
    return result;
  }
  // A name of its own, even for two saves within the same millisecond.
  fs::path file = folder / KeptName(list, when);
  for (int tries = 0; tries < 1000; ++tries) {
    std::error_code error;
    if (!fs::exists(file, error)) {
      break;
    }
    // Moving the time on, rather than adding a suffix, keeps the name in the layout KeptIn
    // recognizes: with .123 taken, .124 is tried.
    when += std::chrono::milliseconds(1);
    file = folder / KeptName(list, when);
  }
  // Only a name has been chosen; the caller still has to create the file.
  result.ok = true;
  result.file = file;
  return result;
}

void PruneKept(const fs::path& folder, const fs::path& kept, const fs::path& list,
               const KeepRule& rule) {
  // list must be the path PlaceKept was given, or the tag will not match the new copy's.
  Prune(folder, kept.filename().native(), Ascii(Tag(list)), rule);
}

KeptResult KeepList(const fs::path& folder, const fs::path& list, Pieces bytes,
                    KeptClock::time_point when, const KeepRule& rule) {
  KeptResult result = PlaceKept(folder, list, when);
  if (!result.ok) {
    return result;
  }
  WriteResult written = WriteFileAtomically(result.file, bytes);
  // Leaving before the pruning means that a failed write costs none of the older copies.
  if (!written.ok) {
    return {false, written.reason, {}};
  }
#ifndef _WIN32
  // Narrows the copy to its owner, whatever mode the write gave it.
  chmod(result.file.c_str(), 0600);
#endif
  PruneKept(folder, result.file, list, rule);
  return result;
}

}  // namespace kumo
