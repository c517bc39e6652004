// The commands that change the list: add, modify, delete, new, and storing
// the comment typed for the selected entry.
#pragma once

#include <string_view>

#include "entries/entry_list.h"
#include "platform/platform.h"

namespace kumo {

// Appends text and selects it; false (and nothing changed) when the list is full.
bool AddEntry(Document& doc, Platform& ui, std::u16string_view text);
// Asks for a text and adds it; an empty answer or Cancel changes nothing.
void AskAddEntry(Document& doc, Platform& ui);
// Asks for a new text for the selected entry; its comment stays.
void EditEntry(Document& doc, Platform& ui);
// Stores the comment box's text as the selected entry's comment.
void StoreComment(Document& doc, Platform& ui);
// Deletes the selected entry after asking, or says that there is nothing to delete.
void RequestDelete(Document& doc, Platform& ui);
// Asks, then removes the selected entry and its comment.
void DeleteEntry(Document& doc, Platform& ui);
// Starts a new, empty list; asks nothing. file, the file in force, is kept
// with the old list, so that Undo brings back the two together.
void ClearList(Document& doc, Platform& ui, const FileDialogState* file = nullptr);

}  // namespace kumo
