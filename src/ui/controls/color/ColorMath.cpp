/*
 * Converts colours between RGB, HSB and hex text and builds the checkerboard, all without shared
 * state. Components pass through one clamp before they are converted or written as hex, so
 * out-of-range or non-finite input still gives a drawable colour.
 */
#include "ui/controls/color/ColorMath.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace ColorMath {

namespace {

double unitClamped(double x)
{
    // Infinity becomes 0 here, not 1, and NaN, which `std::clamp` would let through, becomes 0 as
    // well.
    if (!std::isfinite(x))
        return 0;
    return std::clamp(x, 0.0, 1.0);
}

} // namespace

QMColor fromHsb(const Hsb& hsb)
{
    const double s = unitClamped(hsb.saturation);
    const double v = unitClamped(hsb.brightness);
    const double a = unitClamped(hsb.alpha);
    // Keeps the fraction of a turn: 1 becomes 0 and -0.25 becomes 0.75.
    double h = std::isfinite(hsb.hue) ? hsb.hue - std::floor(hsb.hue) : 0;
    if (s == 0)
        return QMColor(v, v, v, a);
    double h6 = h * 6;
    // A tiny negative hue can round up to a full turn above, giving 6; it is red again, not a
    // seventh sector.
    if (h6 >= 6)
        h6 = 0;
    const int sector = int(std::floor(h6));
    const double f = h6 - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // Hue 0.25 at full saturation and brightness gives `h6` 1.5, so sector 1 with `f` 0.5, `p` 0
    // and `q` 0.5: the result is (0.5, 1, 0).
    switch (sector) {
    case 0:
        return QMColor(v, t, p, a);
    case 1:
        return QMColor(q, v, p, a);
    case 2:
        return QMColor(p, v, t, a);
    case 3:
        return QMColor(p, q, v, a);
    case 4:
        return QMColor(t, p, v, a);
    default:
        return QMColor(v, p, q, a);
    }
}

Hsb toHsb(const QMColor& color)
{
    const double r = unitClamped(color.red);
    const double g = unitClamped(color.green);
    const double b = unitClamped(color.blue);
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    Hsb hsb;
    hsb.brightness = maximum;
    hsb.saturation = maximum > 0 ? delta / maximum : 0;
    hsb.alpha = unitClamped(color.alpha);
    if (delta > 0) {
        double h;
        // `fmod` keeps the sign, so hues just below red come out negative: (1, 0, 0.5) gives -0.5,
        // then about -0.083 of a turn, and the added turn makes it 0.917.
        if (maximum == r)
            h = std::fmod((g - b) / delta, 6.0);
        else if (maximum == g)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        h /= 6;
        if (h < 0)
            h += 1;
        if (h >= 1)
            h -= 1;
        hsb.hue = h;
    }
    return hsb;
}

QString hex(const QMColor& color)
{
    const auto byte = [](double c) { return int(std::round(unitClamped(c) * 255)); };
    return QString::asprintf("%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
}

std::optional<QMColor> parseHex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    // Checked by hand because `toUInt` below reports no failure here: bad text would read as 0 and
    // pass for black.
    for (const QChar c : digits) {
        const bool isHex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                        || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        if (!isHex)
            return std::nullopt;
    }
    const uint value = digits.toUInt(nullptr, 16);
    return QMColor(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1);
}

QString percentText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(std::llround(value * 100));
}

QPainterPath checkerboardPath(const QRectF& rect, double cell)
{
    QPainterPath path;
    // Written as a negation so that a NaN cell size is refused too.
    if (!(cell > 0) || rect.isEmpty())
        return path;
    int i = 0;
    // Each position is computed from its index instead of by repeated adding, so rounding errors
    // do not pile up across the rectangle.
    for (double y = rect.top(); y < rect.bottom(); y = rect.top() + cell * ++i) {
        int j = 0;
        for (double x = rect.left(); x < rect.right(); x = rect.left() + cell * ++j) {
            if ((i + j) % 2 == 0)
                path.addRect(QRectF(x, y, cell, cell).intersected(rect));
        }
    }
    return path;
}

QColor checkerboardColor()
{
    QColor grey(Qt::gray);
    grey.setAlphaF(0.35);
    return grey;
}

} // namespace ColorMath
