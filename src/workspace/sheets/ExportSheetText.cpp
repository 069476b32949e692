// The texts the export sheet makes from values: the proposed file name and
// the estimated size.

#include "workspace/sheets/ExportSheet.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

// Room for the extension, and for the temporary name the writer may add,
// within the 255 bytes a file name may have on Linux file systems.
constexpr qsizetype sheetMaximumNameBytes = 200;

} // namespace

QString ExportSheet::safeFileNameComponent(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/'))
            safe += QLatin1Char('-');
        else if (c.category() != QChar::Other_Control)
            safe += c;
    }
    safe = safe.trimmed();
    // A leading dot would hide the file (or name "." or "..").
    qsizetype first = 0;
    while (first < safe.size() && (safe[first] == QLatin1Char('.') || safe[first].isSpace()))
        ++first;
    safe.remove(0, first);
    while (safe.toUtf8().size() > sheetMaximumNameBytes) {
        // Whole characters only: a surrogate pair goes as one.
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() ? 2 : 1);
    }
    return safe.trimmed();
}

QString ExportSheet::byteCountText(qint64 bytes)
{
    // Decimal units as file sizes are shown: kilobytes without a fraction,
    // megabytes with one digit and larger units with two, trailing zeros
    // dropped; nothing smaller than a kilobyte is shown for an empty file.
    const QLocale locale;
    if (bytes == 0)
        return tr("Zero KB");
    const double magnitude = std::abs(double(bytes));
    if (magnitude < 1000)
        return bytes == 1 || bytes == -1 ? tr("%1 byte").arg(locale.toString(bytes))
                                         : tr("%1 bytes").arg(locale.toString(bytes));
    static const std::array<const char*, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    static const std::array<int, 6> decimals{0, 1, 2, 2, 2, 2};
    size_t unit = 0;
    double value = magnitude / 1000;
    const auto rounded = [&](double v, size_t u) {
        const double scale = std::pow(10.0, decimals[u]);
        return std::round(v * scale) / scale;
    };
    // A value that rounds up to 1000 of one unit reads as 1 of the next.
    while (unit + 1 < units.size() && rounded(value, unit) >= 1000) {
        value /= 1000;
        ++unit;
    }
    QString number = locale.toString(rounded(value, unit), 'f', decimals[unit]);
    if (decimals[unit] > 0) {
        const QString point = locale.decimalPoint();
        const QString zero = locale.zeroDigit();
        while (number.endsWith(zero))
            number.chop(zero.size());
        if (number.endsWith(point))
            number.chop(point.size());
    }
    if (bytes < 0)
        number.prepend(locale.negativeSign());
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}
