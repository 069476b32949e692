#pragma once

// Small pieces the inspector's sections and editors share: the link-look
// button, the caption under a control, the 150-pixel pop-up picker, the
// instant menu button and a row of controls at the leading end.

#include <QString>

#include <initializer_list>

class QComboBox;
class QLabel;
class QFont;
class QPushButton;
class QToolButton;
class QWidget;

namespace SectionParts {

// A flat push button drawn as a link in the accent colour, in the label
// font.
QPushButton* linkButton(const QString& text, const QString& objectName);
// A caption or note: label font, tertiary colour, shown as plain text and
// wrapped.
QLabel* caption(const QString& text, const QString& objectName);
// A pop-up picker 150 pixels wide.
QComboBox* popUp(const QString& objectName);
// `widget` with `top` pixels of space above it.
QWidget* spacedAbove(QWidget* widget, int top);
// A flat tool button with a symbol and a text whose menu opens at once on
// a press ("Add Mask", "Add Effect").
QToolButton* menuButton(const QString& text, const QString& systemImage, const QFont& font, const QString& objectName);
// `widgets` side by side, `spacing` pixels apart, at the leading end of a
// row with no margins.
QWidget* leadingRow(std::initializer_list<QWidget*> widgets, int spacing);

} // namespace SectionParts
