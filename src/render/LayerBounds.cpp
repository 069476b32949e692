#include "render/LayerBounds.h"

#include "model/project/QMProject.h"
#include "platform/font/FontLookup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The margin a text image keeps around its glyphs for the background box,
// the outline and the shadow: a whole number of points, never negative.
double textPadding(const TextContent& text)
{
    double padding = text.hasBackground() ? std::max(0.0, text.backgroundPadding) : 0.0;
    if (text.hasStroke())
        padding = std::max(padding, 2 * text.strokeWidth);
    if (text.hasShadow)
        padding = std::max(
            padding, 2 * text.shadowBlur + std::max(std::abs(text.shadowOffset.x), std::abs(text.shadowOffset.y)));
    return std::ceil(padding);
}

// The installed face the text names, else the bold system font; sized in points.
QFont textFont(const TextContent& text)
{
    const std::optional<FontLookup::Face> face = FontLookup::faceNamed(text.fontName);
    QFont font;
    if (face) {
        font.setFamilies({face->family});
        font.setStyleName(face->style);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setBold(true);
    }
    if (text.fontSize > 0)
        font.setPointSizeF(text.fontSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, text.letterSpacing);
    return font;
}

// The laid-out text's size plus its padding on every side, wrapped at
// `maxWidth` when one is given and on unbounded lines otherwise.
std::optional<QSizeF> measureText(const TextContent& text, std::optional<double> maxWidth)
{
    // Fonts need the GUI application; without one there is nothing to measure with.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;

    // A device of 72 dots per inch, so that a point of text is a pixel of the layer.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);

    QString string = text.string;
    string.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    string.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
    string.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));

    double width = 0;
    double height = 0;
    if (!string.isEmpty()) {
        QTextLayout layout(string, textFont(text), &device);
        QTextOption option;
        option.setWrapMode(maxWidth ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(maxWidth ? std::max(0.0, *maxWidth) : std::numeric_limits<double>::max());
            width = std::max(width, line.naturalTextWidth());
            height += line.height();
            ++lines;
        }
        layout.endLayout();
        height += std::max(0, lines - 1) * text.lineSpacing;
    }
    const double padding = textPadding(text);
    return QSizeF(std::ceil(width) + 2 * padding, std::ceil(height) + 2 * padding);
}

// A footage asset's stored size, when it has one.
std::optional<QSizeF> footageSize(const LayerContent& content, const QMProject& project)
{
    const MediaAsset* asset = project.asset(*content.assetID());
    if (!asset || !(asset->naturalSize.width > 0 && asset->naturalSize.height > 0))
        return std::nullopt;
    return asset->naturalSize.toSizeF();
}

} // namespace

std::optional<QSizeF> LayerBounds::size(const Layer& layer, const QMProject& project)
{
    const LayerContent& content = layer.content;
    switch (content.kind()) {
    case LayerKind::video:
    case LayerKind::image:
        return footageSize(content, project);
    case LayerKind::audio:
        return std::nullopt;
    case LayerKind::text: {
        const TextContent& text = *content.textContent();
        return measureText(text, text.boxSize ? std::optional<double>(text.boxSize->width) : std::nullopt);
    }
    case LayerKind::shape: {
        const ShapeContent& shape = *content.shapeContent();
        // The whole stroke width is added, not half of it on each side.
        const double stroke = shape.isStroked ? shape.strokeWidth : 0;
        return QSizeF(shape.size.width + stroke, shape.size.height + stroke);
    }
    case LayerKind::solid:
        return content.solidContent()->size.toSizeF();
    case LayerKind::adjustment:
        return content.adjustmentSize()->toSizeF();
    case LayerKind::precomposition: {
        const Composition* nested = project.composition(*content.compositionID());
        return nested ? std::optional<QSizeF>(nested->size.toSizeF()) : std::nullopt;
    }
    }
    return std::nullopt;
}
