#pragma once

// Numbers in the controller's trace lines and self-test descriptions.

#include <QLocale>
#include <QString>

#include <chrono>

namespace playback_detail {

// Seconds since the system started (the monotonic clock counts from boot).
inline double uptimeNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The shortest decimal that reads back to the same double, always with a
// fractional part: 2.0, 1.5, 0.03333333333333333.
inline QString decimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace playback_detail
