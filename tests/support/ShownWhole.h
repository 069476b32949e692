#pragma once

// What a panel shows cut short, for the tests of panels at the widths they
// get: row names that do not fit their column, numbers that run past the
// box of their field and one-line labels wider than their room (unless
// they end in "…", which says so). Hidden widgets are not looked at.

#include "inspector/InspectorRow.h"
#include "ui/controls/NumericField.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <string>

// One line per thing cut short; empty when everything is shown whole.
inline std::string cutShort(const QWidget& root)
{
    QStringList cut;
    const auto shown = [&](const QWidget* w) { return w->isVisibleTo(&root) && w->width() > 0; };
    for (const InspectorRow* row : root.findChildren<InspectorRow*>()) {
        if (!shown(row))
            continue;
        const auto* title = row->findChild<QWidget*>(QStringLiteral("inspectorRowTitle"));
        const QStringList lines = row->shownTitle();
        bool whole = lines.join(QLatin1Char(' ')) == row->title();
        for (const QString& line : lines)
            whole = whole && title->fontMetrics().horizontalAdvance(line) <= title->width();
        if (!whole)
            cut << QStringLiteral("row \"%1\" shown as \"%2\" in %3 px")
                       .arg(row->title(), lines.join(QLatin1Char('/')))
                       .arg(title->width());
    }
    for (const NumericField* field : root.findChildren<NumericField*>()) {
        if (!shown(field))
            continue;
        // The box keeps 2 px at each side of its text.
        const QLineEdit* box = field->editBox();
        const int needed = box->fontMetrics().horizontalAdvance(field->text()) + 4;
        if (needed > box->width())
            cut << QStringLiteral("field %1 \"%2\" needs %3 px, has %4")
                       .arg(field->objectName(), field->text())
                       .arg(needed)
                       .arg(box->width());
    }
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!shown(label) || label->wordWrap() || !label->pixmap().isNull() || label->text().isEmpty()
            || label->textFormat() == Qt::RichText || label->text().endsWith(QChar(0x2026)))
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->contentsRect().width())
            cut << QStringLiteral("label %1 \"%2\" needs %3 px, has %4")
                       .arg(label->objectName(), label->text())
                       .arg(needed)
                       .arg(label->contentsRect().width());
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}
