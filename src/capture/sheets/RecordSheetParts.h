#pragma once

// Pieces both record sheets are built from: the dark sheet look, labels in
// one font and colour and the cancel button.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace recordsheet {

// The sheet's fixed size, dark colours and the window's status tips.
void setUpSheet(QWidget* sheet, int width, int height);
// A plain-text label; `wraps` lets it take as many lines as it needs.
QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, bool wraps = false,
                  QWidget* parent = nullptr);
// "Cancel", the reject button (Escape).
QPushButton* cancelButton(QWidget* parent);

} // namespace recordsheet
