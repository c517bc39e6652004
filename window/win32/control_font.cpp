/*
 * Tries a fixed list of faces in order of preference, asking GDI whether each is installed, and
 * builds the control font from the first one found.
 */
#include "window/win32/control_font.h"

namespace kumo::win32 {

namespace {

int CALLBACK FoundFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero stops the enumeration: one match is enough.
  return 0;
}

bool FontExists(const wchar_t* face) {
  LOGFONTW query = {};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &query, FoundFont, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

}  // namespace

const wchar_t* ControlFontFace() {
  static const wchar_t* const kFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                          L"Noto Sans CJK JP", L"MS Gothic"};
  for (const wchar_t* face : kFaces) {
    if (FontExists(face)) {
      return face;
    }
  }
  return L"";
}

HFONT CreateControlFont(UINT dpi) {
  LOGFONTW font = {};
  // Negative asks for the character height without internal leading: 9 points are -12 at 96 DPI
  // and -18 at 144.
  font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcsncpy(font.lfFaceName, ControlFontFace(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

}  // namespace kumo::win32
