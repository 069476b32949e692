// The tools that add a layer on top of the active composition: each builds
// it with the document's layer factory (so it gets the defaults a layer
// added from the menus gets), applies the few arguments the model gave,
// inserts it, selects it and reports its identifier.

#include "assistant/engine/AITextForms.h"
#include "assistant/engine/AITools.h"
#include "document/LayerFactory.h"

#include <functional>

namespace AIToolExecutor {

namespace {

ToolError noActiveComposition()
{
    return ToolError::message(QStringLiteral("No active composition."));
}

// Makes the layer from a copy of the active composition (which `make` may
// change too), lets `adjust` apply the arguments, puts the layer on top (in a
// sequence: where the composition's insert rule places it), writes the copy
// back and selects the layer. Returns its identifier.
QUuid addLayer(const ToolContext& context, const std::function<Layer(Composition&)>& make,
               const std::function<void(Layer&)>& adjust = {})
{
    std::optional<QUuid> added;
    mutateThrowing(context.document, [&](QMProject& project) {
        const Composition* active = project.activeComposition();
        if (!active)
            throw noActiveComposition();
        Composition composition = *active;
        Layer layer = make(composition);
        if (adjust)
            adjust(layer);
        added = layer.id;
        composition.insert(std::move(layer), 0, std::nullopt);
        project.updateActiveComposition([&](Composition& target) { target = std::move(composition); });
    });
    context.selection.selectLayers({*added});
    return *added;
}

// "name", when given, names the layer as it is.
void applyOptionalName(Layer& layer, const Args& args)
{
    if (const std::optional<QString> name = args.string(QStringLiteral("name")))
        layer.name = *name;
}

QMTime startTime(const Args& args)
{
    return args.seconds(QStringLiteral("start_seconds")).value_or(QMTime::zero);
}

} // namespace

void applyOptionalPosition(Layer& layer, const Args& args)
{
    const std::optional<double> x = args.number(QStringLiteral("x"));
    const std::optional<double> y = args.number(QStringLiteral("y"));
    if (!x && !y)
        return;
    const QMPoint current = layer.transform.position.pointValueAt(QMTime::zero);
    const QMPoint position(x.value_or(current.x), y.value_or(current.y));
    layer.transform.position.setValue(PropertyValue::fromPoint(position), QMTime::zero, false);
}

QString addTextLayer(const Args& args, const ToolContext& context)
{
    bumpLayerLimit(context.limits);
    const QString text = args.string(QStringLiteral("text")).value_or(QStringLiteral("Text"));
    const QMTime start = startTime(args);
    const std::optional<double> fontSize = args.number(QStringLiteral("font_size"));
    const QUuid id = addLayer(
        context, [&](Composition& composition) { return LayerFactory::textLayer(composition, start); },
        [&](Layer& layer) {
            if (const TextContent* content = layer.content.textContent()) {
                TextContent edited = *content;
                edited.string = text;
                if (fontSize)
                    edited.fontSize = *fontSize;
                layer.content = LayerContent::text(edited);
            }
            applyOptionalName(layer, args);
            applyOptionalPosition(layer, args);
        });
    return QStringLiteral("Added text layer %1").arg(identifierText(id));
}

QString addShapeLayer(const Args& args, const ToolContext& context)
{
    bumpLayerLimit(context.limits);
    const QString shapeName = args.string(QStringLiteral("shape")).value_or(QStringLiteral("rectangle")).toLower();
    const std::optional<ShapeContent::ShapeType> type = fromRawValue<ShapeContent::ShapeType>(shapeName);
    if (!type)
        throw ToolError::message(QStringLiteral("Unknown shape '%1'.").arg(shapeName));
    const QMTime start = startTime(args);
    const QUuid id = addLayer(
        context, [&](Composition& composition) { return LayerFactory::shapeLayer(*type, composition, start); },
        [&](Layer& layer) {
            applyOptionalName(layer, args);
            applyOptionalPosition(layer, args);
        });
    return QStringLiteral("Added %1 layer %2").arg(displayName(*type), identifierText(id));
}

QString addSolidLayer(const Args& args, const ToolContext& context)
{
    bumpLayerLimit(context.limits);
    const QMColor color(args.number(QStringLiteral("r")).value_or(0.2), args.number(QStringLiteral("g")).value_or(0.2),
                        args.number(QStringLiteral("b")).value_or(0.25),
                        args.number(QStringLiteral("a")).value_or(1.0));
    const QMTime start = startTime(args);
    const QUuid id = addLayer(
        context, [&](Composition& composition) { return LayerFactory::solidLayer(color, composition, start); },
        [&](Layer& layer) { applyOptionalName(layer, args); });
    return QStringLiteral("Added solid layer %1").arg(identifierText(id));
}

QString addAdjustmentLayer(const Args& args, const ToolContext& context)
{
    bumpLayerLimit(context.limits);
    const QMTime start = startTime(args);
    const QUuid id = addLayer(
        context, [&](Composition& composition) { return LayerFactory::adjustmentLayer(composition, start); },
        [&](Layer& layer) { applyOptionalName(layer, args); });
    return QStringLiteral("Added adjustment layer %1").arg(identifierText(id));
}

QString addMediaLayer(const Args& args, const ToolContext& context)
{
    bumpLayerLimit(context.limits);
    // Only an asset the project already holds: no path of the model's reaches a file.
    const MediaAsset asset = resolveAsset(args, context.document.project());
    const QMTime start = startTime(args);
    const QMTime sourceStart = args.seconds(QStringLiteral("source_start_seconds")).value_or(QMTime::zero);
    const std::optional<QMTime> duration = args.seconds(QStringLiteral("duration_seconds"));
    const QUuid id = addLayer(context, [&](Composition& composition) {
        // The first footage of an empty composition may lengthen it, so
        // that the factory does not cut the clip at the old end.
        if (composition.layers.empty() && !asset.isStill() && asset.duration > composition.duration)
            composition.duration = asset.duration;
        return LayerFactory::layer(asset, composition, start, sourceStart, duration);
    });
    return QStringLiteral("Added media '%1' as layer %2").arg(asset.name, identifierText(id));
}

MediaAsset resolveAsset(const Args& args, const QMProject& project)
{
    if (const std::optional<QString> text = args.string(QStringLiteral("asset_id"))) {
        if (const std::optional<QUuid> id = uuidFromText(*text)) {
            if (const MediaAsset* asset = project.asset(*id))
                return *asset;
        }
    }
    const std::optional<QString> name = args.string(QStringLiteral("name"));
    if (!name || name->isEmpty())
        throw ToolError::message(QStringLiteral("Provide asset_id or name for add_media_layer."));
    const QString query = name->toLower();
    for (const MediaAsset& asset : project.assets) {
        if (asset.name.toLower() == query)
            return asset;
    }
    for (const MediaAsset& asset : project.assets) {
        const QString candidate = asset.name.toLower();
        if (candidate.contains(query) || query.contains(candidate))
            return asset;
    }
    throw ToolError::message(QStringLiteral("No media named '%1' in the project.").arg(*name));
}

} // namespace AIToolExecutor
