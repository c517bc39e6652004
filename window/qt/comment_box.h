// The comment box txtkomento gives back exactly the text it was given, plus
// the user's own edits. Its document turns CR, U+2029, U+FDD0 and U+FDD1 into
// line breaks of its own, and its plain text turns no-break spaces and U+2028
// into others, so the text is kept here beside the document, position for
// position, and each edit of the document is applied to it.
//
// Lines far longer than the box are cut into pieces for showing, at a space or
// between Japanese characters where possible: the box lays out a whole line at
// a time, so one line of megabytes would freeze it. The cuts are the box's
// own; they are never part of the text.
#pragma once

#include <QString>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace kumo::qt {

struct HeldComment {
  QString text;           // one character per box position; a cut holds '\n'
  std::vector<int> cuts;  // the box positions of the cuts, ascending
  bool setting = false;   // the box is being given a new text
  QString pasted;         // what the user is pasting or dropping, CR LF as LF

  // What edits took away that the box's document cannot hold as it was (cuts,
  // CR, U+2029, U+FDD0, U+FDD1), so that undoing an edit brings it back.
  struct Removal {
    int undoSteps;  // the box's undo steps once the edit was made
    int position;
    QString text;
    std::vector<int> cuts;  // offsets in text
  };
  std::vector<Removal> removals;  // the latest last
  int undoSteps = 0;              // the box's undo steps after the last change
};

// Lines longer than this are cut for showing.
inline constexpr int kLongestShownLine = 2000;

// Shows text in box, a CR LF as one line break.
void SetComment(HeldComment& held, QPlainTextEdit* box, const QString& text);
// The text given, with the user's edits; line breaks typed come as LF.
QString Comment(const HeldComment& held);
// The text of the box positions from to to, without the cuts.
QString Part(const HeldComment& held, int from, int to);
// The box position of the text position pos.
int BoxPosition(const HeldComment& held, int pos);
// A new comment box in parent whose every edit held follows.
QPlainTextEdit* NewCommentBox(HeldComment& held, QWidget* parent);

// Applies one change the box reported, of removed positions at position
// replaced by added, the box's own characters (U+2029 for a line break).
// Characters the change reports but leaves as they were keep their original.
void ApplyEdit(HeldComment& held, int position, int removed, const QString& added);
// Replaces the box positions from to to with text, held characters.
void Replace(HeldComment& held, int from, int to, const QString& text);

}  // namespace kumo::qt
