// The document: the entries, one comment per position, the selection, and
// whether a file name is in force. Its entries, comments and selection change
// only through the operations below, each of which tells the window what
// changed, so that the window's list always mirrors the document, and keeps
// what Undo needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entries/history.h"
#include "platform/platform.h"

namespace kumo {

// The largest count a 16-bit position can address.
inline constexpr int kMaxEntries = 32767;

struct Document {
  std::vector<std::u16string> items;    // the entries of cmb1, in display order
  std::vector<std::u16string> komento;  // komento[i] is the comment of items[i]; same size
  Position selection = -1;              // -1: nothing selected
  std::uint8_t hasfile = 0;             // 1 while Save may write without asking for a name
  History history = {};                 // of the changes below
};

inline int Count(const Document& doc) {
  return static_cast<int>(doc.items.size());
}

// Whether pos is the position of an entry.
inline bool IsEntry(const Document& doc, int pos) {
  return pos >= 0 && pos < Count(doc);
}

// Whether an entry is selected; komento is read only then.
inline bool HasSelection(const Document& doc) {
  return IsEntry(doc, doc.selection);
}

// The text of the selected entry, empty when nothing is selected.
std::u16string SelectedText(const Document& doc);

// The label text: " n / m", selection + 1 over the count.
std::u16string PositionText(const Document& doc);

// The handling of the list's Click: the comment box and the label follow the selection.
void ShowSelection(const Document& doc, Platform& ui);

// --- The document's changes.

// Selects pos (-1: none) the way a user's choice does, ShowSelection included.
void SelectPosition(Document& doc, Platform& ui, Position pos);
// Takes pos (-1: none) as the selection that the list shows already, the user's
// own choice: only the comment box and the label follow.
void ChoosePosition(Document& doc, Platform& ui, Position pos);
// Appends an entry with an empty comment; the caller checks kMaxEntries and selects.
void AppendEntry(Document& doc, Platform& ui, std::u16string_view text);
// Gives the entry at pos a new text; its comment stays.
void ReplaceEntry(Document& doc, Platform& ui, Position pos, std::u16string_view text);
// Removes the entry at pos and its comment; the caller selects what follows.
void EraseEntry(Document& doc, Platform& ui, Position pos);
// Stores comment as the comment of pos, which the comment box shows already.
void SetComment(Document& doc, Position pos, std::u16string comment);
// Replaces every entry and comment (a comment missing at the end is empty):
// nothing selected, the comment box empty. fileBefore is the file in force
// that went with the old list, which Undo brings back with it, hasfile and
// all; without it Undo leaves the file in force as it finds it.
void ReplaceAll(Document& doc, Platform& ui, std::vector<std::u16string> items,
                std::vector<std::u16string> komento, const FileDialogState* fileBefore = nullptr);

// --- Undo and Redo of those changes. Each step brings back the list, the
// selection, the comment box and the label as they were, and after an Open
// the file in force too; no file is touched. False when there is no step.
bool Undo(Document& doc, FileDialogState& file, Platform& ui);
bool Redo(Document& doc, FileDialogState& file, Platform& ui);
// The comment box got the focus: the comment edits from now on are a step of their own.
void EndCommentStep(Document& doc);

}  // namespace kumo
