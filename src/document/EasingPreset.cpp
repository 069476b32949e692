/*
 * Three independent lookups turn a preset into an icon name, an interpolation mode and optional
 * bezier handles, holding no state. Mode and handles go together: easyEase is the one preset that
 * gives bezier, and the one that gives handles.
 */
#include "document/EasingPreset.h"

QString symbolName(EasingPreset preset)
{
    switch (preset) {
    case EasingPreset::easyEase:
        return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case EasingPreset::easeIn:
        return QStringLiteral("arrow.up.right");
    case EasingPreset::easeOut:
        return QStringLiteral("arrow.down.right");
    case EasingPreset::linear:
        return QStringLiteral("line.diagonal");
    case EasingPreset::hold:
        return QStringLiteral("square");
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new preset lacks a case.
    return {};
}

InterpolationMode mode(EasingPreset preset)
{
    switch (preset) {
    case EasingPreset::easyEase:
        return InterpolationMode::bezier;
    case EasingPreset::easeIn:
        return InterpolationMode::easeIn;
    case EasingPreset::easeOut:
        return InterpolationMode::easeOut;
    case EasingPreset::linear:
        return InterpolationMode::linear;
    case EasingPreset::hold:
        return InterpolationMode::hold;
    }
    return InterpolationMode::linear;
}

std::optional<BezierHandles> handles(EasingPreset preset)
{
    if (preset == EasingPreset::easyEase)
        return BezierHandles::smooth;
    return std::nullopt;
}
