#pragma once

// Names that come from the project or the disk (a file, a layer, a
// composition) are shown as they are: a label or a message box never reads
// them as markup, nor a menu a "&" in them as a mnemonic.

#include <QString>

class QColor;
class QFont;
class QLabel;
class QMessageBox;
class QWidget;

// A label in `font` and `color` that shows `text` as it stands.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// `name` as the title of a menu item: each "&" doubled, so that it shows.
QString menuItemText(const QString& name);

// The box shows its text and its informative text as plain text. Call it
// once the informative text is set: the box makes that label only then.
void showAsPlainText(QMessageBox& box);

// The box is made wide enough for its title as the desktop shows it (with
// the program's name after it, in a bold title-bar font, beside the window's
// buttons) and for a readable line of its text; by itself the box is sized
// only to its own labels and cuts such a title short.
void sizeAlertToText(QMessageBox& box);
