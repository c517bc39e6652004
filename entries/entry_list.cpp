#include "entries/entry_list.h"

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

}  // namespace kumo
