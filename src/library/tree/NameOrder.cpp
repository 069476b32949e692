#include "library/tree/NameOrder.h"

#include <QLocale>

namespace NameOrder {

QCollator collator()
{
    QCollator order{QLocale()};
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    return order;
}

namespace {

// The run of digits or of other characters that starts at `from`.
QStringView nameRun(const QString& text, qsizetype from)
{
    const bool digits = text.at(from).isDigit();
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit() == digits)
        ++end;
    return QStringView(text).mid(from, end - from);
}

int compareDigitRuns(QStringView a, QStringView b)
{
    // By value: leading zeros aside, a longer run is the larger number.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int compare(const QString& a, const QString& b, const QCollator& collator)
{
    // Run by run, so the numbers compare by value whether or not the
    // platform's collation has a numeric mode; letters case-folded, so case
    // never decides where the collation would still tell it.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView runA = nameRun(a, i);
        const QStringView runB = nameRun(b, j);
        const bool digitsA = runA.front().isDigit();
        const bool digitsB = runB.front().isDigit();
        int order = 0;
        if (digitsA && digitsB)
            order = compareDigitRuns(runA, runB);
        else
            order = collator.compare(runA.toString().toCaseFolded(), runB.toString().toCaseFolded());
        if (order != 0)
            return order < 0 ? -1 : 1;
        i += runA.size();
        j += runB.size();
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool contains(const QString& text, const QString& query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

} // namespace NameOrder
