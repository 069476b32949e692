#pragma once

// Pieces the library's panels share: the rounded search row, the
// centred empty state and the footer strip.

#include <QString>

class QLineEdit;
class QWidget;

namespace LibraryPanelParts {

// `field` behind a magnifying glass on a rounded elevated strip; the field
// gets the panel's look and `tip` as its status tip.
QWidget* searchRow(QLineEdit* field, const QString& tip);
// A large symbol above a centred, wrapped line of text.
QWidget* emptyState(const QString& systemImage, const QString& text);
// A strip in the header colour holding `content` at its leading end.
QWidget* footer(QWidget* content);

} // namespace LibraryPanelParts
