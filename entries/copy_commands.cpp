#include "entries/copy_commands.h"

#include <string>

#include "entries/links.h"
#include "entries/text.h"

namespace kumo {

void CopyText(const Document& doc, Focus cmbfocus, Platform& ui) {
  if (cmbfocus == Focus::List) {
    ui.SetClipboardText(SelectedText(doc));
    return;
  }
  // The whole comment, whatever part of it is selected.
  ui.SetClipboardText(WithCrLf(ui.CommentText()));
}

void OpenBookmark(const Document& doc, Focus cmbfocus, bool bookmarkOn, Platform& ui) {
  if (!bookmarkOn) {
    return;
  }
  std::u16string text = cmbfocus == Focus::List ? SelectedText(doc) : ui.CommentText();
  if (!IsLink(text)) {
    return;
  }
  // Handed over as one URL, never as a command line, so nothing in it can become an option.
  std::optional<std::u16string> url = LinkUrl(text);
  if (!url || !ui.OpenUrl(*url)) {
    ui.ShowMessage(u"リンクを開けませんでした。", Buttons::Ok);
  }
}

}  // namespace kumo
