/*
 * Checks the command line parser and the answers printed for its results, each through a table of
 * argument lists and expected outcomes. The first test gives the parser no toolkit options, the
 * second gives it two, and the third passes parsed lines on to the answering function with string
 * streams for output. Relative file names are expected under the current directory, which must not
 * change while a test runs.
 */
#include "window/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace kumo {
namespace {

namespace stdfs = std::filesystem;
using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsAtMostOneFileOrAskForHelpOrTheVersion) {
  stdfs::path here = stdfs::current_path();
  struct Case {
    std::vector<fs::path> args;
    Action action;
    std::optional<fs::path> listFile;
    std::string error;
  };
  // Names after -- are files even when they begin with a dash, and so is a lone dash. Help wins
  // over a file given before it.
  const Case cases[] = {
      {{}, Action::Start, std::nullopt, ""},
      {{"list.kum"}, Action::Start, here / "list.kum", ""},
      // Absolute on POSIX; on Windows the current drive's.
      {{"/tmp/a list.kum"}, Action::Start, stdfs::absolute("/tmp/a list.kum"), ""},
      // Read as UTF-8 everywhere, as the expected path built from u8 text is.
      {{"クモ丸.kum"}, Action::Start, here / u8"クモ丸.kum", ""},
      {{"--", "-odd.kum"}, Action::Start, here / "-odd.kum", ""},
      {{"-"}, Action::Start, here / "-", ""},
      {{"--help"}, Action::Help, std::nullopt, ""},
      {{"-h"}, Action::Help, std::nullopt, ""},
      {{"list.kum", "--help"}, Action::Help, std::nullopt, ""},
      {{"--version"}, Action::Version, std::nullopt, ""},
      {{"--", "--version"}, Action::Start, here / "--version", ""},
      {{"--verbose"}, Action::Error, std::nullopt, "unknown option: --verbose"},
      {{"-platform", "offscreen"}, Action::Error, std::nullopt, "unknown option: -platform"},
      {{"a.kum", "b.kum"}, Action::Error, std::nullopt, "only one list file can be opened"},
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    // Names the failing row, since a failed expectation lets the loop go on.
    std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.listFile, c.listFile) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
  }
}

TEST(CommandLineTest, PassesOverTheToolkitsOwnOptions) {
  // The flag says whether the option takes its value from the next argument.
  constexpr ToolkitOption toolkit[] = {{"-platform", true}, {"-reverse", false}};
  stdfs::path here = stdfs::current_path();
  struct Case {
    std::vector<fs::path> args;
    Action action;
    std::optional<fs::path> listFile;
  };
  // In -platform=offscreen the value is already inside, so the list.kum after it stays the file.
  // Names must match in full: -platformx is an error.
  const Case cases[] = {
      {{"-platform", "offscreen"}, Action::Start, std::nullopt},
      {{"-platform", "offscreen", "list.kum"}, Action::Start, here / "list.kum"},
      {{"--platform", "offscreen", "list.kum"}, Action::Start, here / "list.kum"},
      {{"-platform=offscreen", "list.kum"}, Action::Start, here / "list.kum"},
      {{"-reverse", "list.kum"}, Action::Start, here / "list.kum"},
      {{"list.kum", "-platform", "offscreen"}, Action::Start, here / "list.kum"},
      {{"-reverse", "--version"}, Action::Version, std::nullopt},
      {{"--", "-reverse"}, Action::Start, here / "-reverse"},
      {{"-platformx", "list.kum"}, Action::Error, std::nullopt},
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args, toolkit);
    std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.listFile, c.listFile) << shown;
  }
}

TEST(CommandLineTest, AnswersHelpAndVersionOnOutAndAnErrorWithTheUsageOnErr) {
  struct Case {
    std::vector<fs::path> args;
    std::optional<int> status;
    std::string out, err;
  };
  // An empty status means there was nothing to answer and the program can start; 0 and 2 come with
  // text on exactly one stream.
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"list.kum"}, std::nullopt, "", ""},
      {{"--help"}, 0, UsageText(), ""},
      {{"--version"}, 0, "クモ丸 (Kumomaru) 2.0\n", ""},
      {{"-x"}, 2, "", "kumomaru: unknown option: -x\n\n" + UsageText()},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine(c.args), out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
  // The rows above compare UsageText with itself, so its first line is pinned here.
  EXPECT_TRUE(UsageText().starts_with("Usage: kumomaru [FILE]\n"));
}

}  // namespace
}  // namespace kumo
