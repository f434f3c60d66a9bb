#pragma once
// What assistive technology reads of a RowList: the list, one list item per row named by the
// row's Qt::DisplayRole, and in each row its painted controls as buttons, check boxes or
// switches with their labels, their states (checked, mixed, disabled, busy, focused) and a
// press action that does what a click does. The interfaces are made when first asked for and
// dropped when the rows change. Main thread only.

class QAccessibleInterface;

namespace kelvra {

class RowList;

namespace RowListAccessible {

// Lets Qt build the list's interface from here. Safe to call again.
void install();
// The interface of a row, or of control `position` of a row; null when there is none.
QAccessibleInterface* row(RowList* list, int row);
QAccessibleInterface* control(RowList* list, int row, int position);
// Drops every interface made for the list's rows (the rows changed, or the list goes).
void forget(RowList* list);

} // namespace RowListAccessible
} // namespace kelvra
