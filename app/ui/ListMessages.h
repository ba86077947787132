// The private messages between a list dialog and its list control, and the
// commands of the list's context menu. The control sends its requests to the dialog
// (synchronous, with an answer); the dialog posts its requests to the
// control. Answers that stop a read are engine statuses: 0 go on, 9 end.
#pragma once

// Edit requests (inner list, control buttons, dialog buttons).
constexpr unsigned WM_LIST_NEW = 6524;     // open the edit dialog to insert
constexpr unsigned WM_LIST_MODIFY = 6525;  // wParam 0, 1 or 0xFF00 (Ctrl held)
constexpr unsigned WM_LIST_DELETE = 6527;
// Movement of the list, wParam 1 from the keyboard, 0 otherwise.
constexpr unsigned WM_LIST_LINEUP = 6529;
constexpr unsigned WM_LIST_LINEDOWN = 6530;
constexpr unsigned WM_LIST_PAGEUP = 6533;
constexpr unsigned WM_LIST_PAGEDOWN = 6534;
constexpr unsigned WM_LIST_HOME = 6535;
constexpr unsigned WM_LIST_END = 6536;
// Requests to move the selected row, sent to the dialog.
constexpr unsigned WM_LIST_MOVEUP = 6537;
constexpr unsigned WM_LIST_MOVEDOWN = 6538;
// Reload the page: wParam 0 = the dialog builds the key, 1 = key ready.
constexpr unsigned WM_INPUT_SEARCH = 7024;
constexpr unsigned WM_LIST_ROWCHANGED = 7025;  // the selected row changed
constexpr unsigned WM_LIST_BUILDKEY = 7034;    // wParam 7024: write the search key
constexpr unsigned WM_LIST_FORMATROW = 7035;   // wParam row: insert and fill the row
constexpr unsigned WM_LIST_CHECKRANGE = 7036;  // answer 0 inside, 9 outside the range
constexpr unsigned WM_LIST_SKIPROW = 7037;     // answer non-zero to leave the record out
constexpr unsigned WM_FIELD_SEARCH = 7124;     // look up the code of a field (F1)
constexpr unsigned WM_DIALOG_ACTION = 8024;    // a dialog's own deferred action
constexpr unsigned WM_LIST_F2 = 7125;
constexpr unsigned WM_PRINT_DOCUMENT = 7133;

// The Ctrl state carried by WM_LIST_MODIFY from Enter and double click.
constexpr unsigned kCtrlHeld = 0xFF00;

// The edit-dialog modes (EDIT_INSERIMENTO, EDIT_MODIFICA,
// EDIT_CANCELLAZIONE) are defined with the common routines.

// Commands of the list's context menu.
constexpr int ID_LIST_NUOVO = 32854;
constexpr int ID_LIST_MODIFICA = 32853;
constexpr int ID_LIST_ELIMINA = 32852;
constexpr int ID_LIST_EXTRA_FIRST = 10000;  // items added by the dialog: 10000-10009
