// Identifiers shared by the resource script and the code.
#pragma once

#define IDI_KUMOMARU 1
// The toolbar's pictures at 16, 20, 24 and 32 pixels, for 96, 120, 144 and 192 DPI.
#define IDB_TOOLBAR16 101
#define IDB_TOOLBAR20 102
#define IDB_TOOLBAR24 103
#define IDB_TOOLBAR32 104
#define IDD_INPUTBOX 201
#define IDC_INPUT_PROMPT 202
#define IDC_INPUT_TEXT 203
