#include "model/animation/QMColor.h"

#include "model/animation/Rounding.h"
#include "platform/json/JsonDecode.h"

#include <QJsonObject>

#include <cmath>

std::optional<QMColor> QMColor::fromHex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // A leading sign counts as one of the six characters, as the integer reader accepts it.
    qsizetype first = 0;
    bool negative = false;
    if (digits.at(0) == QLatin1Char('+') || digits.at(0) == QLatin1Char('-')) {
        negative = digits.at(0) == QLatin1Char('-');
        first = 1;
    }
    quint32 value = 0;
    for (qsizetype i = first; i < digits.size(); ++i) {
        const char16_t c = digits.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    if (negative && value != 0)
        return std::nullopt; // only "-00000" reads as an unsigned value
    return QMColor(double((value / 65536) % 256) / 255.0, double((value / 256) % 256) / 255.0,
                   double(value % 256) / 255.0, 1.0);
}

QString QMColor::hexString() const
{
    // Out-of-range components are written with as many digits as they need;
    // non-finite ones as 0.
    auto component = [](double c) -> QString {
        const qint64 v = std::isfinite(c) ? roundToInt64(c * 255.0) : 0;
        if (v < 0)
            return QStringLiteral("-%1").arg(QString::number(-v, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    return component(red) + component(green) + component(blue);
}

QColor QMColor::toQColor() const
{
    // QColor carries red, green and blue outside 0…1 as extended sRGB but has
    // no colour for an alpha outside 0…1 or for a non-finite component; those
    // draw as opaque black.
    const bool finite = std::isfinite(red) && std::isfinite(green) && std::isfinite(blue) && std::isfinite(alpha);
    if (!finite || alpha < 0 || alpha > 1)
        return QColor::fromRgbF(0, 0, 0, 1);
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QJsonValue toJson(const QMColor& color)
{
    return QJsonObject{{QStringLiteral("r"), color.red},
                       {QStringLiteral("g"), color.green},
                       {QStringLiteral("b"), color.blue},
                       {QStringLiteral("a"), color.alpha}};
}

template <>
QMColor fromJson<QMColor>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    QMColor color;
    color.red = json::required(obj, QLatin1String("r"), json::number);
    color.green = json::required(obj, QLatin1String("g"), json::number);
    color.blue = json::required(obj, QLatin1String("b"), json::number);
    color.alpha = json::required(obj, QLatin1String("a"), json::number);
    return color;
}
