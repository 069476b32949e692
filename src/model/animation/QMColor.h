#pragma once

// A straight (not premultiplied) sRGB colour. Components are nominally 0…1
// but are stored as given.

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"

#include <QColor>
#include <QJsonValue>
#include <QString>

#include <optional>

struct QMColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr QMColor() = default;
    constexpr QMColor(double red, double green, double blue, double alpha = 1)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }

    static const QMColor black;
    static const QMColor white;
    static const QMColor clear;
    static const QMColor redColor; // the default colour of new markers

    // Six hexadecimal digits, optionally after one "#", surrounding white space ignored.
    static std::optional<QMColor> fromHex(const QString& text);
    // "RRGGBB" in upper case; alpha is not written.
    QString hexString() const;
    // The colour for drawing, in sRGB.
    QColor toQColor() const;

    QMColor withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }

    bool operator==(const QMColor&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(red);
        h.add(green);
        h.add(blue);
        h.add(alpha);
    }
};

inline constexpr QMColor QMColor::black{0, 0, 0, 1};
inline constexpr QMColor QMColor::white{1, 1, 1, 1};
inline constexpr QMColor QMColor::clear{0, 0, 0, 0};
inline constexpr QMColor QMColor::redColor{1, 0.2, 0.2, 1};

QM_DECLARE_HASH(QMColor)

QJsonValue toJson(const QMColor& color);
template <>
QMColor fromJson<QMColor>(const json::Value& json);
