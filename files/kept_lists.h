// Lists kept on the user's behalf in a folder only the user may enter: the
// old content of a list file before a save replaced it, and a list changed but
// not saved when the program ended. Each is an ordinary list file, named from
// its list's name and the time so that a user finds it by eye.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/atomic_write.h"
#include "platform/file_path.h"

namespace kumo {

// How many kept lists stay in a folder.
struct KeepRule {
  int newest;               // the newest this many stay
  bool perList;             // counted for each list apart rather than for all together
  std::uintmax_t maxBytes;  // the whole folder at most this size, oldest first removed; 0: no cap
};

inline constexpr KeepRule kVersionsRule{20, true, 200'000'000};
inline constexpr KeepRule kUnsavedRule{20, false, 0};

using KeptClock = std::chrono::system_clock;

// The kept list's file name: the list's name without ".kum" ("無題" for a list
// with no file), the local time as "YYYY-MM-DD HH-MM-SS.mmm", eight hex
// digits that tell lists of the same name in different folders apart, ".kum".
fs::path KeptName(const fs::path& list, KeptClock::time_point when);

struct KeptResult {
  bool ok = false;
  std::u16string reason;  // why not, in the system's words
  fs::path file;          // the kept list, on success
};

// Writes bytes into folder (made as needed, the user's alone) as a kept copy
// of list taken at when, then removes the oldest beyond rule, never this one.
KeptResult KeepList(const fs::path& folder, const fs::path& list, Pieces bytes,
                    KeptClock::time_point when, const KeepRule& rule);
inline KeptResult KeepList(const fs::path& folder, const fs::path& list, std::string_view bytes,
                           KeptClock::time_point when, const KeepRule& rule) {
  return KeepList(folder, list, Pieces(&bytes, 1), when, rule);
}

// The name a kept copy of list taken at when gets in folder (made as needed,
// the user's alone), taken by no file yet; for a writer that makes the file.
KeptResult PlaceKept(const fs::path& folder, const fs::path& list, KeptClock::time_point when);

// Removes the kept lists of folder beyond rule, oldest first, never kept,
// which holds a copy of list.
void PruneKept(const fs::path& folder, const fs::path& kept, const fs::path& list,
               const KeepRule& rule);

}  // namespace kumo
