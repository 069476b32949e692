/*
 * Turns values into the fixed text forms used in the self-test's lines. The compound forms rest on
 * the simple ones: points, sizes and rectangles go through number, and lists through quoted.
 * record and optional take text that is already formed and add no quoting, so callers format the
 * value first.
 */
#include "diagnostics/LogText.h"

#include <charconv>
#include <cmath>

namespace LogText {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString number(double value)
{
    // A NaN fails both comparisons below, so without this test it would count as fixed form and
    // gain a ".0".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero is excluded so that it prints as "0.0" and not in exponent form. The limits also keep
    // the text within the buffer: 1e300 in fixed form would need 301 digits.
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // to_chars writes 100 as "100", which becomes "100.0"; the exponent form "1e+16" is left
    // alone.
    if (!exponent && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString point(const QPointF& value)
{
    return QStringLiteral("(%1, %2)").arg(number(value.x()), number(value.y()));
}

QString size(const QSizeF& value)
{
    return QStringLiteral("(%1, %2)").arg(number(value.width()), number(value.height()));
}

QString rect(const QRectF& value)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(value.x()), number(value.y()), number(value.width()), number(value.height()));
}

QString identifier(const QUuid& value)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    // Walking code points rather than UTF-16 units keeps a character outside the basic plane, such
    // as an emoji, in one piece.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'"':
            out += QLatin1String("\\\"");
            break;
        case U'\\':
            out += QLatin1String("\\\\");
            break;
        case U'\n':
            out += QLatin1String("\\n");
            break;
        case U'\r':
            out += QLatin1String("\\r");
            break;
        case U'\t':
            out += QLatin1String("\\t");
            break;
        case U'\0':
            out += QLatin1String("\\0");
            break;
        default:
            if (c < 0x20 || c == 0x7f)
                out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString textList(const QStringList& texts)
{
    QStringList entries;
    entries.reserve(texts.size());
    // Quoting each entry keeps a comma inside a text distinct from the separator between entries.
    for (const QString& text : texts)
        entries.append(quoted(text));
    return QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString record(const QString& name, const std::vector<std::pair<QString, QString>>& fields)
{
    QStringList parts;
    for (const auto& [label, value] : fields)
        parts.append(label + QLatin1String(": ") + value);
    return name + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString optional(const std::optional<QString>& formed)
{
    return formed ? QStringLiteral("Optional(%1)").arg(*formed) : QStringLiteral("nil");
}

QString windowPoint(const QPointF& value)
{
    // (12.9, -3.7) gives "(12,-3)". Going through an integer also turns -0.4 into "0" rather than
    // "-0".
    return QStringLiteral("(%1,%2)").arg(qint64(std::trunc(value.x()))).arg(qint64(std::trunc(value.y())));
}

} // namespace LogText
