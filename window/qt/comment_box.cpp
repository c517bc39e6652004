#include "window/qt/comment_box.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace kumo::qt {

namespace {

// How many of the latest removals an undo can bring back exactly.
constexpr std::size_t kRemovalsKept = 256;

// Characters that the box's document keeps as a line break of its own.
bool IsBoxBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// How well a line may be cut between before and after: 2 after a space or
// a Japanese full stop or comma, 1 between two Japanese characters, 0 where
// a wrap would not break, and -1 inside a surrogate pair.
int CutQuality(char16_t before, char16_t after) {
  if (IsHighSurrogate(before) && IsLowSurrogate(after)) {
    return -1;
  }
  switch (before) {
    case u' ':
    case u'\t':
    case 0x3001:  // 、
    case 0x3002:  // 。
    case 0xFF0C:  // ，
    case 0xFF0E:  // ．
    case 0xFF01:  // ！
    case 0xFF1F:  // ？
      return 2;
    default:
      return before >= 0x2E80 && after >= 0x2E80 ? 1 : 0;
  }
}

// What the box holds for the held text: every break as LF, for one block each.
QString Shown(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    if (IsBoxBreak(c.unicode())) {
      c = u'\n';
    }
  }
  return shown;
}

// text as the box's document holds it, U+2029 for each line break.
QString InBox(const QString& text) {
  QString inBox = text;
  for (QChar& c : inBox) {
    if (IsBoxBreak(c.unicode())) {
      c = QChar(0x2029);
    }
  }
  return inBox;
}

// text with each CR LF as the one LF the box makes of it.
QString WithLf(const QString& text) {
  QString lines;
  lines.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
      lines += text[i];
    }
  }
  return lines;
}

// The box itself: what it copies, cuts and drags is the held text of the
// selection, and what is pasted or dropped into it is held as given.
class CommentEdit : public QPlainTextEdit {
 public:
  CommentEdit(HeldComment& held, QWidget* parent) : QPlainTextEdit(parent), held_(held) {}

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(Part(held_, cursor.selectionStart(), cursor.selectionEnd()));
    return data;
  }

  void insertFromMimeData(const QMimeData* source) override {
    held_.pasted = source->hasText() ? WithLf(source->text()) : QString();
    QPlainTextEdit::insertFromMimeData(source);
    held_.pasted.clear();
  }

 private:
  HeldComment& held_;
};

// After an undo that took the box from undoneFrom steps to held's, puts back
// what the undone edits removed where the box shows it again.
void Restore(HeldComment& held, int position, const QString& inBox, int undoneFrom) {
  for (auto removal = held.removals.rbegin(); removal != held.removals.rend(); ++removal) {
    int offset = removal->position - position;
    auto length = static_cast<int>(removal->text.size());
    if (removal->undoSteps <= held.undoSteps || removal->undoSteps > undoneFrom || offset < 0 ||
        offset + length > inBox.size() || InBox(removal->text) != inBox.mid(offset, length)) {
      continue;
    }
    held.text.replace(removal->position, length, removal->text);
    for (int cut : removal->cuts) {
      int at = removal->position + cut;
      auto place = std::lower_bound(held.cuts.begin(), held.cuts.end(), at);
      if (place == held.cuts.end() || *place != at) {
        held.cuts.insert(place, at);
      }
    }
  }
}

// The box's whole text, its breaks as LF: what held becomes when it loses step.
void Resync(HeldComment& held, const QTextDocument* document) {
  held.text = Shown(document->toRawText());
  held.cuts.clear();
}

}  // namespace

void SetComment(HeldComment& held, QPlainTextEdit* box, const QString& text) {
  held.text.clear();
  held.text.reserve(text.size() + text.size() / kLongestShownLine);
  held.cuts.clear();
  int line = 0;  // characters since the last line break
  for (QChar given : WithLf(text)) {
    char16_t c = given.unicode();
    if (line >= kLongestShownLine && !IsBoxBreak(c)) {
      // The best place near the limit, and any place but inside a pair well past it.
      int quality = CutQuality(held.text.back().unicode(), c);
      int late = line - kLongestShownLine;
      int wanted = late < kLongestShownLine / 16 ? 2 : late < kLongestShownLine / 8 ? 1 : 0;
      if (quality >= wanted) {
        held.cuts.push_back(static_cast<int>(held.text.size()));
        held.text += u'\n';
        line = 0;
      }
    }
    held.text += given;
    line = IsBoxBreak(c) ? 0 : line + 1;
  }
  QScopedValueRollback<bool> setting(held.setting, true);
  box->setPlainText(Shown(held.text));
  held.removals.clear();
  held.undoSteps = box->document()->availableUndoSteps();
}

QString Part(const HeldComment& held, int from, int to) {
  QString text;
  text.reserve(to - from);
  auto cut = std::lower_bound(held.cuts.begin(), held.cuts.end(), from);
  for (; cut != held.cuts.end() && *cut < to; ++cut) {
    text += QStringView(held.text).mid(from, *cut - from);
    from = *cut + 1;
  }
  text += QStringView(held.text).mid(from, to - from);
  return text;
}

QString Comment(const HeldComment& held) {
  if (held.cuts.empty()) {
    return held.text;
  }
  return Part(held, 0, static_cast<int>(held.text.size()));
}

int BoxPosition(const HeldComment& held, int pos) {
  // The cut at index i stands before text position cuts[i] - i.
  int count = static_cast<int>(held.cuts.size());
  int low = 0;
  int high = count;
  while (low < high) {
    int middle = (low + high) / 2;
    if (held.cuts[middle] - middle <= pos) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return pos + low;
}

void ApplyEdit(HeldComment& held, int position, int removed, const QString& added) {
  auto addedCount = static_cast<int>(added.size());
  // Whether the box's c at pos is the held character left alone. The box
  // restates what it kept in reports that add at least what they remove; a
  // line break typed over a longer selection is the user's own.
  bool restated = removed > 0 && addedCount >= removed;
  auto unchanged = [&held, restated](int pos, QChar c) {
    char16_t was = held.text[pos].unicode();
    if (c.unicode() != 0x2029) {
      return was == c.unicode();
    }
    if (std::binary_search(held.cuts.begin(), held.cuts.end(), pos)) {
      return restated;
    }
    return was == u'\n' || (restated && IsBoxBreak(was));
  };
  int same = 0;
  while (same < removed && same < addedCount && unchanged(position + same, added[same])) {
    ++same;
  }
  int sameAtEnd = 0;
  while (sameAtEnd < removed - same && sameAtEnd < addedCount - same &&
         unchanged(position + removed - 1 - sameAtEnd, added[addedCount - 1 - sameAtEnd])) {
    ++sameAtEnd;
  }
  QString typed = added.mid(same, addedCount - same - sameAtEnd);
  for (QChar& c : typed) {
    if (c.unicode() == 0x2029) {
      c = u'\n';
    }
  }
  Replace(held, position + same, position + removed - sameAtEnd, typed);
}

void Replace(HeldComment& held, int from, int to, const QString& typed) {
  auto first = std::lower_bound(held.cuts.begin(), held.cuts.end(), from);
  auto last = std::lower_bound(first, held.cuts.end(), to);
  QStringView gone = QStringView(held.text).mid(from, to - from);
  bool lossy = first != last || std::any_of(gone.begin(), gone.end(), [](QChar c) {
                 return IsBoxBreak(c.unicode()) && c != u'\n';
               });
  if (lossy) {
    HeldComment::Removal removal{held.undoSteps, from, gone.toString(), {}};
    for (auto cut = first; cut != last; ++cut) {
      removal.cuts.push_back(*cut - from);
    }
    if (held.removals.size() >= kRemovalsKept) {
      held.removals.erase(held.removals.begin());
    }
    held.removals.push_back(std::move(removal));
  }
  held.text.replace(from, to - from, typed);
  int shift = static_cast<int>(typed.size()) - (to - from);
  for (auto it = last; it != held.cuts.end(); ++it) {
    *it += shift;
  }
  held.cuts.erase(first, last);
}

QPlainTextEdit* NewCommentBox(HeldComment& held, QWidget* parent) {
  auto* box = new CommentEdit(held, parent);
  QTextDocument* document = box->document();
  QObject::connect(
      document, &QTextDocument::contentsChange, box,
      [&held, document](int position, int removed, int added) {
        if (held.setting) {
          return;
        }
        // The document may count its final block's end in a change.
        int length = document->characterCount() - 1;
        int oldLength = static_cast<int>(held.text.size());
        added = std::min(added, length - position);
        removed = oldLength - length + added;
        if (position < 0 || added < 0 || removed < 0 || position + removed > oldLength) {
          Resync(held, document);
          return;
        }
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        QString inBox = cursor.selectedText();
        int undoneFrom = held.undoSteps;
        held.undoSteps = document->availableUndoSteps();
        if (!held.pasted.isEmpty() && inBox == InBox(held.pasted)) {
          Replace(held, position, position + removed, held.pasted);
          held.pasted.clear();
          return;
        }
        ApplyEdit(held, position, removed, inBox);
        if (held.undoSteps < undoneFrom) {
          Restore(held, position, inBox, undoneFrom);
        }
      });
  return box;
}

}  // namespace kumo::qt
