// The list cmb1 as a plain drop-down list below the box, as on Windows.
#pragma once

class QComboBox;

namespace kumo::qt {

// Opens list's popup as a list under the box rather than a menu over it, with
// items of one height: opening it then measures no item beyond the first, at
// any count.
void MakeDropDownList(QComboBox* list);

// Lays the popup's items out now, as the list changes, rather than at its next
// opening: one pass over every row, a few milliseconds at the largest list.
void LayOutItems(QComboBox* list);

}  // namespace kumo::qt
