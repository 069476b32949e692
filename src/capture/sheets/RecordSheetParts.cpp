/*
 * Gives a record sheet its fixed size and palette, and makes a cancel button whose click the
 * caller has to connect.
 */
#include "capture/sheets/RecordSheetParts.h"

#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"

#include <QCoreApplication>
#include <QPushButton>

namespace recordsheet {

void setUpSheet(QWidget* sheet, int width, int height)
{
    sheet->setFixedSize(width, height);
    sheetwidgets::applySheetPalette(sheet);
}

QPushButton* cancelButton(QWidget* parent)
{
    auto* button = new QPushButton(QCoreApplication::translate("RecordSheet", "Cancel"), parent);
    button->setObjectName(QStringLiteral("cancelButton"));
    // Buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    button->setAutoDefault(false);
    applyStatusTip(button, QCoreApplication::translate("RecordSheet", "Close without recording"));
    return button;
}

} // namespace recordsheet
