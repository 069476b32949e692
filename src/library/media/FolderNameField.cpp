/*
 * Turns a line edit into an in-place editor that ends in one of two signals. An unmodified Return,
 * Enter or Escape is first claimed from the shortcut system in event() and then arrives in
 * keyPressEvent(), which emits the signal; other keys edit as usual.
 */
#include "library/media/FolderNameField.h"

#include "library/media/MediaFolderRow.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Return still has a
// modifier left and goes to the line edit.
bool isFieldKey(const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FolderNameField::FolderNameField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("folderNameField"));
    setFrame(false);
    setFont(QMTheme::Typography::labelStrong());
    setPlaceholderText(QCoreApplication::translate("MediaFolderRow", "Folder"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QMTheme::Palette::panelBackground());
    colours.setColor(QPalette::Text, QMTheme::Palette::textPrimary());
    setPalette(colours);
    applyStatusTip(this, MediaFolderRow::renameTip());
}

bool FolderNameField::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary press instead of triggering a
    // shortcut bound to it.
    if (event->type() == QEvent::ShortcutOverride && isFieldKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FolderNameField::keyPressEvent(QKeyEvent* event)
{
    if (!isFieldKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->key() == Qt::Key_Escape)
        Q_EMIT cancelled();
    else
        Q_EMIT submitted(text());
}
