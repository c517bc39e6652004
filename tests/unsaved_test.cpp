// A list changed since the last New, Open or Save is kept, without a
// question, in the unsaved folder when the program ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/list_file.h"
#include "tests/fake_platform.h"
#include "tests/test_files.h"
#include "window/events.h"

namespace kumo {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using Texts = std::vector<std::u16string>;

constexpr std::u16string_view kExitQuestion = u"終了してよろしいですか？";

// A run of the program holding the list "one", "two", its unsaved lists in a
// folder of its own.
struct Session {
  explicit Session(const fs::path& folder) {
    fs::create_directories(folder.parent_path());
    ui.unsavedFolder = folder;
    ui.programFolder = folder.parent_path() / "program";
    ui.homeFolder = folder.parent_path();
    StartUp(app);
    Add(u"one");
    Add(u"two");
  }

  void Add(std::u16string text) {
    ui.inputAnswers.push_back(std::move(text));
    OnMenuClick(app, MenuItem::menutuika);
  }

  void Exit(Answer answer = Answer::Ok) {
    ui.messageAnswers.push_back(answer);
    OnMenuClick(app, MenuItem::menuend);
  }

  // The kept lists' names, as UTF-8 on every system.
  std::vector<std::string> Kept() const {
    std::vector<std::string> names;
    if (fs::exists(ui.unsavedFolder)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(ui.unsavedFolder)) {
        std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
      }
    }
    return names;
  }

  // The records of the one kept list, as "entry|comment".
  Texts KeptRecords() const {
    std::vector<std::string> kept = Kept();
    if (kept.size() != 1) {
      ADD_FAILURE() << kept.size() << " lists kept";
      return {};
    }
    DecodedList read =
        DecodeList(testing::ReadBytes(ui.unsavedFolder /
                                      fs::path(std::u8string(kept[0].begin(), kept[0].end()))),
                   kMaxEntries);
    EXPECT_TRUE(read.ok());
    Texts records;
    for (const ListRecord& record : read.records) {
      records.push_back(record.entry + u"|" + record.comment);
    }
    return records;
  }

  FakePlatform ui;
  App app{ui};
};

class Unsaved : public ::testing::Test {
 protected:
  // A fresh run whose unsaved folder no other run shares.
  std::unique_ptr<Session> Start() {
    return std::make_unique<Session>(temp.path / ("run" + std::to_string(runs++)) / "unsaved");
  }

  testing::TempFolder temp;
  int runs = 0;
};

// Whatever changed the list, Exit keeps it, asking only its own question.
TEST_F(Unsaved, EveryChangeIsKeptAtExit) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
    Texts kept;
  };
  const Case cases[] = {
      {"nothing but the adds", [](Session&) {}, {u"one|", u"two|"}},
      {"a comment typed",
       [](Session& run) {
         run.ui.commentText = u"note";
         OnCommentKeyDown(run.app, 65);
         OnCommentKeyUp(run.app, 65);
       },
       {u"one|", u"two|note"}},
      {"a modify",
       [](Session& run) {
         run.ui.inputAnswers.push_back(u"zwei");
         OnMenuClick(run.app, MenuItem::menusyusei);
       },
       {u"one|", u"zwei|"}},
      {"a delete after a save",
       [](Session& run) {
         run.ui.saveAnswers.push_back(run.ui.homeFolder / "list.kum");
         OnMenuClick(run.app, MenuItem::menusave);
         run.ui.messageAnswers.push_back(Answer::Ok);
         OnMenuClick(run.app, MenuItem::menudel);
       },
       {u"one|"}},
      {"a text no encoding holds, kept with U+FFFD",
       [](Session& run) { run.Add(u"bad\xD800"); },
       {u"one|", u"two|", u"bad\uFFFD|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Session> run = Start();
    c.change(*run);
    run->ui.messages.clear();
    run->Exit();
    EXPECT_TRUE(run->ui.quit);
    EXPECT_EQ(run->ui.MessageTexts(), Texts{std::u16string(kExitQuestion)});
    EXPECT_EQ(run->KeptRecords(), c.kept);
  }
}

// Only changes since the last New, Open or Save are kept; a cancelled Exit
// keeps nothing, and the end coming twice keeps the list once.
TEST_F(Unsaved, NothingIsKeptWithoutAChangeSinceNewOpenOrSave) {
  struct Case {
    const char* what;
    std::function<void(Session&)> before;
  };
  const Case cases[] = {
      {"saved",
       [](Session& run) {
         run.ui.saveAnswers.push_back(run.ui.homeFolder / "list.kum");
         OnMenuClick(run.app, MenuItem::menusave);
       }},
      {"new", [](Session& run) { OnMenuClick(run.app, MenuItem::menunew); }},
      {"opened",
       [](Session& run) {
         testing::WriteBytes(run.ui.homeFolder / "other.kum", "\"x\",\"\",1\r\n");
         run.ui.openAnswers.push_back(run.ui.homeFolder / "other.kum");
         OnMenuClick(run.app, MenuItem::menuopen);
       }},
      {"a comment stored unchanged",
       [](Session& run) {
         OnMenuClick(run.app, MenuItem::menunew);
         run.Add(u"x");
         run.ui.saveAnswers.push_back(run.ui.homeFolder / "x.kum");
         OnMenuClick(run.app, MenuItem::menusave);
         OnCommentEdited(run.app);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Session> run = Start();
    c.before(*run);
    run->Exit();
    EXPECT_TRUE(run->ui.quit);
    EXPECT_EQ(run->Kept(), std::vector<std::string>{});
  }
  std::unique_ptr<Session> run = Start();
  run->Exit(Answer::Cancel);
  EXPECT_FALSE(run->ui.quit);
  EXPECT_EQ(run->Kept(), std::vector<std::string>{});
  OnProgramEnding(run->app);
  OnProgramEnding(run->app);
  EXPECT_EQ(run->Kept().size(), 1u);
  EXPECT_TRUE(run->ui.messages.size() == 1);  // the question only, no word about the list
}

// The kept list is named for the file in force, and Open brings it back.
TEST_F(Unsaved, AKeptListIsNamedForItsFileAndOpensAgain) {
  std::unique_ptr<Session> run = Start();
  run->ui.saveAnswers.push_back(run->ui.homeFolder / fs::path(u8"住所.kum"));
  OnMenuClick(run->app, MenuItem::menusave);
  run->Add(u"three");
  OnProgramEnding(run->app);
  std::vector<std::string> kept = run->Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].substr(0, 7), "住所 ");

  std::unique_ptr<Session> next = Start();
  StartUpWith(next->app,
              run->ui.unsavedFolder / fs::path(std::u8string(kept[0].begin(), kept[0].end())));
  EXPECT_EQ(next->app.doc.items, (Texts{u"one", u"two", u"three"}));
  EXPECT_TRUE(next->ui.messages.empty());
}

// The newest 20 stay.
TEST_F(Unsaved, TheNewestTwentyStay) {
  std::unique_ptr<Session> run = Start();
  for (int i = 0; i < 23; ++i) {
    run->Add(u"more");
    OnProgramEnding(run->app);
  }
  EXPECT_EQ(run->Kept().size(), 20u);
}

}  // namespace
}  // namespace kumo
