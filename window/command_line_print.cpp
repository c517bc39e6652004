// The command line's answer printed, for a front end with a console. Apart
// from the rest so that a program without streams does not link them.
#include <ostream>

#include "window/command_line.h"

namespace kumo {

std::optional<int> AnswerCommandLine(const CommandLine& line, std::ostream& out,
                                     std::ostream& err) {
  std::optional<CommandLineAnswer> answer = AnswerOf(line);
  if (!answer) {
    return std::nullopt;
  }
  (answer->error ? err : out) << answer->text;
  return answer->status;
}

}  // namespace kumo
