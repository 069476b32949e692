#include "ui/controls/PlainText.h"

#include <QLabel>
#include <QMessageBox>

QString menuItemText(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

void showAsPlainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // The box's own format reaches only its main text; the informative text
    // has a label of its own.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}
