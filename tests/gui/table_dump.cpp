// Prints the command table and the Qt menus and toolbar built from it, one
// line each, so that two versions of the program can be compared with diff:
//   QT_QPA_PLATFORM=offscreen kumo_table_dump > table.txt
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstdio>
#include <string>

#include "files/options.h"
#include "window/commands.h"
#include "window/qt/frmkumomaru.h"

namespace kumo {
namespace {

// Prints the static command tables first and then the menus and toolbar of a window built from
// them, one line for each row, action or button. CommandText, OptionOf and KeyName turn enum
// values and key codes into words, and PictureHash turns an icon into a short text, so that the
// output consists of plain comparable lines. main creates the QApplication and runs
// SetUpApplication before either dump, since widgets and pixmaps need the application.
std::string Utf8(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// UTF-8 whatever the locale, so the captions do not change with the environment.
void Print(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
}

// The option whose check mark item carries; -1 for none.
int OptionOf(MenuItem item) {
  // Searches in the reverse direction of MenuOf and relies on the options being numbered from 0 to
  // kOptionCount - 1 without gaps.
  for (int i = 0; i < kOptionCount; ++i) {
    if (MenuOf(static_cast<Option>(i)) == item) {
      return i;
    }
  }
  return -1;
}

// What a menu item runs, in words that do not depend on how the table spells it.
QString CommandText(const MenuRow& row) {
  switch (row.command) {
    case Command::None:
      return "none";
    case Command::ClearList:
      return "ClearList";
    case Command::OpenList:
      return "OpenList";
    case Command::SaveAs:
      return "SaveAs";
    case Command::Save:
      return "Save";
    case Command::AskAddEntry:
      return "AskAddEntry";
    case Command::RequestDelete:
      return "RequestDelete";
    case Command::EditEntry:
      return "EditEntry";
    case Command::CopyText:
      return "CopyText";
    case Command::SearchList:
      return "SearchList";
    case Command::Exit:
      return "Exit";
    case Command::Version:
      return "Version";
    case Command::OpenBookmark:
      return "OpenBookmark";
    default:
      // A command without a case above is taken for an option's toggle and named by the row's
      // item. An item that carries no option prints as -1.
      return QStringLiteral("toggle option %1").arg(OptionOf(row.item));
  }
}

template <class Row>
bool Checkable(const Row& row) {
  // Takes the row's own field where the type has one and asks IsCheckable otherwise. This must be
  // a template: the branch not taken is then not instantiated, so it may name what the type lacks.
  if constexpr (requires { row.checkable; }) {
    return row.checkable;
  } else {
    return IsCheckable(row);
  }
}

template <class ListKeyRow>
QString KeyName(const ListKeyRow& key) {
  // The same choice for keys: a row with a numeric code gets its name here, 13 as Return and 46 as
  // Delete, and another code prints as its number. A row with a chord uses KeyText.
  if constexpr (requires { key.keyCode; }) {
    return key.keyCode == 13   ? "Return"
           : key.keyCode == 46 ? "Delete"
                               : QString::number(key.keyCode);
  } else {
    return QString::fromStdString(Utf8(KeyText(key.chord)));
  }
}

QString ToolbarCommandText(Command command) {
  // Buttons and list keys have a command but no menu row, so one is made up to reuse CommandText.
  // Its item is left unset, so this suits the commands that CommandText names outright.
  MenuRow row{0, MenuRowKind::Item, "", u""};
  row.command = command;
  return CommandText(row);
}

QString PictureHash(const QIcon& icon) {
  // The icon is drawn at 16 by 16 and saved as PNG in memory. The first 16 hex digits of the hash,
  // 8 bytes, are enough to show that a picture differs.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon.pixmap(16, 16).toImage().save(&buffer, "PNG");
  return QString::fromLatin1(
      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

void DumpTable() {
  for (const MenuRow& row : kMenuRows) {
    // Indexed by the value of MenuRowKind, so the order here must follow that of the enum.
    const char* kinds[] = {"menu", "item", "separator"};
    Print(QStringLiteral("table menu %1 %2 %3 \"%4\" shortcut \"%5\" checkable %6 runs %7")
              .arg(row.depth)
              .arg(kinds[static_cast<int>(row.kind)], row.name, QString::fromUtf16(row.caption),
                   QString::fromStdString(Utf8(ShortcutText(row.shortcut))))
              .arg(Checkable(row))
              .arg(row.kind == MenuRowKind::Item ? CommandText(row) : "none"));
  }
  for (const ToolbarButton& button : kToolbarButtons) {
    // A picture or tip may be a null pointer and prints as "-", which keeps the number of columns
    // the same.
    Print(QStringLiteral("table button %1 picture %2 image %3 tip \"%4\" runs %5")
              .arg(button.index)
              .arg(button.picture ? button.picture : "-")
              .arg(button.image)
              .arg(button.toolTip ? QString::fromUtf16(button.toolTip) : "-")
              .arg(ToolbarCommandText(button.command)));
  }
  // auto lets KeyName see the actual row type and choose its branch.
  for (const auto& key : kListKeys) {
    Print(QStringLiteral("table list key %1 runs %2")
              .arg(KeyName(key), ToolbarCommandText(key.command)));
  }
}

void DumpMenu(const QList<QAction*>& actions, int depth) {
  for (QAction* action : actions) {
    // Submenus are told apart first and printed before their contents, one level deeper. The menu
    // bar's own entries have depth 0.
    if (QMenu* menu = action->menu()) {
      Print(
          QStringLiteral("qt menu %1 %2 \"%3\"").arg(depth).arg(menu->objectName(), menu->title()));
      DumpMenu(menu->actions(), depth + 1);
    } else if (action->isSeparator()) {
      Print(QStringLiteral("qt separator %1 %2").arg(depth).arg(action->objectName()));
    } else {
      Print(
          QStringLiteral("qt item %1 %2 \"%3\" shortcut \"%4\" checkable %5 checked %6 enabled %7")
              .arg(depth)
              .arg(action->objectName(), action->text(), action->shortcut().toString())
              .arg(action->isCheckable())
              .arg(action->isChecked())
              .arg(action->isEnabled()));
    }
  }
}

void DumpWindow() {
  // Constructing the window is enough to have its menus and toolbar, so it is not shown here.
  qt::Frmkumomaru window;
  DumpMenu(window.menuBar()->actions(), 0);
  // Separators are actions of the toolbar as well. They have no icon to hash and print "-".
  for (QAction* action : window.toolber1->actions()) {
    Print(QStringLiteral("qt button %1 separator %2 tip \"%3\" picture %4")
              .arg(action->objectName())
              .arg(action->isSeparator())
              .arg(action->toolTip())
              .arg(action->isSeparator() ? "-" : PictureHash(action->icon())));
  }
}

}  // namespace
}  // namespace kumo

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kumo::qt::SetUpApplication();
  kumo::DumpTable();
  kumo::DumpWindow();
  return 0;
}
