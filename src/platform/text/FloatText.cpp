/*
 * Chooses fixed or exponent notation by magnitude, lets std::to_chars find the shortest digits
 * that read back the same, and gives whole numbers a decimal.
 */
#include "platform/text/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QString shortestFloatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude <= 0x1p53);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers come out bare: 10 gives "10" and becomes "10.0".
    if (fixed && std::find(buffer, result.ptr, '.') == result.ptr)
        text += QStringLiteral(".0");
    return text;
}
