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
    return Key::compare(Key(a), Key(b), collator);
}

Key::Key(const QString& name)
{
    m_text.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const QStringView piece = nameRun(name, i);
        i += piece.size();
        const bool digits = piece.front().isDigit();
        const qsizetype from = m_text.size();
        if (digits) {
            m_text.append(piece);
        } else {
            m_text.append(piece.toString().toCaseFolded());
        }
        m_runs.push_back({from, m_text.size() - from, digits});
    }
}

int Key::compare(const Key& a, const Key& b, const QCollator& collator)
{
    // Run by run, so the numbers compare by value whether or not the
    // platform's collation has a numeric mode; letters case-folded, so case
    // never decides where the collation would still tell it.
    const size_t common = std::min(a.m_runs.size(), b.m_runs.size());
    for (size_t r = 0; r < common; ++r) {
        const QStringView runA = a.run(a.m_runs[r]);
        const QStringView runB = b.run(b.m_runs[r]);
        int order = 0;
        if (a.m_runs[r].digits && b.m_runs[r].digits) {
            order = compareDigitRuns(runA, runB);
        } else if (runA != runB) {
            // Equal text is equal in every collation; only differing runs
            // need the locale's order.
            order = collator.compare(runA, runB);
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (a.m_runs.size() != b.m_runs.size())
        return a.m_runs.size() > b.m_runs.size() ? 1 : -1;
    return 0;
}

bool contains(const QString& text, const QString& query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

} // namespace NameOrder
