#pragma once

// How a layer's pixels combine with what lies beneath it. Each mode names the
// Core Image filter that performs it; the renderer maps that name to its own
// compositing operation and lays `normal` over the background by source-over.

#include "model/animation/EnumTraits.h"

#include <QJsonValue>
#include <QString>

#include <optional>

enum class QMBlendMode { normal, multiply, screen, overlay, softLight, hardLight, darken, lighten, difference, add };

template <>
struct EnumTraits<QMBlendMode> {
    static constexpr EnumCase<QMBlendMode> cases[] = {
        {QMBlendMode::normal, "normal", "Normal"},
        {QMBlendMode::multiply, "multiply", "Multiply"},
        {QMBlendMode::screen, "screen", "Screen"},
        {QMBlendMode::overlay, "overlay", "Overlay"},
        {QMBlendMode::softLight, "softLight", "Soft Light"},
        {QMBlendMode::hardLight, "hardLight", "Hard Light"},
        {QMBlendMode::darken, "darken", "Darken"},
        {QMBlendMode::lighten, "lighten", "Lighten"},
        {QMBlendMode::difference, "difference", "Difference"},
        {QMBlendMode::add, "add", "Add"},
    };
};

// The filter name for the mode; none for `normal`, which needs no filter.
std::optional<QString> ciFilterName(QMBlendMode mode);

// The raw name as a bare JSON string.
template <>
QMBlendMode fromJson<QMBlendMode>(const json::Value& json);
