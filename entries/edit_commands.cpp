#include "entries/edit_commands.h"

#include <string>

#include "entries/text.h"

namespace kumo {

namespace {

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  quoted += text;
  quoted += u'"';
  return quoted;
}

}  // namespace

bool AddEntry(Document& doc, Platform& ui, std::u16string_view text) {
  if (Count(doc) >= kMaxEntries) {
    return false;
  }
  doc.items.emplace_back(text);
  doc.komento.emplace_back();
  doc.modified = true;
  ui.AppendItem(text);
  SelectPosition(doc, ui, static_cast<Position>(Count(doc) - 1));
  return true;
}

void AskAddEntry(Document& doc, Platform& ui) {
  // Refuse before asking, so that nothing the user types is thrown away.
  if (Count(doc) >= kMaxEntries) {
    ui.ShowMessage(u"これ以上文字列を追加できません。", Buttons::Ok);
    return;
  }
  std::u16string answer = ui.InputBox(u"追加する文字列を入力して下さい。");
  if (!answer.empty()) {
    AddEntry(doc, ui, answer);
  }
}

void EditEntry(Document& doc, Platform& ui) {
  if (!HasSelection(doc)) {
    ui.ShowMessage(u"修正する文字列を選択して下さい。", Buttons::Ok);
    return;
  }
  std::u16string prompt = u"文字列を入力して下さい。";
  prompt += crlf;
  prompt += crlf;
  prompt += u"現在の文字列 ";
  prompt += crlf;
  prompt += Quoted(SelectedText(doc));
  std::u16string answer = ui.InputBox(prompt);
  if (answer.empty()) {
    return;
  }
  doc.items[doc.selection] = answer;
  doc.modified = true;
  ui.ReplaceItem(doc.selection, answer);
}

void StoreComment(Document& doc, Platform& ui) {
  if (HasSelection(doc)) {
    std::u16string text = WithCrLf(ui.CommentText());
    if (text != doc.komento[doc.selection]) {
      doc.komento[doc.selection] = std::move(text);
      doc.modified = true;
    }
    return;
  }
  ui.ShowMessage(u"コメントを入力する前に文字列を入力して下さい", Buttons::Ok);
  ui.SetCommentText(u"");
}

void RequestDelete(Document& doc, Platform& ui) {
  if (Count(doc) != 0) {
    DeleteEntry(doc, ui);
    return;
  }
  ui.ShowMessage(u"リストには削除出来る文字列はありません。", Buttons::Ok);
}

void DeleteEntry(Document& doc, Platform& ui) {
  // With nothing selected there is nothing to ask about, and nothing happens.
  if (!HasSelection(doc)) {
    return;
  }
  std::u16string question = u"リストから";
  question += crlf;
  question += Quoted(SelectedText(doc));
  question += u"を削除しますか？";
  if (ui.ShowMessage(question, Buttons::OkCancel) != Answer::Ok) {
    return;
  }
  ui.SetCommentText(u"");
  StoreComment(doc, ui);

  Position removed = doc.selection;
  int next = Count(doc) >= 2 ? removed : 0;
  doc.komento.erase(doc.komento.begin() + removed);
  doc.items.erase(doc.items.begin() + removed);
  doc.modified = true;
  ui.RemoveItem(removed);

  if (Count(doc) != 0) {
    // Deleting position k >= 1 selects k - 1; deleting position 0 selects nothing.
    SelectPosition(doc, ui, static_cast<Position>(next - 1));
  } else {
    doc.selection = -1;
    ui.ShowSelected(-1);
    ui.SetPositionLabel(PositionText(doc));
  }
}

void ClearList(Document& doc, Platform& ui) {
  doc.komento.clear();
  doc.items.clear();
  doc.selection = -1;
  ui.ShowItems(doc.items);
  ui.SetPositionLabel(PositionText(doc));
  ui.SetCommentText(u"");
  ui.FocusList();
  doc.hasfile = 0;
  doc.modified = false;
}

}  // namespace kumo
