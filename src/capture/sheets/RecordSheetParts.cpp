#include "capture/sheets/RecordSheetParts.h"

#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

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

void makeProminent(QPushButton* button, const QColor& tint)
{
    using namespace QMTheme;
    button->setDefault(true);
    button->setAutoDefault(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                       " padding: 4px 14px; }"
                       "QPushButton:pressed { background: %4; }"
                       "QPushButton:disabled { background: %5; color: %6; }")
            .arg(css(tint), css(Palette::onAccent()))
            .arg(int(Radius::small))
            .arg(css(tint.darker(125)), css(Palette::buttonBackground()), css(Palette::textTertiary())));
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
