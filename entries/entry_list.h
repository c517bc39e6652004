// The document: the entries, one comment per position, the selection, and
// whether a file name is in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kumo {

// The largest count a 16-bit position can address.
inline constexpr int kMaxEntries = 32767;

struct Document {
  std::vector<std::u16string> items;    // the entries of cmb1, in display order
  std::vector<std::u16string> komento;  // komento[i] is the comment of items[i]; same size
  Position selection = -1;              // -1: nothing selected
  std::uint8_t hasfile = 0;             // 1 while Save may write without asking for a name
  // The list changed since the last New, Open or Save: each command that
  // changes items or komento sets it, and those three clear it.
  bool modified = false;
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

// Selects pos (-1: none) the way a user's choice does, ShowSelection included.
void SelectPosition(Document& doc, Platform& ui, Position pos);

}  // namespace kumo
