#pragma once

// Pieces both record sheets are built from: the dark sheet look and the
// cancel button.

class QPushButton;
class QWidget;

namespace recordsheet {

// The sheet's fixed size, dark colours and the window's status tips.
void setUpSheet(QWidget* sheet, int width, int height);
// "Cancel", the reject button (Escape).
QPushButton* cancelButton(QWidget* parent);

} // namespace recordsheet
