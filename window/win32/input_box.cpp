/*
 * Runs a modal dialog from a template and returns what was typed. The caller's stack holds the
 * state; its address travels through WM_INITDIALOG into the dialog's user data, where the OK
 * handler finds it again.
 */
#include "window/win32/input_box.h"

#include "window/win32/resource_ids.h"

namespace kumo::win32 {

namespace {

struct InputBoxState {
  HFONT font;
  std::wstring_view prompt;
  std::wstring text;
};

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // Null for messages that come before WM_INITDIALOG, so only later cases may use it.
  auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<InputBoxState*>(lp);
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      // The template's font has no Japanese of its own on every system; ours has.
      for (int id : {IDC_INPUT_PROMPT, IDC_INPUT_TEXT, IDOK, IDCANCEL}) {
        SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
      }
      // The view need not end in a null, so a terminated copy is passed.
      SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, std::wstring(state->prompt).c_str());
      SetFocus(GetDlgItem(dialog, IDC_INPUT_TEXT));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        HWND edit = GetDlgItem(dialog, IDC_INPUT_TEXT);
        state->text.resize(static_cast<size_t>(GetWindowTextLengthW(edit)));
        // The count includes the terminator: for "abc" the size is 3 and 4 is passed, the null
        // landing on the string's own.
        GetWindowTextW(edit, state->text.data(), static_cast<int>(state->text.size() + 1));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

std::wstring ShowInputBox(HINSTANCE instance, HWND owner, HFONT font, std::wstring_view prompt) {
  InputBoxState state = {font, prompt, {}};
  INT_PTR answer = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_INPUTBOX), owner, InputBoxProc,
                                   reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be created also gives an empty string, just like OK on an empty line.
  return answer == IDOK ? state.text : std::wstring();
}

}  // namespace kumo::win32
