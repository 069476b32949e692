#include "ui/controls/PlainText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    // Inside a button a label would take the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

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

void sizeAlertToText(QMessageBox& box)
{
    // Room for the title-bar buttons and icon the desktop draws beside the title.
    constexpr int titleBarDecorations = 160;
    // A line of text reads well up to this many pixels.
    constexpr int readableLine = 420;
    QString title = box.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + titleBarDecorations;
    const int textWidth =
        std::min(readableLine, box.fontMetrics().horizontalAdvance(box.informativeText()) + titleBarDecorations);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The box keeps itself at its layout's least width: a strut across the
    // layout widens it.
    grid->addItem(new QSpacerItem(std::max(titleWidth, textWidth), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
