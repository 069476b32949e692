#include "render/LayerBounds.h"

#include "model/project/QMProject.h"
#include "render/TextLayoutBuilder.h"

namespace {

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
        // The size of the text's picture, so that a box drawn around the
        // layer fits its pixels: a text box sets the width and the least
        // height, as it does when the text is drawn.
        if (!TextLayoutBuilder::fontsAvailable())
            return std::nullopt;
        const TextContent& text = *content.textContent();
        return TextLayoutBuilder::frame(text, TextLayoutBuilder::attributedString(text)).size;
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
