/*
 * Maps blend modes to Core Image filter names and reads a mode from JSON.
 */
#include "model/layer/QMBlendMode.h"

std::optional<QString> ciFilterName(QMBlendMode mode)
{
    // The switch has no default branch, so a compiler that checks enum switches can point out a
    // newly added mode that has no filter name here.
    switch (mode) {
    case QMBlendMode::normal:
        return std::nullopt;
    case QMBlendMode::multiply:
        return QStringLiteral("CIMultiplyBlendMode");
    case QMBlendMode::screen:
        return QStringLiteral("CIScreenBlendMode");
    case QMBlendMode::overlay:
        return QStringLiteral("CIOverlayBlendMode");
    case QMBlendMode::softLight:
        return QStringLiteral("CISoftLightBlendMode");
    case QMBlendMode::hardLight:
        return QStringLiteral("CIHardLightBlendMode");
    case QMBlendMode::darken:
        return QStringLiteral("CIDarkenBlendMode");
    case QMBlendMode::lighten:
        return QStringLiteral("CILightenBlendMode");
    case QMBlendMode::difference:
        return QStringLiteral("CIDifferenceBlendMode");
    case QMBlendMode::add:
        // A compositing filter, unlike all the others.
        return QStringLiteral("CIAdditionCompositing");
    }
    // Reached only by a value outside the declared modes, which then gets no filter, just like
    // normal.
    return std::nullopt;
}

template <>
QMBlendMode fromJson<QMBlendMode>(const json::Value& json)
{
    return enumFromJson<QMBlendMode>(json);
}
