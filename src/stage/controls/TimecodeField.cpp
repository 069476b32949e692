/*
 * Remembers which widget had focus before the timecode field took it, selects the whole text on a
 * left double click, and after Return sends focus back to that widget if it can still take it.
 */
#include "stage/controls/TimecodeField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TimecodeField::TimecodeField(QWidget* parent) : QLineEdit(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this)
            m_focusBefore = old;
    });
}

void TimecodeField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    selectAll();
    event->accept();
}

void TimecodeField::keyPressEvent(QKeyEvent* event)
{
    const bool commits = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The bar reads the text on the field's returnPressed.
    QLineEdit::keyPressEvent(event);
    // The base class has run the returnPressed handlers by now, so focus is checked again: if one
    // of them moved it, that move stands.
    if (commits && hasFocus())
        giveFocusBack();
}

void TimecodeField::giveFocusBack()
{
    QWidget* before = m_focusBefore;
    m_focusBefore.clear();
    if (before && before != this && before->window() == window() && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}
