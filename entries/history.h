// What Undo and Redo keep: for each change of the document only what it
// changed, so that a step costs what its change touched (undoing New of a
// whole list holds that one list, once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/platform.h"

namespace kumo {

// The steps kept, and the texts they may hold in all. The newest step is kept
// whatever it holds.
inline constexpr std::size_t kUndoSteps = 1000;
inline constexpr std::size_t kUndoBytes = std::size_t{256} << 20;

// What the file dialog keeps from one use to the next: the file in force.
struct FileDialogState {
  fs::path FileName;  // the name last confirmed in either dialog; empty at start
  // The file as this window last read or wrote it, to notice another's change before Save.
  std::optional<FileIdentity> seen = std::nullopt;
};

// One change, holding the document's other state: applying it swaps that with
// the document's, and the step goes over to the other side (Undo to Redo).
struct Step {
  enum class Kind : std::uint8_t {
    Inserted,  // the entry at pos is there; applying takes it out
    Erased,    // text and comment were at pos; applying puts them back
    Replaced,  // text is the entry's other text
    Comment,   // comment is the comment's other text
    List,      // items, komento, hasfile and file are the other list's
  };
  Kind kind = Kind::Inserted;
  Position pos = -1;
  Position selection = -1;  // the other state's selection
  std::u16string text;
  std::u16string comment;
  std::vector<std::u16string> items;
  std::vector<std::u16string> komento;
  std::uint8_t hasfile = 0;
  std::optional<FileDialogState> file;  // the other file in force; none: left as it is
  std::size_t bytes = 0;                // what it holds, as counted in History::bytes
};

struct History {
  std::deque<Step> undo;  // oldest first
  std::deque<Step> redo;  // the next Redo last
  // The last step is the comment still being typed: the edits made while the
  // comment box has the focus count as one step.
  bool commentOpen = false;
  std::size_t bytes = 0;  // held by both sides
};

}  // namespace kumo
