// The font of the window's controls and boxes: a face with the Japanese
// glyphs of its own, so that none depends on font linking. The GUI test
// measures the captions' glyphs with the same choice.
#pragma once

#include <windows.h>

namespace kumo::win32 {

// The face chosen on this system; empty when none of ours is installed.
const wchar_t* ControlFontFace();

// The font at a DPI, 9 points.
HFONT CreateControlFont(UINT dpi);

}  // namespace kumo::win32
