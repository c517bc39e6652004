// Identifiers shared by the resource script and the code.
#pragma once

#define IDI_KUMOMARU 1
#define IDB_TOOLBAR 101
#define IDD_INPUTBOX 201
#define IDC_INPUT_PROMPT 202
#define IDC_INPUT_TEXT 203
