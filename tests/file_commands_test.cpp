/*
 * Tests saving and opening list files from the command down to the bytes on disk. A test scripts
 * the dialog answers in a FakePlatform, calls Save, SaveAs, SaveList or OpenList, and then
 * compares the Document, the FileDialogState, the window, the messages and the file. The fixture
 * gives each test its own temporary folder. Tests that run a table of cases make a new platform,
 * list and dialog state for each case, so that nothing carries over but the files. Unused answers
 * fail a test too, so each script also proves how often the user was asked.
 */
#include "files/file_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "entries/edit_commands.h"
#include "files/list_file.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"

namespace kumo {
namespace {

using testing::FakePlatform;
using testing::Names;
using testing::ReadBytes;
using testing::WriteBytes;
using Texts = std::vector<std::u16string>;
namespace fs = std::filesystem;

// The opening of each failure message. The path, a CR LF and the reason follow, and the tests put
// the expected text together in that order.
constexpr std::u16string_view kReadFailed = u"ファイルを読み込めませんでした。\r\n";
constexpr std::u16string_view kSaveFailed = u"保存できませんでした。\r\n";

// The system's words for an error: an errno value, or a Windows error code there.
#ifdef _WIN32
using SystemError = unsigned long;
// What a save is expected to fail with when the folder is missing or the name belongs to a folder.
// The two systems report these differently, so each branch defines its own pair.
constexpr SystemError kNoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr SystemError kIsAFolder = ERROR_ACCESS_DENIED;

std::u16string SystemReason(SystemError error) {
  // FORMAT_MESSAGE_IGNORE_INSERTS is needed because no arguments are passed for placeholders in
  // the system's text. If the call fails, length is 0 and the reason comes out empty.
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 512, nullptr);
  std::u16string reason(text, text + length);
  // Windows ends its messages with a line break, sometimes after a space. They are cut off so that
  // the reason compares equal to the end of a message.
  while (!reason.empty() &&
         (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ')) {
    reason.pop_back();
  }
  return reason;
}
#else
using SystemError = int;
constexpr SystemError kNoSuchFolder = ENOENT;
constexpr SystemError kIsAFolder = EISDIR;

std::u16string SystemReason(SystemError error) {
  std::string text = strerror(error);
  // Each byte becomes one UTF-16 unit, which fits the ASCII messages of the default C locale.
  return {text.begin(), text.end()};
}
#endif

// "entry","comment",n CR LF for each pair, as the format says.
std::string RecordsFile(const std::vector<std::pair<std::string, std::string>>& records) {
  // Texts go in exactly as given, without any treatment of quotes, so callers pass texts that hold
  // none. Numbers start at 1: {{"a", ""}, {"b", "x"}} gives "a","",1 and "b","x",2, each ended by
  // CR LF.
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    out += "\"" + records[i].first + "\",\"" + records[i].second + "\"," + std::to_string(i + 1) +
           "\r\n";
  }
  return out;
}

// A program folder and a home folder in a fresh temporary folder.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.path;
    ui.programFolder = root / "program";
    ui.homeFolder = root / "home";
    // Both folders exist and can be written, so dialogs start in the program folder unless a test
    // changes it. versionsFolder stays empty, which turns earlier versions off.
    fs::create_directories(ui.programFolder);
    fs::create_directories(ui.homeFolder);
  }

  // Entries and comments as the user typed them; the last one selected.
  void Build(const Texts& entries, const Texts& comments) {
    // Adds to whatever the list holds already, and needs a comment for each entry. The entry comes
    // first because StoreComment files the text of the comment box under the selected entry.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      AddEntry(doc, ui, entries[i]);
      ui.commentText = comments[i];
      StoreComment(doc, ui);
    }
  }

  void SaveTo(const fs::path& file) {
    // Only for a list without a file in force. With hasfile at 1, Save would not ask, and the
    // answer left over would fail the test when ui is destroyed.
    ui.saveAnswers.push_back(file);
    Save(doc, dialog, ui);
  }

  void OpenFile(const fs::path& file) {
    // Unlike Save, OpenList asks each time, so the answer is used whatever hasfile is.
    ui.openAnswers.push_back(file);
    OpenList(doc, dialog, ui);
  }

  void ExpectWindowMatches() {
    // The fake's items and selection change only through the calls the core makes. Equality
    // therefore shows that the core told the window about each change it made to the document.
    EXPECT_EQ(ui.items, doc.items);
    EXPECT_EQ(ui.shownSelection, doc.selection);
    EXPECT_EQ(ui.positionLabel, PositionText(doc));
    EXPECT_EQ(doc.komento.size(), doc.items.size());
  }

  testing::TempFolder temp;
  fs::path root;
  FakePlatform ui;
  Document doc;
  FileDialogState dialog;
};

TEST_F(FileCommands, DialogsAreSetAsTheTableSays) {
  fs::path file = root / "list.kum";
  // The four calls below take these in turn: save cancelled, open cancelled, save confirmed, open
  // cancelled. The second Save asks again because the first one was cancelled and left no file in
  // force.
  ui.saveAnswers = {std::nullopt, file};
  ui.openAnswers = {std::nullopt, std::nullopt};
  Save(doc, dialog, ui);
  OpenList(doc, dialog, ui);
  Save(doc, dialog, ui);
  OpenList(doc, dialog, ui);

  ASSERT_EQ(ui.saveDialogs.size(), 2u);
  ASSERT_EQ(ui.openDialogs.size(), 2u);
  for (const FileDialogSettings& s : ui.saveDialogs) {
    EXPECT_EQ(s.defaultExt, u".kum");
    EXPECT_EQ(s.filter, u"文字列ﾌｧｲﾙ(*.kum)|*.kum");
    EXPECT_EQ(s.filterIndex, 1);
    EXPECT_EQ(s.initDir, ui.programFolder);
  }
  for (const FileDialogSettings& s : ui.openDialogs) {
    EXPECT_EQ(s.defaultExt, u".kum");
    EXPECT_EQ(s.filter, u"*.kum|*.kum");
    EXPECT_EQ(s.filterIndex, 1);
    EXPECT_EQ(s.initDir, ui.programFolder);
  }
  // The name offered is the last one confirmed, in either dialog.
  EXPECT_EQ(ui.saveDialogs[0].fileName, fs::path());
  // The first open dialog comes after a cancelled save, so it has no name to offer. The second
  // comes after the confirmed save and offers that name.
  EXPECT_EQ(ui.openDialogs[0].fileName, fs::path());
  EXPECT_EQ(ui.openDialogs[1].fileName, file);
  // Trying whether the program folder takes files leaves nothing in it.
  EXPECT_TRUE(fs::is_empty(ui.programFolder));
}

TEST_F(FileCommands, DialogsStartAtHomeWhenTheProgramFolderCannotBeWritten) {
  // A missing folder is one that cannot be written, on any system and for any user, root included.
  ui.programFolder = root / "no such folder";
  EXPECT_EQ(SaveDialogSettings(dialog, ui).initDir, ui.homeFolder);
  EXPECT_EQ(OpenDialogSettings(dialog, ui).initDir, ui.homeFolder);
  // The trial must not create the folder it tries.
  EXPECT_FALSE(fs::exists(ui.programFolder));
}

TEST_F(FileCommands, FirstSaveAsksThenSaveWritesWithoutAsking) {
  Build({u"abc"}, {u""});
  fs::path file = root / "list.kum";
  SaveTo(file);
  EXPECT_EQ(ui.saveDialogs.size(), 1u);
  // hasfile at 1 together with FileName is what lets the next Save write without a dialog.
  EXPECT_EQ(doc.hasfile, 1);
  EXPECT_EQ(dialog.FileName, file);
  EXPECT_EQ(ReadBytes(file), "\"abc\",\"\",1\r\n");

  AddEntry(doc, ui, u"def");
  Save(doc, dialog, ui);
  EXPECT_EQ(ui.saveDialogs.size(), 1u);
  EXPECT_EQ(ReadBytes(file), "\"abc\",\"\",1\r\n\"def\",\"\",2\r\n");
  // Save leaves the window in view even when it asks; SaveAs and OpenList are the ones that hide
  // it.
  EXPECT_TRUE(ui.windowShowCalls.empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FileCommands, SavingAnEmptyListWritesAnEmptyFile) {
  fs::path file = root / "empty.kum";
  // Content already there shows that an empty list really replaces the file, rather than skipping
  // the write because there is nothing to put in it.
  WriteBytes(file, "old content");
  SaveTo(file);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(doc.hasfile, 1);
}

TEST_F(FileCommands, CancelledSaveWritesNothingAndTheNextSaveAsksAgain) {
  Build({u"a"}, {u""});
  ui.saveAnswers = {std::nullopt};
  // SaveList returns true when the user cancelled and false once the file is written, as the last
  // call of this test shows. Mixing them up would make a caller go on after a cancel.
  EXPECT_TRUE(SaveList(doc, dialog, ui));
  ui.saveAnswers = {std::nullopt};
  Save(doc, dialog, ui);
  EXPECT_EQ(doc.hasfile, 0);
  EXPECT_EQ(dialog.FileName, fs::path());
  EXPECT_EQ(ui.saveDialogs.size(), 2u);
  EXPECT_TRUE(fs::is_empty(root / "home"));
  EXPECT_TRUE(ui.messages.empty());

  fs::path file = root / "list.kum";
  ui.saveAnswers = {file};
  EXPECT_FALSE(SaveList(doc, dialog, ui));
  EXPECT_EQ(ReadBytes(file), "\"a\",\"\",1\r\n");
}

// Save As asks every time, hides the window around the dialog, and brings it
// back before anything is told.
TEST_F(FileCommands, SaveAsAsksWithTheWindowHiddenWhateverHappens) {
  // hasfileBefore and hasfileAfter are the document's flag around the call, and told says whether
  // a message is expected. An answer of nullopt is a cancelled dialog.
  struct Case {
    const char* name;
    std::uint8_t hasfileBefore;
    std::optional<fs::path> answer;
    std::uint8_t hasfileAfter;
    bool told;
  };
  const fs::path kept = "kept.kum";
  const fs::path saved = "new.kum";
  const fs::path failing = "no such folder/new.kum";
  // Cancelling and failing differ. A cancel sets hasfile from 1 to 0, so the next Save asks,
  // though FileName keeps its name. A failure leaves hasfile at 1 or 0 as it was, so a file in
  // force remains in force.
  const Case cases[] = {
      {"saved over a file in force", 1, saved, 1, false},
      {"saved with no file in force", 0, saved, 1, false},
      {"cancelled", 1, std::nullopt, 0, false},
      {"failed with a file in force", 1, failing, 1, true},
      {"failed with no file in force", 0, failing, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.programFolder = ui.programFolder;
    Document list;
    AddEntry(list, fresh, u"x");
    list.hasfile = c.hasfileBefore;
    FileDialogState state{root / kept};
    std::optional<fs::path> answer;
    if (c.answer) {
      answer = root / *c.answer;
    }
    fresh.saveAnswers = {answer};
    SaveAs(list, state, fresh);

    EXPECT_EQ(fresh.saveDialogs.size(), 1u);
    // One false entry: a single dialog came up, and the window was hidden at that moment. The
    // calls on the next line show that it was hidden once and brought back once, in each outcome.
    EXPECT_EQ(fresh.windowShownWhileDialog, std::vector<bool>{false});
    EXPECT_EQ(fresh.windowShowCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(list.hasfile, c.hasfileAfter);
    // A failed save leaves the file in force as it was.
    EXPECT_EQ(state.FileName, answer && !c.told ? *answer : root / kept);
    EXPECT_EQ(fresh.messages.size(), c.told ? 1u : 0u);
    // The view was copied when the box came up, so this proves that the window was back before the
    // message and not merely by the end.
    for (const testing::ShownMessage& message : fresh.messages) {
      EXPECT_TRUE(message.view.windowShown);
    }
    EXPECT_EQ(list.items, Texts{u"x"});
    if (answer && !c.told) {
      EXPECT_EQ(ReadBytes(*answer), "\"x\",\"\",1\r\n");
    }
    std::error_code ignored;
    // Removes what a successful case wrote, so that the next one starts without the file. The
    // error_code form does not throw.
    fs::remove(root / saved, ignored);
  }
}

TEST_F(FileCommands, OpenOfThreeRecordsSelectsTheFirst) {
  fs::path file = root / "three.kum";
  // The first comment holds a CR LF inside its quotes, so a reader that split the file at line
  // breaks would find more than three records.
  WriteBytes(file, RecordsFile({{"one", "first\r\ncomment"}, {"two", ""}, {"three", "3"}}));
  OpenFile(file);
  EXPECT_EQ(doc.items, (Texts{u"one", u"two", u"three"}));
  EXPECT_EQ(doc.komento, (Texts{u"first\r\ncomment", u"", u"3"}));
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(ui.commentText, u"first\r\ncomment");
  EXPECT_EQ(ui.positionLabel, u" 1 / 3");
  EXPECT_EQ(doc.hasfile, 1);
  EXPECT_EQ(dialog.FileName, file);
  EXPECT_EQ(ui.windowShownWhileDialog, std::vector<bool>{false});
  // A single hide and show around the dialog, as for Save As.
  EXPECT_EQ(ui.windowShowCalls, (std::vector<bool>{false, true}));
  EXPECT_EQ(ui.focusListCalls, 1);
  EXPECT_TRUE(ui.messages.empty());
  ExpectWindowMatches();

  // Save writes back to the opened file without asking.
  ui.inputAnswers = {u"four"};
  AskAddEntry(doc, ui);
  Save(doc, dialog, ui);
  EXPECT_TRUE(ui.saveDialogs.empty());
  EXPECT_EQ(ReadBytes(file),
            RecordsFile({{"one", "first\r\ncomment"}, {"two", ""}, {"three", "3"}, {"four", ""}}));
}

TEST_F(FileCommands, OpenReplacesTheWholeList) {
  // The old list is longer than the new one and has comments, so anything left over from it would
  // show up in the items, the comments or the position label.
  Build({u"old 1", u"old 2", u"old 3"}, {u"c1", u"c2", u"c3"});
  fs::path file = root / "one.kum";
  WriteBytes(file, RecordsFile({{"new", ""}}));
  OpenFile(file);
  EXPECT_EQ(doc.items, Texts{u"new"});
  EXPECT_EQ(doc.komento, Texts{u""});
  EXPECT_EQ(ui.commentText, u"");
  EXPECT_EQ(ui.positionLabel, u" 1 / 1");
  ExpectWindowMatches();
}

TEST_F(FileCommands, CancelledOpenChangesNothing) {
  Build({u"a", u"b"}, {u"ca", u"cb"});
  fs::path file = root / "in force.kum";
  SaveTo(file);
  // Build leaves the last entry selected. Moving to the first makes sure that a cancelled open
  // keeps the user's choice rather than falling back to some default.
  SelectPosition(doc, ui, 0);
  Document before = doc;
  Texts itemsShown = ui.items;
  ui.openAnswers = {std::nullopt};
  OpenList(doc, dialog, ui);
  EXPECT_EQ(doc.items, before.items);
  EXPECT_EQ(doc.komento, before.komento);
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(doc.hasfile, 1);
  EXPECT_EQ(dialog.FileName, file);
  EXPECT_EQ(ui.items, itemsShown);
  EXPECT_EQ(ui.commentText, u"ca");
  EXPECT_EQ(ui.positionLabel, u" 1 / 2");
  // The one pair comes from OpenList. The earlier SaveTo adds nothing here, since Save does not
  // hide the window.
  EXPECT_EQ(ui.windowShowCalls, (std::vector<bool>{false, true}));
  EXPECT_TRUE(ui.messages.empty());

  // The same before any file was named: an empty list stays empty.
  FakePlatform fresh;
  Document empty;
  FileDialogState none;
  fresh.openAnswers = {std::nullopt};
  OpenList(empty, none, fresh);
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.hasfile, 0);
  EXPECT_EQ(none.FileName, fs::path());
}

TEST_F(FileCommands, ZeroByteFileIsAValidEmptyList) {
  Build({u"a"}, {u"c"});
  fs::path file = root / "empty.kum";
  WriteBytes(file, "");
  OpenFile(file);
  EXPECT_TRUE(doc.items.empty());
  EXPECT_TRUE(doc.komento.empty());
  EXPECT_EQ(doc.selection, -1);
  EXPECT_EQ(ui.positionLabel, u" 0 / 0");
  EXPECT_EQ(ui.commentText, u"");
  // An empty file counts as read in full, so it becomes the file in force. That sets it apart from
  // a file that failed at its first record, which also leaves no items but sets hasfile to 0.
  EXPECT_EQ(doc.hasfile, 1);
  EXPECT_EQ(dialog.FileName, file);
  EXPECT_TRUE(ui.messages.empty());
  ExpectWindowMatches();
}

// A file that fails partway keeps what was read, says where it stopped, and
// the next Save asks for a name rather than overwrite the file with a part of it.
TEST_F(FileCommands, OpenThatFailsPartwayKeepsTheRecordsBeforeAndSaysWhere) {
  struct Case {
    const char* name;
    std::string bytes;
    Texts items;
    std::u16string details;
  };
  // Offsets count bytes from 0. In the first case the records take 10 and 24 bytes and the
  // unfinished one 15, so reading stops at the end, 39. The word "one" starts at 7, after "a","",
  // and its comma. "next line" runs from 10 to 19, where a comma was due. In the fourth case a
  // quote and a two-byte character follow the first 10 bytes, which puts the bad byte at 13. The
  // sentence on earlier records is left out when there are none.
  const Case cases[] = {
      {"ends inside a record",
       "\"a\",\"\",1\r\n\"b\",\"x\r\ny\",2\r\n\"c\",\"unfinished",
       {u"a", u"b"},
       u"ファイルが文字列の途中で終わっています。\r\n"
       u"3 番目の文字列（先頭から 39 バイトの位置）で読み込みを止めました。\r\n"
       u"それより前の 2 個の文字列はリストに読み込みました。"},
      {"third field not a number",
       "\"a\",\"\",one\r\n",
       {},
       u"3 番目の項目が番号ではありません。\r\n"
       u"1 番目の文字列（先頭から 7 バイトの位置）で読み込みを止めました。"},
      {"missing comma",
       "\"a\",\"\",1\r\nnext line\r\n",
       {u"a"},
       u"区切りのコンマがありません。\r\n"
       u"2 番目の文字列（先頭から 19 バイトの位置）で読み込みを止めました。\r\n"
       u"それより前の 1 個の文字列はリストに読み込みました。"},
      {"invalid bytes",
       "\"a\",\"\",1\r\n\"\x82\xA0\x80\",\"\",2\r\n",
       {u"a"},
       u"文字として読めないバイトがあります。\r\n"
       u"2 番目の文字列（先頭から 13 バイトの位置）で読み込みを止めました。\r\n"
       u"それより前の 1 個の文字列はリストに読み込みました。"},
      {"a single open quote",
       "\"",
       {},
       u"ファイルが文字列の途中で終わっています。\r\n"
       u"1 番目の文字列（先頭から 1 バイトの位置）で読み込みを止めました。"},
      {"only commas",
       ",,,,,,,,",
       {},
       u"3 番目の項目が番号ではありません。\r\n"
       u"1 番目の文字列（先頭から 2 バイトの位置）で読み込みを止めました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.programFolder = ui.programFolder;
    Document list;
    AddEntry(list, fresh, u"previous");
    // Starts with a file in force, so that the 0 expected below shows that the failed open cleared
    // it.
    list.hasfile = 1;
    FileDialogState state{root / "previous.kum"};
    fs::path file = root / "bad.kum";
    WriteBytes(file, c.bytes);
    fresh.openAnswers = {file};
    OpenList(list, state, fresh);

    EXPECT_EQ(list.items, c.items);
    EXPECT_EQ(list.komento.size(), c.items.size());
    // Nothing is selected after a partial read, even where records were kept; a complete read
    // selects the first one.
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(fresh.items, c.items);
    EXPECT_EQ(fresh.positionLabel, PositionText(list));
    EXPECT_EQ(fresh.commentText, u"");
    EXPECT_EQ(list.hasfile, 0);
    // FileName moves to the damaged file while hasfile goes to 0. The name is then only offered in
    // a dialog and not written to unasked.
    EXPECT_EQ(state.FileName, file);
    EXPECT_EQ(fresh.MessageTexts(),
              Texts{std::u16string(kReadFailed) + file.u16string() + u"\r\n" + c.details});
    // Stops the test here if there is no message, since the next line reads messages[0].
    ASSERT_EQ(fresh.messages.size(), 1u);
    EXPECT_TRUE(fresh.messages[0].view.windowShown);
    EXPECT_EQ(fresh.windowShowCalls, (std::vector<bool>{false, true}));

    std::string damaged = ReadBytes(file);
    // The dialog is cancelled, so the damaged file has to keep every byte. Had Save gone ahead
    // without asking, both checks below would fail.
    fresh.saveAnswers = {std::nullopt};
    Save(list, state, fresh);
    EXPECT_EQ(fresh.saveDialogs.size(), 1u);
    EXPECT_EQ(ReadBytes(file), damaged);
  }
}

// Nothing could be read, so the list stays as it was; the name confirmed is
// kept, and the next Save asks for a name.
TEST_F(FileCommands, FileThatCannotBeReadLeavesTheListAlone) {
  // A folder whose name looks like a list file, to show that the kind of the path is checked and
  // not only its name.
  fs::create_directories(root / "folder.kum");
  struct Case {
    fs::path file;
    std::u16string reason;
  };
  std::vector<Case> cases = {
      {root / "missing.kum", u"ファイルが見つかりません。"},
      {root / "no such folder" / "list.kum", u"ファイルが見つかりません。"},
      {root / "folder.kum", u"ファイルではありません。"},
  };
#ifndef _WIN32
  fs::path fifo = root / "fifo.kum";
  // Opening a FIFO for reading normally waits until something opens it for writing. The test would
  // hang if the file were opened before its kind is known.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, u"ファイルではありません。"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    FakePlatform fresh;
    fresh.programFolder = ui.programFolder;
    Document list;
    AddEntry(list, fresh, u"kept");
    list.komento[0] = u"its comment";
    list.hasfile = 1;
    FileDialogState state{root / "previous.kum"};
    fresh.openAnswers = {c.file};
    OpenList(list, state, fresh);

    EXPECT_EQ(list.items, Texts{u"kept"});
    EXPECT_EQ(list.komento, Texts{u"its comment"});
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(fresh.items, Texts{u"kept"});
    // The list is untouched, yet hasfile drops to 0, because FileName now names the file that
    // could not be read. Left at 1, the next Save would write this list there without asking.
    EXPECT_EQ(list.hasfile, 0);
    EXPECT_EQ(state.FileName, c.file);
    EXPECT_EQ(fresh.MessageTexts(),
              Texts{std::u16string(kReadFailed) + c.file.u16string() + u"\r\n" + c.reason});
    EXPECT_EQ(fresh.windowShowCalls, (std::vector<bool>{false, true}));
  }
}

// Only POSIX file names are bytes that may be no text.
#ifndef _WIN32
TEST_F(FileCommands, NameThatIsNoValidTextStillShows) {
  // Neither byte can occur in UTF-8, so each turns into one U+FFFD in the message. The file is not
  // created: being missing is what brings up a message with its name.
  fs::path file = root / "\xFF\xFE.kum";
  OpenFile(file);
  EXPECT_EQ(ui.MessageTexts(), Texts{std::u16string(kReadFailed) + root.u16string() +
                                     u"/\uFFFD\uFFFD.kum\r\nファイルが見つかりません。"});
}
#endif

// Windows has no permission bits that stop its owner from reading.
#ifndef _WIN32
TEST_F(FileCommands, FileThatCannotBeOpenedGivesTheSystemsReason) {
  // Permission bits do not hold root back, so the open would succeed and there would be no reason
  // to compare.
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads any file";
  }
  fs::path file = root / "locked.kum";
  WriteBytes(file, RecordsFile({{"a", ""}}));
  fs::permissions(file, fs::perms::none);
  OpenFile(file);
  EXPECT_EQ(ui.MessageTexts(),
            Texts{std::u16string(kReadFailed) + file.u16string() + u"\r\n" + SystemReason(EACCES)});
  EXPECT_EQ(doc.hasfile, 0);
}
#endif

TEST_F(FileCommands, HundredMegabytesOfRandomBytesFailWithAMessage) {
  fs::path file = root / "random.kum";
  {
    std::string bytes(100u << 20, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937_64 random(20241220);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word = random();
      memcpy(bytes.data() + i, &word, 8);
    }
    WriteBytes(file, bytes);
  }
  OpenFile(file);
  ASSERT_EQ(ui.messages.size(), 1u);
  // Only the start is compared: the reason and the offset depend on where the random bytes first
  // break the format.
  EXPECT_TRUE(ui.messages[0].text.starts_with(std::u16string(kReadFailed) + file.u16string()));
  EXPECT_EQ(doc.hasfile, 0);
  // Some records may have been read before the failure. However many there are, the window has to
  // show the same ones as the document.
  ExpectWindowMatches();
}

TEST_F(FileCommands, MoreRecordsThanTheCapReadTheFirstAndSaySo) {
  // Two more than the cap, so the file is sound but cannot be read in full. The first record gets
  // a text of its own to show that reading starts at the front.
  std::vector<std::pair<std::string, std::string>> records(kMaxEntries + 2, {"e", ""});
  records[0].first = "first";
  fs::path file = root / "big.kum";
  WriteBytes(file, RecordsFile(records));
  OpenFile(file);
  EXPECT_EQ(Count(doc), kMaxEntries);
  EXPECT_EQ(doc.items[0], u"first");
  // Unlike a read that fails on damaged bytes, one stopped by the cap selects the first entry.
  EXPECT_EQ(doc.selection, 0);
  EXPECT_EQ(ui.positionLabel, u" 1 / 32767");
  // Not a file in force: a Save without asking would drop the two records that were not read.
  EXPECT_EQ(doc.hasfile, 0);
  EXPECT_EQ(ui.MessageTexts(),
            Texts{u"文字列が多すぎるため、最初の 32767 個だけを読み込みました。\r\n" +
                  file.u16string() + u"\r\n残りの文字列は読み込んでいません。"});
  ExpectWindowMatches();

  // Exactly as many as the cap is a complete read.
  records.resize(kMaxEntries);
  WriteBytes(file, RecordsFile(records));
  ui.messages.clear();
  OpenFile(file);
  EXPECT_EQ(Count(doc), kMaxEntries);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(doc.hasfile, 1);
}

// A failed save says so with the name and the reason, leaves the list, the old
// file, hasfile and FileName as they were.
TEST_F(FileCommands, FailedSaveIsToldAndChangesNothing) {
  // Its name could be a list file's, so the save gets as far as the system before it fails.
  fs::create_directories(root / "a folder.kum");
  struct Case {
    const char* name;
    std::uint8_t hasfile;
    fs::path file;
    SystemError error;
  };
  const Case cases[] = {
      {"folder that does not exist, asked", 0, root / "none" / "list.kum", kNoSuchFolder},
      {"folder that does not exist, in force", 1, root / "gone" / "list.kum", kNoSuchFolder},
      {"a folder's name, asked", 0, root / "a folder.kum", kIsAFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh;
    fresh.programFolder = ui.programFolder;
    Document list;
    AddEntry(list, fresh, u"entry");
    list.hasfile = c.hasfile;
    // Only a case with a file in force starts with a name. The others start empty and must still
    // be empty afterwards, though the user confirmed a name.
    FileDialogState state{c.hasfile ? c.file : fs::path()};
    // An answer is scripted only where Save will ask; in the other case it would be left over and
    // fail the test.
    if (c.hasfile == 0) {
      fresh.saveAnswers = {c.file};
    }
    Save(list, state, fresh);
    EXPECT_EQ(fresh.MessageTexts(), Texts{std::u16string(kSaveFailed) + c.file.u16string() +
                                          u"\r\n" + SystemReason(c.error)});
    EXPECT_EQ(list.hasfile, c.hasfile);
    // The file in force is still the one before: a failed name does not replace it.
    EXPECT_EQ(state.FileName, c.hasfile ? c.file : fs::path());
    EXPECT_EQ(list.items, Texts{u"entry"});
    EXPECT_EQ(list.selection, 0);
  }
  EXPECT_TRUE(fs::is_directory(root / "a folder.kum"));
  EXPECT_TRUE(fs::is_empty(root / "a folder.kum"));
}

// An unpaired surrogate stops the save, and the message names the entry that
// holds it, so that the user can mend it and save the rest.
TEST_F(FileCommands, TextNoEncodingHoldsIsNotSavedAndItsEntryIsNamed) {
  const std::u16string lone(1, char16_t(0xDFFF));
  struct Case {
    const char* name;
    Texts entries;
    Texts comments;
    std::u16string told;
  };
  // The name in the message is made fit for one line: the lone surrogate shows as U+FFFD, and CR
  // and LF as a space each, so "b" and "c" end up two spaces apart. The last entry has 19 letters
  // and an emoji, 20 characters but 21 UTF-16 units, before the bad one. It is cut after the
  // emoji, whose two units stay together, and an ellipsis marks the cut.
  const Case cases[] = {
      {"in a comment",
       {u"fine", u"broken"},
       {u"", u"x" + lone},
       u"2 番目の文字列「broken」のコメントに保存できない文字があります。"},
      {"in an entry",
       {u"fine", u"\u2212", u"a" + lone + u"b\r\nc"},
       {u"", u"", u""},
       u"3 番目の文字列「a\uFFFDb  c」に保存できない文字があります。"},
      {"in a long entry, shown in part, pairs whole",
       {std::u16string(19, u'x') + u"\U0001F600" + lone},
       {u""},
       u"1 番目の文字列「" + std::u16string(19, u'x') +
           u"\U0001F600…」に保存できない文字があります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = root / "list.kum";
    WriteBytes(file, "old");
    FakePlatform fresh;
    Document list;
    // Filled in directly, so that the texts reach Save exactly as written here, without passing
    // through the commands that add them.
    list.items = c.entries;
    list.komento = c.comments;
    FileDialogState state;
    fresh.saveAnswers = {file};
    Save(list, state, fresh);
    EXPECT_EQ(fresh.MessageTexts(),
              Texts{std::u16string(kSaveFailed) + file.u16string() + u"\r\n" + c.told});
    // The check comes before the file is replaced, so the old content survives.
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(list.hasfile, 0);
  }
}

// Quotes that the plain form would read back as other texts, or as a broken
// file, come back whole through Save and Open.
TEST_F(FileCommands, TextsWithQuotesComeBackThroughSaveAndOpen) {
  // Each row is a list of entries and a list of comments. Take the first: put between plain quotes
  // it would give "a","b","c",1, which reads as entry a, comment b and a third field that is no
  // number. The others imitate a whole record, a record end inside a comment, or a quote and comma
  // alone.
  const Texts cases[][2] = {
      {{u"a\",\"b"}, {u"c"}},
      {{u"\"name\",\"value\"", u"after"}, {u"", u""}},
      {{u"first", u"second"}, {u"\"a\",1\r\n\"b\",2", u""}},
      {{u"first", u"last"}, {u"x\",7\ny", u"kept"}},
      {{u"\","}, {u"\u00B8"}},
  };
  fs::path file = root / "quotes.kum";
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c[0][0]));
    FakePlatform fresh;
    Document list;
    // Only items and komento are set, and the selection stays at its default; saving does not need
    // one.
    list.items = c[0];
    list.komento = c[1];
    FileDialogState state;
    fresh.saveAnswers = {file};
    Save(list, state, fresh);
    Document back;
    // Read into a second document, so that the texts compared can only have come from the file.
    fresh.openAnswers = {file};
    OpenList(back, state, fresh);
    EXPECT_TRUE(fresh.messages.empty());
    EXPECT_EQ(back.items, c[0]);
    EXPECT_EQ(back.komento, c[1]);
    EXPECT_EQ(back.hasfile, 1);
  }
}

// A file beyond the largest list is refused before anything is read, however
// large; one at the limit is read.
TEST_F(FileCommands, FileBeyondTheLimitIsRefusedAtOnce) {
  const std::u16string tooLarge = u"ファイルが大きすぎます。\r\n読み込めるのは 128 MiB までです。";
  fs::path file = root / "large.kum";
  WriteBytes(file, "");
  struct Case {
    std::uintmax_t size;
    bool refused;
  };
  // Well beyond the limit, one byte beyond it, and exactly at it. The last two catch a comparison
  // that is off by one.
  const Case cases[] = {
      {std::uintmax_t{2} << 30, true},
      {kMaxListFileBytes + 1, true},
      {kMaxListFileBytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Sets the length without writing data from the test; the added bytes read as zeros.
    fs::resize_file(file, c.size);
    FakePlatform fresh;
    Document list;
    AddEntry(list, fresh, u"kept");
    FileDialogState state;
    fresh.openAnswers = {file};
    OpenList(list, state, fresh);
    ASSERT_EQ(fresh.messages.size(), 1u);
    // There is a message in each case, since zeros are not a list either. What differs is its
    // text: only a refused file is called too large. Comparing two bools covers both outcomes in
    // one check.
    EXPECT_EQ(fresh.messages[0].text ==
                  std::u16string(kReadFailed) + file.u16string() + u"\r\n" + tooLarge,
              c.refused);
    // A refused file leaves the list as it was. The one at the limit is read and fails at its
    // first record, which replaces the list with nothing.
    EXPECT_EQ(list.items, c.refused ? Texts{u"kept"} : Texts{});
    EXPECT_EQ(list.hasfile, 0);
  }
}

// A list that would be written larger than Open reads is refused before
// anything is written, whichever form it takes, so that a saved list always
// opens again; the file in force keeps its old content.
TEST_F(FileCommands, ListLargerThanOpenReadsIsNotSaved) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::size_t kana;  // characters of the comment, two bytes plain, three lossless
    bool emoji;        // which only the lossless form holds
    std::u16string size;
  };
  // The sizes told are rounded up to whole MiB. Plain: 64 MiB + 16 characters at two bytes make
  // 128 MiB and 32 bytes, and the rest of the record comes on top, so 129. Lossless: 45 Mi
  // characters at three bytes make 135 MiB and a little more, so 136. At two bytes that comment
  // would take only 90 MiB, so the size has to be worked out for the form really used.
  const Case cases[] = {
      {"plain", 64 * kMiB + 16, false, u"129"},
      {"lossless, though plain would fit", 45 * kMiB, true, u"136"},
  };
  fs::path file = root / "big.kum";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(file, "\"old\",\"\",1\r\n");
    FakePlatform fresh;
    Document list;
    list.items = {c.emoji ? u"\U0001F600" : u"entry"};
    list.komento = {std::u16string(c.kana, u'あ')};
    list.selection = 0;
    list.hasfile = 1;
    FileDialogState state{file};
    Save(list, state, fresh);
    EXPECT_EQ(fresh.MessageTexts(), Texts{std::u16string(kSaveFailed) + file.u16string() +
                                          u"\r\nファイルが大きすぎます。保存すると " + c.size +
                                          u" MiB になりますが、読み込めるのは 128 MiB までです。"});
    // Compared whole only, so that a failure does not print a list of megabytes.
    EXPECT_TRUE(ReadBytes(file) == "\"old\",\"\",1\r\n");
    EXPECT_EQ(list.hasfile, 1);
    // The save must not leave a temporary file of its own beside the list.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"big.kum", "home", "program"}));
  }
}

// Before a save replaces a list file, its old content is kept as an earlier
// version, an ordinary list file that Open reads; a new file has none.
TEST_F(FileCommands, SavesKeepTheContentTheyReplaceAsEarlierVersions) {
  // Does not exist yet, parents included; the first version kept has to create it.
  ui.versionsFolder = root / "data" / "kumomaru" / "versions";
  fs::path file = root / "list.kum";
  Build({u"first"}, {u"one"});
  SaveTo(file);
  // The first save made a new file, so there was no content to keep and not even the folder was
  // made.
  EXPECT_FALSE(fs::exists(ui.versionsFolder));
  std::string first = ReadBytes(file);
  // Adds a second entry to the first, so the file's new content differs from the version kept.
  Build({u"second"}, {u""});
  Save(doc, dialog, ui);
  ASSERT_EQ(Names(ui.versionsFolder).size(), 1u);
  fs::path version = ui.versionsFolder / Names(ui.versionsFolder)[0];
  // The version's name starts with the stem of the saved file and a space, which lets a user tell
  // which list it belongs to.
  EXPECT_EQ(Names(ui.versionsFolder)[0].substr(0, 5), "list ");
  EXPECT_EQ(ReadBytes(version), first);
  // Save As over another existing file keeps that one's content too.
  fs::path other = root / "other.kum";
  WriteBytes(other, RecordsFile({{"theirs", ""}}));
  ui.saveAnswers.push_back(other);
  SaveAs(doc, dialog, ui);
  // One version from list.kum and one from other.kum. Save As does not touch the file that was in
  // force before, so that one adds none.
  EXPECT_EQ(Names(ui.versionsFolder).size(), 2u);
  EXPECT_TRUE(ui.messages.empty());

  OpenFile(version);
  EXPECT_EQ(doc.items, Texts{u"first"});
  EXPECT_EQ(doc.komento, Texts{u"one"});
  EXPECT_EQ(doc.hasfile, 1);
  EXPECT_TRUE(ui.messages.empty());
}

// A version that cannot be kept never stops the save, and is told once a run.
TEST_F(FileCommands, AVersionThatCannotBeKeptIsToldOnceAndTheSaveGoesOn) {
  // An ordinary file stands where a folder is needed, so creating the versions folder fails on any
  // system and for any user.
  WriteBytes(root / "not-a-folder", "");
  ui.versionsFolder = root / "not-a-folder" / "kumomaru" / "versions";
  fs::path file = root / "list.kum";
  WriteBytes(file, RecordsFile({{"old", ""}}));
  Build({u"new"}, {u""});
  SaveTo(file);
  EXPECT_EQ(ReadBytes(file), RecordsFile({{"new", ""}}));
  EXPECT_EQ(doc.hasfile, 1);
  // No message answer is scripted, so this also shows that the box has only an OK button: the user
  // is told, not asked.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.starts_with(
      u"保存する前の内容を以前の版として残せませんでした。保存はそのまま続けます。\r\n" +
      ui.versionsFolder.u16string() + u"\r\n"))
      << ::testing::PrintToString(ui.messages[0].text);
  Build({u"newer"}, {u""});
  // This save replaces content too and fails to keep it again, but the count of messages must stay
  // at 1.
  Save(doc, dialog, ui);
  EXPECT_EQ(ReadBytes(file), RecordsFile({{"new", ""}, {"newer", ""}}));
  EXPECT_EQ(ui.messages.size(), 1u);
}

// Reading and writing run under the wait cursor, and no box is shown under it.
TEST_F(FileCommands, OpenAndSaveShowTheWaitCursorOnlyWhileTheyWork) {
  // Notes whether the wait cursor is on and counts the boxes that come up meanwhile. Each override
  // passes the call on to FakePlatform, so recording and scripted answers work as usual.
  struct Recording : FakePlatform {
    void SetBusy(bool busy) override {
      FakePlatform::SetBusy(busy);
      busyNow = busy;
    }
    Answer ShowMessage(std::u16string_view text, Buttons buttons) override {
      // busyNow adds 1 when a box comes up under the wait cursor and 0 otherwise.
      boxesWhileBusy += busyNow;
      return FakePlatform::ShowMessage(text, buttons);
    }
    std::optional<kumo::fs::path> ShowOpen(const FileDialogSettings& settings) override {
      boxesWhileBusy += busyNow;
      return FakePlatform::ShowOpen(settings);
    }
    std::optional<kumo::fs::path> ShowSave(const FileDialogSettings& settings) override {
      boxesWhileBusy += busyNow;
      return FakePlatform::ShowSave(settings);
    }
    bool busyNow = false;
    int boxesWhileBusy = 0;
  };
  fs::path file = root / "list.kum";
  fs::path broken = root / "broken.kum";
  WriteBytes(broken, "\"a\",\"\",1\r\n\"b");
  Recording fresh;
  fresh.programFolder = ui.programFolder;
  Document list;
  AddEntry(list, fresh, u"entry");
  FileDialogState state;
  // Save and open answers are taken from separate queues. The six calls below use them in the
  // order file, file, broken, cancel, cancel, missing folder.
  fresh.saveAnswers = {file, std::nullopt, root / "none" / "x.kum"};
  fresh.openAnswers = {file, broken, std::nullopt};
  Save(list, state, fresh);
  OpenList(list, state, fresh);
  OpenList(list, state, fresh);
  SaveAs(list, state, fresh);
  OpenList(list, state, fresh);
  SaveAs(list, state, fresh);
  // Saved, opened, opened in part, cancelled, cancelled, failed.
  EXPECT_EQ(fresh.busyCalls,
            (std::vector<bool>{true, false, true, false, true, false, true, false}));
  // One for the file that ends inside a record and one for the folder that does not exist.
  EXPECT_EQ(fresh.messages.size(), 2u);
  EXPECT_EQ(fresh.boxesWhileBusy, 0);
  EXPECT_FALSE(fresh.busyNow);
}

TEST_F(FileCommands, ListsComeBackThroughSaveAndOpen) {
  // Comments typed in the window are stored with CR LF, whatever the box gave.
  Build({u"http://example.com/", u"say \"hi\", twice", u"～－＼①", u"wave \u301C dash"},
        {u"line 1\nline 2", u"a \"quoted\",1 comment", u"", u"\U0001F600"});
  fs::path file = root / "round.kum";
  SaveTo(file);
  // The lossless form starts with the UTF-8 byte order mark.
  EXPECT_TRUE(ReadBytes(file).starts_with("\xEF\xBB\xBF"));
  // Copied before ClearList empties doc, to have something to compare with. Clearing makes sure
  // that what is found afterwards was read from the file.
  Document saved = doc;
  ClearList(doc, ui);
  OpenFile(file);
  EXPECT_EQ(doc.items, saved.items);
  EXPECT_EQ(doc.komento, saved.komento);
  EXPECT_EQ(doc.komento[0], u"line 1\r\nline 2");
  EXPECT_TRUE(ui.messages.empty());
  ExpectWindowMatches();
}

// Two windows on one file: a Save over what the other window wrote since
// asks first, and Cancel writes nothing and keeps hasfile.
TEST_F(FileCommands, SaveAsksBeforeOverwritingAChangeMadeSinceTheFileWasRead) {
  const std::u16string question = u"ファイルは読み込んだ後に変更されています。上書きしますか？";
  struct Case {
    const char* what;
    bool otherIsAWindow;  // else another program rewrites the file in place
    Answer answer;
  };
  // The other writer is either this same code, which saves in its own way, or a plain stream that
  // rewrites the file in place. A change must be noticed in both.
  const Case cases[] = {
      {"another window saved, Cancel", true, Answer::Cancel},
      {"another window saved, OK", true, Answer::Ok},
      {"another program rewrote it, Cancel", false, Answer::Cancel},
      {"another program rewrote it, OK", false, Answer::Ok},
  };
  fs::path file = root / "shared.kum";
  const std::string mine = RecordsFile({{"first", ""}, {"mine", ""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, RecordsFile({{"first", ""}}));
    FakePlatform mineUi;
    Document mineDoc;
    FileDialogState mineDialog;
    mineUi.openAnswers = {file};
    // This window reads the file before the other one writes, so what it knows of the file is out
    // of date by the time it saves.
    OpenList(mineDoc, mineDialog, mineUi);
    std::string theirs;
    if (c.otherIsAWindow) {
      FakePlatform otherUi;
      Document otherDoc;
      FileDialogState otherDialog;
      otherUi.openAnswers = {file};
      OpenList(otherDoc, otherDialog, otherUi);
      AddEntry(otherDoc, otherUi, u"theirs");
      Save(otherDoc, otherDialog, otherUi);
      EXPECT_TRUE(otherUi.messages.empty()) << "nothing changed since that window read the file";
      theirs = ReadBytes(file);
    } else {
      theirs = RecordsFile({{"first", ""}, {"typed elsewhere", ""}});
      // Opened for both reading and writing, the stream does not empty or replace the file but
      // writes over it from the start. The new text is longer than the old, so no old bytes remain
      // behind it. The temporary stream is closed at the end of the statement, before anyone reads
      // the file.
      std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << theirs;
    }

    AddEntry(mineDoc, mineUi, u"mine");
    mineUi.messageAnswers = {c.answer};
    Save(mineDoc, mineDialog, mineUi);
    ASSERT_EQ(mineUi.messages.size(), 1u);
    EXPECT_EQ(mineUi.messages[0].text, question);
    EXPECT_EQ(mineUi.messages[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(mineDoc.hasfile, 1);
    // OK overwrites the file as a whole: the other writer's entry is gone, not merged. Cancel
    // leaves their content.
    EXPECT_EQ(ReadBytes(file), c.answer == Answer::Ok ? mine : theirs);

    // Having written the file, or been told of the change, this window asks
    // again only about a change it has not written over.
    mineUi.messages.clear();
    // After a Cancel the change is still there, so the next Save asks once more and needs an
    // answer. After OK it must not ask, and an answer given here would be left over.
    if (c.answer == Answer::Cancel) {
      mineUi.messageAnswers = {Answer::Ok};
    }
    Save(mineDoc, mineDialog, mineUi);
    EXPECT_EQ(mineUi.MessageTexts(), c.answer == Answer::Ok ? Texts{} : Texts{question});
    EXPECT_EQ(ReadBytes(file), mine);
    mineUi.messages.clear();
    // By now this window wrote the file last in both cases, so a further Save finds nothing
    // changed and asks nothing.
    Save(mineDoc, mineDialog, mineUi);
    EXPECT_TRUE(mineUi.messages.empty());
  }
}

TEST_F(FileCommands, CommentsFromAFileKeepTheirLineBreaks) {
  fs::path file = root / "lf.kum";
  // LF alone is used both inside the comment and at the end of the record, and the reader has to
  // accept both.
  std::string bytes = "\"a\",\"one\ntwo\",1\n";
  WriteBytes(file, bytes);
  OpenFile(file);
  EXPECT_EQ(doc.komento, Texts{u"one\ntwo"});
  Save(doc, dialog, ui);
  // The break inside the comment stays LF because it belongs to the text, while the end of the
  // record is written as CR LF. Only comments typed in the window are turned to CR LF.
  EXPECT_EQ(ReadBytes(file), "\"a\",\"one\ntwo\",1\r\n");
}

}  // namespace
}  // namespace kumo
