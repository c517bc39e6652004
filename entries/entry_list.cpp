#include "entries/entry_list.h"

#include <utility>

#include "entries/text.h"

namespace kumo {

namespace {

std::size_t TextBytes(const std::u16string& text) {
  return sizeof(text) + (text.capacity() > 7 ? (text.capacity() + 1) * sizeof(char16_t) : 0);
}

std::size_t TextBytes(const std::vector<std::u16string>& texts) {
  std::size_t bytes = (texts.capacity() - texts.size()) * sizeof(std::u16string);
  for (const std::u16string& text : texts) {
    bytes += TextBytes(text);
  }
  return bytes;
}

// What a step holds, beyond the step itself when it holds nothing.
std::size_t StepBytes(const Step& step) {
  std::size_t bytes = sizeof(Step);
  switch (step.kind) {
    case Step::Kind::Inserted:
      break;
    case Step::Kind::Erased:
      bytes += TextBytes(step.text) + TextBytes(step.comment);
      break;
    case Step::Kind::Replaced:
      bytes += TextBytes(step.text);
      break;
    case Step::Kind::Comment:
      bytes += TextBytes(step.comment);
      break;
    case Step::Kind::List:
      bytes += TextBytes(step.items) + TextBytes(step.komento);
      break;
  }
  return bytes;
}

void Push(History& history, std::deque<Step>& side, Step step) {
  step.bytes = StepBytes(step);
  history.bytes += step.bytes;
  side.push_back(std::move(step));
}

Step Pop(History& history, std::deque<Step>& side) {
  Step step = std::move(side.back());
  side.pop_back();
  history.bytes -= step.bytes;
  return step;
}

// Keeps a new change: the redo side is dropped, and the oldest steps beyond
// the bounds, the newest one always kept.
void Record(Document& doc, Step step) {
  History& history = doc.history;
  step.selection = doc.selection;
  history.commentOpen = false;
  while (!history.redo.empty()) {
    Pop(history, history.redo);
  }
  Push(history, history.undo, std::move(step));
  while (history.undo.size() > 1 &&
         (history.undo.size() > kUndoSteps || history.bytes > kUndoBytes)) {
    history.bytes -= history.undo.front().bytes;
    history.undo.pop_front();
  }
}

void InsertAt(Document& doc, Platform& ui, Position pos, std::u16string text,
              std::u16string comment) {
  doc.items.insert(doc.items.begin() + pos, std::move(text));
  doc.komento.insert(doc.komento.begin() + pos, std::move(comment));
  ui.InsertItem(pos, doc.items[pos]);
}

// Puts the document into the step's state and the step into the document's
// old one, then shows the step's selection.
void Apply(Document& doc, FileDialogState& file, Platform& ui, Step& step) {
  switch (step.kind) {
    case Step::Kind::Inserted:
      step.text = std::move(doc.items[step.pos]);
      step.comment = std::move(doc.komento[step.pos]);
      doc.komento.erase(doc.komento.begin() + step.pos);
      doc.items.erase(doc.items.begin() + step.pos);
      ui.RemoveItem(step.pos);
      step.kind = Step::Kind::Erased;
      break;
    case Step::Kind::Erased:
      InsertAt(doc, ui, step.pos, std::move(step.text), std::move(step.comment));
      step.text = {};
      step.comment = {};
      step.kind = Step::Kind::Inserted;
      break;
    case Step::Kind::Replaced:
      doc.items[step.pos].swap(step.text);
      ui.ReplaceItem(step.pos, doc.items[step.pos]);
      break;
    case Step::Kind::Comment:
      doc.komento[step.pos].swap(step.comment);
      break;
    case Step::Kind::List:
      doc.items.swap(step.items);
      doc.komento.swap(step.komento);
      std::swap(doc.hasfile, step.hasfile);
      if (step.file) {
        std::swap(file, *step.file);
      }
      ui.ShowItems(doc.items);
      break;
  }
  std::swap(doc.selection, step.selection);
  SelectPosition(doc, ui, doc.selection);
}

bool Move(Document& doc, FileDialogState& file, Platform& ui, std::deque<Step>& from,
          std::deque<Step>& to) {
  History& history = doc.history;
  history.commentOpen = false;
  if (from.empty()) {
    return false;
  }
  Step step = Pop(history, from);
  Apply(doc, file, ui, step);
  Push(history, to, std::move(step));
  return true;
}

}  // namespace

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
  Step step;
  step.kind = Step::Kind::Inserted;
  step.pos = static_cast<Position>(Count(doc));
  Record(doc, std::move(step));
  doc.items.emplace_back(text);
  doc.komento.emplace_back();
  ui.AppendItem(text);
}

void ReplaceEntry(Document& doc, Platform& ui, Position pos, std::u16string_view text) {
  Step step;
  step.kind = Step::Kind::Replaced;
  step.pos = pos;
  step.text = std::move(doc.items[pos]);
  Record(doc, std::move(step));
  doc.items[pos] = text;
  ui.ReplaceItem(pos, text);
}

void EraseEntry(Document& doc, Platform& ui, Position pos) {
  Step step;
  step.kind = Step::Kind::Erased;
  step.pos = pos;
  step.text = std::move(doc.items[pos]);
  step.comment = std::move(doc.komento[pos]);
  Record(doc, std::move(step));
  doc.komento.erase(doc.komento.begin() + pos);
  doc.items.erase(doc.items.begin() + pos);
  ui.RemoveItem(pos);
}

void SetComment(Document& doc, Position pos, std::u16string comment) {
  std::u16string& stored = doc.komento[pos];
  if (stored == comment) {
    return;
  }
  History& history = doc.history;
  bool typing = history.commentOpen && !history.undo.empty() &&
                history.undo.back().kind == Step::Kind::Comment && history.undo.back().pos == pos;
  if (!typing) {
    Step step;
    step.kind = Step::Kind::Comment;
    step.pos = pos;
    step.comment = std::move(stored);
    Record(doc, std::move(step));
    history.commentOpen = true;
  }
  stored = std::move(comment);
}

void ReplaceAll(Document& doc, Platform& ui, std::vector<std::u16string> items,
                std::vector<std::u16string> komento, const FileDialogState* fileBefore) {
  komento.resize(items.size());
  // Swapped in, so that the vectors the window was shown stay the document's
  // own; the old list goes into the step whole, without a copy.
  bool change = !items.empty() || Count(doc) != 0 || doc.hasfile != 0 || fileBefore != nullptr;
  Step step;
  step.kind = Step::Kind::List;
  step.items.swap(doc.items);
  step.komento.swap(doc.komento);
  step.hasfile = doc.hasfile;
  if (fileBefore != nullptr) {
    step.file = *fileBefore;
  }
  doc.items.swap(items);
  doc.komento.swap(komento);
  // New of an empty list without a file is no step.
  if (change) {
    Record(doc, std::move(step));
  }
  doc.selection = -1;
  ui.ShowItems(doc.items);
  ShowSelection(doc, ui);
}

bool Undo(Document& doc, FileDialogState& file, Platform& ui) {
  return Move(doc, file, ui, doc.history.undo, doc.history.redo);
}

bool Redo(Document& doc, FileDialogState& file, Platform& ui) {
  return Move(doc, file, ui, doc.history.redo, doc.history.undo);
}

void EndCommentStep(Document& doc) {
  doc.history.commentOpen = false;
}

}  // namespace kumo
