#include "entries/entry_list.h"

#include <utility>

#include "entries/text.h"

namespace kumo {

std::u16string SelectedText(const Document& doc) {
  return HasSelection(doc) ? doc.items[doc.selection] : std::u16string();
}

std::u16string PositionText(const Document& doc) {
  return NumberForm(doc.selection + 1) + u" /" + NumberForm(Count(doc));
}

void ShowSelection(const Document& doc, Platform& ui) {
  // Nothing selected shows an empty box.
  ui.SetCommentText(HasSelection(doc) ? std::u16string_view(doc.komento[doc.selection]) : u"");
  ui.SetPositionLabel(PositionText(doc));
}

void SelectPosition(Document& doc, Platform& ui, Position pos) {
  doc.selection = pos;
  ui.ShowSelected(pos);
  ShowSelection(doc, ui);
}

void ChoosePosition(Document& doc, Platform& ui, Position pos) {
  doc.selection = pos;
  ShowSelection(doc, ui);
}

void AppendEntry(Document& doc, Platform& ui, std::u16string_view text) {
  doc.items.emplace_back(text);
  doc.komento.emplace_back();
  ui.AppendItem(text);
}

void ReplaceEntry(Document& doc, Platform& ui, Position pos, std::u16string_view text) {
  doc.items[pos] = text;
  ui.ReplaceItem(pos, text);
}

void EraseEntry(Document& doc, Platform& ui, Position pos) {
  doc.komento.erase(doc.komento.begin() + pos);
  doc.items.erase(doc.items.begin() + pos);
  ui.RemoveItem(pos);
}

void SetComment(Document& doc, Position pos, std::u16string comment) {
  doc.komento[pos] = std::move(comment);
}

void ReplaceAll(Document& doc, Platform& ui, std::vector<std::u16string> items,
                std::vector<std::u16string> komento) {
  komento.resize(items.size());
  // Swapped in, so that the vectors the window was shown stay the document's own;
  // the old texts are freed before the window is told.
  doc.items.swap(items);
  doc.komento.swap(komento);
  std::vector<std::u16string>().swap(items);
  std::vector<std::u16string>().swap(komento);
  doc.selection = -1;
  ui.ShowItems(doc.items);
  ShowSelection(doc, ui);
}

}  // namespace kumo
