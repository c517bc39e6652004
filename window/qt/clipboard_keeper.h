// The copied text on X11 after the program ends. There the clipboard is only
// a promise: its owner sends the text to whoever asks, so the text goes with
// the program unless someone takes it over. A clipboard manager does, when
// there is one: Qt hands it the text as the program ends. Without one, this
// program started again serves the text until another program takes the
// clipboard, as clipboard tools on X11 do.
#pragma once

namespace kumo::qt {

// The hidden argument that starts the program as the clipboard's keeper.
inline constexpr char kKeepClipboardArgument[] = "--keep-clipboard";

// At the program's end, on X11 without a clipboard manager, while the program
// owns the clipboard: starts the keeper with the clipboard's text and waits a
// moment for it to take the clipboard over. Does nothing elsewhere.
void HandOverClipboard();

// The keeper's whole life: reads the text from standard input, owns the
// clipboard with it, and ends once another program takes the clipboard.
// Returns the exit status.
int KeepClipboard(int argc, char** argv);

}  // namespace kumo::qt
