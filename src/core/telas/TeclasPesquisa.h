// The keys every search dialog shares between its filter entries and its grid.
#pragma once

class QAbstractItemView;
class QDialog;

// In every filter entry of the dialog (its line edits outside the grid), Up and Down move the grid's current
// row while the cursor stays in the entry, and Enter picks the current row (the dialog is accepted) when the
// grid has one. Keys the dialog handles itself elsewhere (Page Down to the grid, Esc) are left to it.
void teclasPesquisa(QDialog *dialogo, QAbstractItemView *grade);
