/*
 * Runs Save in a child process and brings its outcome back as text, which the parent decodes into
 * a SaveReport. If the child does not exit properly, or prepare refuses, the calling test gets a
 * failure and a report with ran still false.
 */
#include "tests/save_in_child.h"

#include <gtest/gtest.h>

#include "files/codepage.h"
#include "files/file_commands.h"
#include "tests/child_process.h"
#include "tests/fake_platform.h"

namespace kumo::testing {

SaveReport SaveInChild(const std::filesystem::path& file, const Document& list,
                       const std::function<std::string()>& prepare) {
  ChildReport child = RunInChild([&]() -> std::string {
    std::string refused = prepare ? prepare() : std::string();
    if (!refused.empty()) {
      // A report starts with '0' plus hasfile, so with '1' when hasfile is 1, which keeps it apart
      // from this mark.
      return "!" + refused;
    }
    FakePlatform ui;
    Document doc = list;
    doc.hasfile = 1;
    FileDialogState dialog{file};
    Save(doc, dialog, ui);
    // hasfile, then each message ended by a zero byte.
    std::string report(1, static_cast<char>('0' + doc.hasfile));
    for (const std::u16string& text : ui.MessageTexts()) {
      report += EncodeUtf8(text).bytes + '\0';
    }
    return report;
  });
  SaveReport report;
  if (!child.exited || child.text.empty() || child.text[0] == '!') {
    ADD_FAILURE() << "the save did not run: " << child.text;
    return report;
  }
  report.ran = true;
  report.hasfile = child.text[0] - '0';
  std::string_view rest = std::string_view(child.text).substr(1);
  while (!rest.empty()) {
    std::size_t end = rest.find('\0');
    // A text of "1ab", zero, zero gives hasfile 1 and the messages "ab" and "": an empty message
    // still counts.
    report.messages.push_back(DecodeUtf8(rest.substr(0, end)).text);
    // Without a closing zero, end is npos and end + 1 would wrap to 0, so the loop would never
    // finish.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return report;
}

}  // namespace kumo::testing
