#pragma once

// What a text layer shows: the string and how it is drawn. Values are kept
// as given; the renderer decides what they mean when it draws.

#include "model/animation/EnumTraits.h"
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

#include <QString>

#include <optional>

struct TextContent {
    // Horizontal alignment of the lines within the text block.
    enum class Alignment { left, center, right };

    QString string = QStringLiteral("Text");
    QString fontName = QStringLiteral("Helvetica-Bold");
    double fontSize = 96;
    QMColor color = QMColor::white;
    Alignment alignment = Alignment::center;
    double lineSpacing = 0;
    double letterSpacing = 0;
    QMColor strokeColor = QMColor::black;
    double strokeWidth = 0;                   // 0 means no outline
    QMColor backgroundColor = QMColor::clear; // fully transparent means no box
    double backgroundPadding = 16;
    QMColor shadowColor = QMColor(0, 0, 0, 0.6);
    QMPoint shadowOffset = QMPoint(0, -4);
    double shadowBlur = 8;
    bool hasShadow = false;
    std::optional<QMSize> boxSize; // absent: the box follows the text

    bool hasBackground() const { return backgroundColor.alpha > 0; }
    bool hasStroke() const { return strokeWidth > 0 && strokeColor.alpha > 0; }

    bool operator==(const TextContent&) const = default;
    void hashInto(Hasher& h) const;
};

template <>
struct EnumTraits<TextContent::Alignment> {
    static constexpr EnumCase<TextContent::Alignment> cases[] = {
        {TextContent::Alignment::left, "left", "Left"},
        {TextContent::Alignment::center, "center", "Center"},
        {TextContent::Alignment::right, "right", "Right"},
    };
};

QM_DECLARE_HASH(TextContent)

// Keys are the field names; "boxSize" only when present.
QJsonValue toJson(const TextContent& text);
template <>
TextContent fromJson<TextContent>(const json::Value& json);
