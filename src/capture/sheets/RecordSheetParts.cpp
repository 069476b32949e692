#include "capture/sheets/RecordSheetParts.h"

#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace recordsheet {

void setUpSheet(QWidget* sheet, int width, int height)
{
    sheet->setFixedSize(width, height);
    sheetwidgets::applySheetPalette(sheet);
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, bool wraps, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Device names and the system's messages are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(wraps);
    sheetwidgets::setTextColor(label, color);
    return label;
}

QPushButton* cancelButton(QWidget* parent)
{
    auto* button = new QPushButton(QCoreApplication::translate("RecordSheet", "Cancel"), parent);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setAutoDefault(false);
    applyStatusTip(button, QCoreApplication::translate("RecordSheet", "Close without recording"));
    return button;
}

} // namespace recordsheet
