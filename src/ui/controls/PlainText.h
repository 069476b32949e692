#pragma once

// Names that come from the project or the disk (a file, a layer, a
// composition) are shown as they are: a label or a message box never reads
// them as markup, nor a menu a "&" in them as a mnemonic.

#include <QString>

class QMessageBox;

// `name` as the title of a menu item: each "&" doubled, so that it shows.
QString menuItemText(const QString& name);

// The box shows its text and its informative text as plain text. Call it
// once the informative text is set: the box makes that label only then.
void showAsPlainText(QMessageBox& box);
