/*
 * Turns the program's arguments into one CommandLine value, then acts on it. ParseCommandLine
 * walks the arguments once, left to right, and returns at the first help or version request or
 * error, so whichever comes first decides. AnswerCommandLine then prints the outcome or lets the
 * program start.
 */
#include "window/command_line.h"

#include <system_error>

namespace kumo {

namespace {

bool IsOption(const fs::path& arg) {
  // A lone "-" is too short to count as an option and is taken as a file name.
  const auto& text = arg.native();
  return text.size() > 1 && text[0] == '-';
}

CommandLine Error(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.error = std::move(error);
  return line;
}

std::string Shown(const fs::path& arg) {
  // u8string gives UTF-8 as char8_t, so the bytes are copied one by one into a plain string.
  std::u8string text = arg.u8string();
  return {text.begin(), text.end()};
}

// The toolkit's option arg names, if any.
const ToolkitOption* ToolkitOptionOf(std::string_view arg, std::span<const ToolkitOption> toolkit) {
  // Dropping one dash and cutting at "=" brings "--platform=x" down to "-platform", the form the
  // table holds.
  if (arg.starts_with("--")) {
    arg.remove_prefix(1);
  }
  std::string_view name = arg.substr(0, arg.find('='));
  for (const ToolkitOption& option : toolkit) {
    if (option.name == name) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<fs::path>& args,
                             std::span<const ToolkitOption> toolkit) {
  CommandLine line;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const fs::path& arg = args[i];
    // The toolkit's table is asked first, so its options never reach the unknown option error. The
    // result points into toolkit, not into the temporary string from Shown.
    const ToolkitOption* own =
        options && IsOption(arg) ? ToolkitOptionOf(Shown(arg), toolkit) : nullptr;
    if (own != nullptr) {
      // "-name value" takes up two arguments, "-name=value" only one.
      if (own->takesValue && Shown(arg).find('=') == std::string::npos) {
        ++i;
      }
    } else if (options && arg == "--") {
      // From here on even "--help" or a second "--" is a file name.
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      return {CommandLine::Action::Help, std::nullopt, {}};
    } else if (options && arg == "--version") {
      return {CommandLine::Action::Version, std::nullopt, {}};
    } else if (options && IsOption(arg)) {
      return Error("unknown option: " + Shown(arg));
    } else if (line.listFile) {
      return Error("only one list file can be opened");
    } else {
      std::error_code error;
      fs::path absolute = fs::absolute(arg, error);
      // If no absolute path can be made, the path stays as typed.
      line.listFile = error ? arg : absolute;
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: kumomaru [FILE]\n"
         "       kumomaru --help | --version\n"
         "\n"
         "クモ丸 (Kumomaru) keeps a list of short texts to copy to the clipboard.\n"
         "よく使う文字列を一覧にしておき、クリップボードへコピーするツールです。\n"
         "\n"
         "  FILE       a list file (.kum) to open at start / 起動時に開く文字データ\n"
         "  --help     show this help and exit / このヘルプを表示して終了\n"
         "  --version  show the version and exit / バージョンを表示して終了\n"
         "\n"
         "Keys in the list, beyond the menus / メニューにないリストのキー:\n"
         "  Ctrl+Z                 undo the last change of the list / 元に戻す\n"
         "  Ctrl+Y, Ctrl+Shift+Z   redo what was undone / やり直す\n";
}

std::string VersionText() {
  return "クモ丸 (Kumomaru) " KUMO_VERSION "\n";
}

std::optional<int> AnswerCommandLine(const CommandLine& line, std::ostream& out,
                                     std::ostream& err) {
  switch (line.action) {
    case CommandLine::Action::Start:
      return std::nullopt;
    case CommandLine::Action::Help:
      out << UsageText();
      return 0;
    case CommandLine::Action::Version:
      out << VersionText();
      return 0;
    case CommandLine::Action::Error:
      err << "kumomaru: " << line.error << "\n\n" << UsageText();
      return 2;
  }
  // Reached only if action holds none of the enum's named values.
  return 2;
}

}  // namespace kumo
