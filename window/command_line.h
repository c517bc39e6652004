// The program's command line, the same for every front end: at most one list
// file to open at start, or a request for the help or the version.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_path.h"

namespace kumo {

struct CommandLine {
  enum class Action { Start, Help, Version, Error };
  Action action = Action::Start;
  std::optional<fs::path> listFile;  // made absolute against the current folder
  std::string error;                 // what was wrong, for Error
};

// An option of the toolkit's own, which it takes from the arguments itself.
struct ToolkitOption {
  std::string_view name;  // with its one dash, as in "-platform"
  bool takesValue = false;
};

// Reads the arguments after the program's name. "--" ends the options, so a
// file whose name begins with "-" can still be named after it. The toolkit's
// options are passed over, with their values, also in the forms "--name" and
// "-name=value".
CommandLine ParseCommandLine(const std::vector<fs::path>& args,
                             std::span<const ToolkitOption> toolkit = {});

// What --help prints.
std::string UsageText();
// What --version prints.
std::string VersionText();

// What the command line asks to show instead of starting: the help, the
// version, or the error and the usage.
struct CommandLineAnswer {
  int status = 0;      // the exit status: 0, or 2 for a wrong command line
  bool error = false;  // the text is an error's, for the error output
  std::string text;
};
// Nothing when the program starts.
std::optional<CommandLineAnswer> AnswerOf(const CommandLine& line);

// Prints what the command line asks for: the help or the version to out, or
// the error and the usage to err. Gives the exit status when the program
// should end now (0, or 2 for a wrong command line), nothing when it starts.
std::optional<int> AnswerCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace kumo
