#include "files/file_commands.h"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "entries/text.h"
#include "files/atomic_write.h"
#include "files/codepage.h"
#include "files/folders.h"
#include "files/kept_lists.h"
#include "files/list_file.h"
#include "files/read_file.h"

namespace kumo {

namespace {

constexpr std::u16string_view kDefaultExt = u".kum";
constexpr std::u16string_view kSaveFilter = u"文字列ﾌｧｲﾙ(*.kum)|*.kum";
constexpr std::u16string_view kOpenFilter = u"*.kum|*.kum";

constexpr std::u16string_view kSaveFailed = u"保存できませんでした。";
constexpr std::u16string_view kReadFailed = u"ファイルを読み込めませんでした。";
constexpr std::u16string_view kTooLarge = u"ファイルが大きすぎます。";
constexpr std::u16string_view kChangedOnDisk =
    u"ファイルは読み込んだ後に変更されています。上書きしますか？";
constexpr std::u16string_view kCopyKept = u"元の内容は次のファイルに残してあります。";
constexpr std::u16string_view kLargestFile = u"読み込めるのは 128 MiB までです。";
constexpr std::u16string_view kCutSave =
    u"このファイルの保存が途中で止まったことがあります。元の内容は次のファイルに残っています"
    u"（不要になったら削除してください）。";
constexpr std::u16string_view kVersionNotKept =
    u"保存する前の内容を以前の版として残せませんでした。保存はそのまま続けます。";

// The wait cursor until End, or for as long as it lives.
struct BusyCursor {
  explicit BusyCursor(Platform& platform) : ui(&platform) { ui->SetBusy(true); }
  ~BusyCursor() { End(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void End() {
    if (ui != nullptr) {
      ui->SetBusy(false);
      ui = nullptr;
    }
  }
  Platform* ui;
};

// Declined: the file changed on disk and the user chose not to overwrite it.
enum class SaveResult { Saved, Cancelled, Declined, Failed };

struct SaveOutcome {
  SaveResult result = SaveResult::Failed;
  std::u16string message;  // what to tell the user; empty when there is nothing to tell
};

std::u16string Widen(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

std::u16string Number(std::size_t value) {
  return Widen(std::to_string(value));
}

// The name as the user reads it; a name that is no valid text still shows.
std::u16string DisplayName(const fs::path& file) {
  try {
    return file.u16string();
  } catch (const std::exception&) {
    std::u16string shown;
    for (auto unit : file.native()) {
      auto code = static_cast<std::make_unsigned_t<decltype(unit)>>(unit);
      shown += code < 0x80 ? static_cast<char16_t>(code) : u'\uFFFD';
    }
    return shown;
  }
}

// The message: its first line, then the file's name, then the details, one a line.
std::u16string Message(std::u16string_view first, const fs::path& file,
                       const std::vector<std::u16string>& details) {
  std::u16string text(first);
  text += crlf;
  text += DisplayName(file);
  for (const std::u16string& line : details) {
    text += crlf;
    text += line;
  }
  return text;
}

// text with U+FFFD in place of each surrogate that has no partner.
std::u16string WithoutLoneSurrogates(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += text.substr(i++, 2);
    } else {
      out += c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : c;
    }
  }
  return out;
}

// The start of an entry as a message shows it: a broken character as U+FFFD,
// a pair never split.
std::u16string ShownEntry(std::u16string_view text) {
  constexpr std::size_t kShown = 20;
  std::u16string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++characters) {
    if (characters == kShown) {
      return shown + u"…";
    }
    char16_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (paired) {
      shown += text.substr(i++, 2);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      shown += u'\uFFFD';
    } else {
      shown += c == u'\r' || c == u'\n' ? u' ' : c;
    }
  }
  return shown;
}

FileDialogSettings DialogSettings(const FileDialogState& dialog, Platform& ui,
                                  std::u16string_view filter) {
  FileDialogSettings settings;
  settings.defaultExt = kDefaultExt;
  fs::path program = PortableFolder(ui);
  settings.initDir = FolderAcceptsWrites(program) ? program : ui.HomeFolder();
  settings.filter = filter;
  settings.filterIndex = 1;
  settings.fileName = dialog.FileName;
  return settings;
}

// Whether Save may go on over the file in force: it is as this window last saw
// it, it is gone, or the user agrees to overwrite another's change.
bool MayOverwrite(const FileDialogState& dialog, Platform& ui) {
  std::optional<FileIdentity> now = IdentityOf(dialog.FileName);
  if (!dialog.seen || !now || *now == *dialog.seen) {
    return true;
  }
  return ui.ShowMessage(kChangedOnDisk, Buttons::OkCancel) == Answer::Ok;
}

struct FileBytes {
  std::optional<std::string> bytes;
  std::u16string reason;  // why there are none
};

// Writes bytes to target, keeping the content target holds now as an earlier
// version when it is a file; versionNotKept says why that failed, or stays empty.
WriteResult WriteKeepingVersion(const fs::path& target, Pieces bytes, Platform& ui,
                                std::u16string& versionNotKept) {
  std::error_code error;
  fs::path folder = fs::is_regular_file(target, error) ? ui.KeptFolder(Kept::Versions) : fs::path();
  if (folder.empty()) {
    return WriteFileAtomically(target, bytes);
  }
  KeptResult place = PlaceKept(folder, target, KeptClock::now());
  if (!place.ok) {
    versionNotKept = Message(kVersionNotKept, folder, {place.reason});
    return WriteFileAtomically(target, bytes);
  }
  KeepReport kept;
  WriteResult written = WriteFileAtomically(target, bytes, WriteOptions{place.file}, kept);
  if (kept.how != OldKept::None) {
    PruneKept(folder, place.file, target, kVersionsRule);
  } else if (!kept.reason.empty()) {
    versionNotKept = Message(kVersionNotKept, folder, {kept.reason});
  }
  return written;
}

// WriteList, with why an earlier version could not be kept in versionNotKept.
SaveOutcome WriteListKeeping(const Document& doc, FileDialogState& dialog, Platform& ui,
                             std::u16string& versionNotKept) {
  // The file in force changes only when the list has been written to the new one.
  fs::path target = dialog.FileName;
  if (doc.hasfile == 0) {
    std::optional<fs::path> chosen = ui.ShowSave(SaveDialogSettings(dialog, ui));
    if (!chosen) {
      return {SaveResult::Cancelled, {}};
    }
    target = *chosen;
  }
  if (doc.hasfile != 0 && !MayOverwrite(dialog, ui)) {
    return {SaveResult::Declined, {}};
  }
  EncodedList encoded;
  WriteResult written;
  {
    BusyCursor busy(ui);
    encoded = EncodeList(doc.items, doc.komento);
    // A file larger than Open reads would lose the whole list: never written.
    if (encoded.ok && SizeOf(encoded) <= kMaxListFileBytes) {
      written = WriteKeepingVersion(target, Views(encoded), ui, versionNotKept);
    }
  }
  if (!encoded.ok) {
    std::size_t i = encoded.failedRecord;
    return {SaveResult::Failed,
            Message(kSaveFailed, target,
                    {Number(i + 1) + u" 番目の文字列「" + ShownEntry(doc.items[i]) +
                     (encoded.failedInComment ? u"」のコメント" : u"」") +
                     u"に保存できない文字があります。"})};
  }
  if (encoded.ok && SizeOf(encoded) > kMaxListFileBytes) {
    // Rounded up, so that a file just over the limit never reads as 128.
    std::size_t mib = (SizeOf(encoded) + (std::size_t{1} << 20) - 1) >> 20;
    return {SaveResult::Failed, Message(kSaveFailed, target,
                                        {u"ファイルが大きすぎます。保存すると " + Number(mib) +
                                         u" MiB になりますが、読み込めるのは 128 MiB までです。"})};
  }
  if (!written.ok) {
    std::vector<std::u16string> details = {written.reason};
    if (!written.keptCopy.empty()) {
      details.insert(details.end(), {std::u16string(kCopyKept), DisplayName(written.keptCopy)});
    }
    return {SaveResult::Failed, Message(kSaveFailed, target, details)};
  }
  dialog.FileName = target;
  dialog.seen = written.written;
  return {SaveResult::Saved, {}};
}

SaveOutcome WriteList(const Document& doc, FileDialogState& dialog, Platform& ui) {
  std::u16string versionNotKept;
  SaveOutcome outcome = WriteListKeeping(doc, dialog, ui, versionNotKept);
  // Told with the save's own message, when the window is back.
  if (!versionNotKept.empty() && !dialog.versionFailureShown) {
    dialog.versionFailureShown = true;
    if (!outcome.message.empty()) {
      outcome.message += std::u16string(crlf) + std::u16string(crlf);
    }
    outcome.message += versionNotKept;
  }
  return outcome;
}

// The whole content of a regular file. Anything else (a folder, a fifo, a
// device) is refused before it is opened, so that nothing blocks.
FileBytes ReadFileBytes(const fs::path& file) {
  std::error_code error;
  fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) {
    return {std::nullopt, u"ファイルが見つかりません。"};
  }
  if (error) {
    return {std::nullopt, SystemReason(error)};
  }
  if (status.type() != fs::file_type::regular) {
    return {std::nullopt, u"ファイルではありません。"};
  }
  const std::u16string tooLarge =
      std::u16string(kTooLarge) + std::u16string(crlf) + std::u16string(kLargestFile);
  std::uintmax_t size = fs::file_size(file, error);
  if (error) {
    return {std::nullopt, SystemReason(error)};
  }
  if (size > kMaxListFileBytes) {
    return {std::nullopt, tooLarge};
  }
  try {
    FileStart read = ReadFileStart(file, static_cast<std::size_t>(kMaxListFileBytes));
    if (!read.ok) {
      return {std::nullopt, read.reason};
    }
    if (read.more) {
      return {std::nullopt, tooLarge};
    }
    return {std::move(read.bytes), {}};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, std::u16string(kTooLarge)};
  } catch (const std::length_error&) {
    return {std::nullopt, std::u16string(kTooLarge)};
  }
}

std::u16string StopReason(ReadStop stop) {
  switch (stop) {
    case ReadStop::EndsInsideRecord:
      return u"ファイルが文字列の途中で終わっています。";
    case ReadStop::MissingComma:
      return u"区切りのコンマがありません。";
    case ReadStop::NotANumber:
      return u"3 番目の項目が番号ではありません。";
    case ReadStop::InvalidBytes:
      return u"文字として読めないバイトがあります。";
    case ReadStop::None:
    case ReadStop::TooManyRecords:
      break;
  }
  return {};
}

// A save killed while it rewrote file in place may have cut it, or left the
// new records followed by the old ones' tail, which may even read as a list:
// its whole old content is in the copy that save left, named here.
std::vector<std::u16string> LeftCopiesNotice(const fs::path& file) {
  std::vector<fs::path> copies = LeftCopiesOf(file);
  if (copies.empty()) {
    return {};
  }
  std::vector<std::u16string> lines = {std::u16string(kCutSave)};
  for (const fs::path& copy : copies) {
    lines.push_back(DisplayName(copy));
  }
  return lines;
}

std::u16string DecodeMessage(const DecodedList& read, const fs::path& file) {
  if (read.stop == ReadStop::TooManyRecords) {
    return Message(u"文字列が多すぎるため、最初の " + Number(read.records.size()) +
                       u" 個だけを読み込みました。",
                   file, {u"残りの文字列は読み込んでいません。"});
  }
  std::vector<std::u16string> details = {StopReason(read.stop),
                                         Number(read.stopRecord) + u" 番目の文字列（先頭から " +
                                             Number(read.stopOffset) +
                                             u" バイトの位置）で読み込みを止めました。"};
  if (!read.records.empty()) {
    details.push_back(u"それより前の " + Number(read.records.size()) +
                      u" 個の文字列はリストに読み込みました。");
  }
  for (std::u16string& line : LeftCopiesNotice(file)) {
    details.push_back(std::move(line));
  }
  return Message(kReadFailed, file, details);
}

}  // namespace

FileDialogSettings SaveDialogSettings(const FileDialogState& dialog, Platform& ui) {
  return DialogSettings(dialog, ui, kSaveFilter);
}

FileDialogSettings OpenDialogSettings(const FileDialogState& dialog, Platform& ui) {
  return DialogSettings(dialog, ui, kOpenFilter);
}

void KeepUnsaved(Document& doc, const FileDialogState& dialog, Platform& ui) {
  if (!doc.modified) {
    return;
  }
  fs::path folder = ui.KeptFolder(Kept::Unsaved);
  EncodedList encoded = EncodeList(doc.items, doc.komento);
  if (!encoded.ok) {
    // A text no encoding holds would lose the whole list here: kept with
    // U+FFFD in place of each lone surrogate instead.
    std::vector<std::u16string> items = doc.items;
    std::vector<std::u16string> komento = doc.komento;
    for (auto* texts : {&items, &komento}) {
      for (std::u16string& text : *texts) {
        text = WithoutLoneSurrogates(text);
      }
    }
    encoded = EncodeList(items, komento);
  }
  if (encoded.ok &&
      KeepList(folder, dialog.FileName, Views(encoded), KeptClock::now(), kUnsavedRule).ok) {
    doc.modified = false;
  }
}

bool SaveList(Document& doc, FileDialogState& dialog, Platform& ui) {
  SaveOutcome outcome = WriteList(doc, dialog, ui);
  if (outcome.result == SaveResult::Saved) {
    doc.modified = false;
  }
  if (!outcome.message.empty()) {
    ui.ShowMessage(outcome.message, Buttons::Ok);
  }
  return outcome.result == SaveResult::Cancelled;
}

void Save(Document& doc, FileDialogState& dialog, Platform& ui) {
  SaveOutcome outcome = WriteList(doc, dialog, ui);
  if (outcome.result == SaveResult::Saved) {
    doc.hasfile = 1;
    doc.modified = false;
  }
  if (!outcome.message.empty()) {
    ui.ShowMessage(outcome.message, Buttons::Ok);
  }
}

void SaveAs(Document& doc, FileDialogState& dialog, Platform& ui) {
  ui.ShowMainWindow(false);
  std::uint8_t before = doc.hasfile;
  doc.hasfile = 0;
  SaveOutcome outcome = WriteList(doc, dialog, ui);
  switch (outcome.result) {
    case SaveResult::Saved:
      doc.hasfile = 1;
      doc.modified = false;
      break;
    case SaveResult::Cancelled:
      break;
    case SaveResult::Declined:
    case SaveResult::Failed:
      doc.hasfile = before;
      break;
  }
  ui.ShowMainWindow(true);
  // Told over the window, which is back by now.
  if (!outcome.message.empty()) {
    ui.ShowMessage(outcome.message, Buttons::Ok);
  }
}

void OpenList(Document& doc, FileDialogState& dialog, Platform& ui) {
  ui.ShowMainWindow(false);
  std::optional<fs::path> chosen = ui.ShowOpen(OpenDialogSettings(dialog, ui));
  if (!chosen) {
    ui.ShowMainWindow(true);
    return;
  }
  OpenListFile(doc, dialog, ui, *chosen);
}

void OpenListFile(Document& doc, FileDialogState& dialog, Platform& ui, const fs::path& name) {
  // What Undo of this Open brings back.
  const FileDialogState before = dialog;
  dialog.FileName = name;

  // Taken before the read, so that a change made during it counts as one.
  dialog.seen = IdentityOf(dialog.FileName);

  BusyCursor busy(ui);
  FileBytes file = ReadFileBytes(dialog.FileName);
  DecodedList read;
  if (file.bytes) {
    try {
      read = DecodeList(*file.bytes, kMaxEntries);
    } catch (const std::bad_alloc&) {
      file = {std::nullopt, std::u16string(kTooLarge)};
    }
  }
  if (!file.bytes) {
    busy.End();
    // Nothing was read, so the list stays; the next Save asks for a name.
    doc.hasfile = 0;
    ui.ShowMainWindow(true);
    ui.ShowMessage(Message(kReadFailed, dialog.FileName, {file.reason}), Buttons::Ok);
    return;
  }
  file.bytes.reset();

  std::vector<std::u16string> items;
  std::vector<std::u16string> komento;
  items.reserve(read.records.size());
  komento.reserve(read.records.size());
  for (ListRecord& record : read.records) {
    items.push_back(std::move(record.entry));
    komento.push_back(std::move(record.comment));
  }
  ReplaceAll(doc, ui, std::move(items), std::move(komento), &before);
  bool complete = read.ok() || read.stop == ReadStop::TooManyRecords;
  if (complete && Count(doc) != 0) {
    SelectPosition(doc, ui, 0);
  } else {
    ui.SetPositionLabel(PositionText(doc));
  }
  // A partial list must not overwrite the file it came from without a new name.
  doc.hasfile = read.ok() ? 1 : 0;
  busy.End();
  ui.ShowMainWindow(true);
  if (!read.ok()) {
    ui.ShowMessage(DecodeMessage(read, dialog.FileName), Buttons::Ok);
  } else if (std::vector<std::u16string> notice = LeftCopiesNotice(dialog.FileName);
             !notice.empty()) {
    ui.ShowMessage(Message(notice[0], dialog.FileName, {notice.begin() + 1, notice.end()}),
                   Buttons::Ok);
  }
  if (complete) {
    ui.FocusList();
  }
}

}  // namespace kumo
