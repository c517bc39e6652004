// Another program for the quick pick's test on X11: a window titled
// "paste target" with one text field, which pastes the clipboard on Ctrl+V as
// any text field does. At every change of its text the whole text goes into
// FILE (replaced whole, so that a reader never sees half of it), UTF-8.
//   kumo_paste_target FILE
#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kumo_paste_target FILE\n");
    return 2;
  }
  QString file = QString::fromLocal8Bit(argv[1]);
  auto write = [file](const QString& text) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
      std::fprintf(stderr, "kumo_paste_target: cannot write %s\n", qPrintable(file));
    }
  };
  write({});
  QLineEdit field;
  field.setWindowTitle(QStringLiteral("paste target"));
  field.resize(400, 40);
  QObject::connect(&field, &QLineEdit::textChanged, write);
  field.show();
  return QApplication::exec();
}
