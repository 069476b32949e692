// The tools that change, remove or select layers that exist. The model names
// layers by the identifiers it read in the project summary or in earlier
// results; a layer that is not there is no failure: nothing changes and the
// usual message goes back. Arguments are read before anything changes, so a
// call that fails on them leaves the project as it was.

#include "assistant/engine/AITextForms.h"
#include "assistant/engine/AITools.h"
#include "effects/BehaviorCatalog.h"
#include "platform/undo/UndoManager.h"

#include <QSet>

#include <algorithm>

namespace AIToolExecutor {

namespace {

const QString layerIDKey = QStringLiteral("layer_id");
const QString layerIDsKey = QStringLiteral("layer_ids");

// Changes the active composition's layer with this identifier, if there is one.
template <class F>
void updateLayer(ProjectDocument& document, const QUuid& id, F&& change)
{
    mutate(document, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) { composition.update(id, change); });
    });
}

} // namespace

QString deleteLayers(const Args& args, const ToolContext& context)
{
    const std::vector<QUuid> ids = args.uuidArray(layerIDsKey);
    // Every identifier is looked up once, in one pass over the layers: the
    // same outcome as removing them one by one (each layer named goes, its
    // children lose their parent), at the cost of one removal.
    const QSet<QUuid> removed(ids.begin(), ids.end());
    mutate(context.document, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            CowVector<Layer>& layers = composition.layers;
            layers.removeIf([&](const Layer& layer) { return removed.contains(layer.id); });
            for (size_t i = 0; i < layers.size(); ++i) {
                if (layers[i].parentLayerID && removed.contains(*layers[i].parentLayerID))
                    layers.mutableAt(i).parentLayerID.reset();
            }
        });
    });
    context.selection.clearLayerSelection();
    return QStringLiteral("Deleted %1 layer(s).").arg(ids.size());
}

QString renameLayer(const Args& args, const ToolContext& context)
{
    const QUuid id = args.uuid(layerIDKey);
    const QString name = args.requireString(QStringLiteral("name"));
    updateLayer(context.document, id, [&](Layer& layer) { layer.name = name; });
    return QStringLiteral("Renamed layer %1 to '%2'.").arg(identifierText(id), name);
}

QString setLayerTiming(const Args& args, const ToolContext& context)
{
    const QUuid id = args.uuid(layerIDKey);
    const std::optional<QMTime> start = args.seconds(QStringLiteral("start_seconds"));
    const std::optional<QMTime> duration = args.seconds(QStringLiteral("duration_seconds"));
    const std::optional<QMTime> sourceStart = args.seconds(QStringLiteral("source_start_seconds"));
    updateLayer(context.document, id, [&](Layer& layer) {
        if (start)
            layer.moveTo(std::max(*start, QMTime::zero), QMTime::zero);
        if (duration && QMTime::zero < *duration)
            layer.timeRange.duration = *duration;
        if (sourceStart)
            layer.sourceStart = std::max(*sourceStart, QMTime::zero);
    });
    return QStringLiteral("Updated timing for layer %1.").arg(identifierText(id));
}

QString setLayerTransform(const Args& args, const ToolContext& context)
{
    const QUuid id = args.uuid(layerIDKey);
    const auto number = [&](const char* key) { return args.number(QLatin1String(key)); };
    const std::optional<double> x = number("x"), y = number("y");
    const std::optional<double> scaleX = number("scale_x"), scaleY = number("scale_y");
    const std::optional<double> rotation = number("rotation"), opacity = number("opacity");
    const std::optional<double> anchorX = number("anchor_x"), anchorY = number("anchor_y");
    updateLayer(context.document, id, [&](Layer& layer) {
        LayerTransform& transform = layer.transform;
        // At composition time 0 with animation off: a property without
        // keyframes takes the value as its base, one with keyframes gets it
        // as the keyframe at 0.
        const auto write = [](AnimatedProperty& property, const PropertyValue& value) {
            property.setValue(value, QMTime::zero, false);
        };
        if (x || y) {
            const QMPoint current = transform.position.pointValueAt(QMTime::zero);
            write(transform.position, PropertyValue::fromPoint(QMPoint(x.value_or(current.x), y.value_or(current.y))));
        }
        if (scaleX && scaleY)
            write(transform.scale, PropertyValue::fromPoint(QMPoint(*scaleX, *scaleY)));
        if (rotation)
            write(transform.rotation, PropertyValue::fromDouble(*rotation));
        if (opacity)
            write(transform.opacity, PropertyValue::fromDouble(std::clamp(*opacity, 0.0, 100.0)));
        if (anchorX && anchorY)
            write(transform.anchorPoint, PropertyValue::fromPoint(QMPoint(*anchorX, *anchorY)));
    });
    return QStringLiteral("Updated transform for layer %1.").arg(identifierText(id));
}

QString setTextContent(const Args& args, const ToolContext& context)
{
    const QUuid id = args.uuid(layerIDKey);
    const std::optional<QString> text = args.string(QStringLiteral("text"));
    const std::optional<double> fontSize = args.number(QStringLiteral("font_size"));
    updateLayer(context.document, id, [&](Layer& layer) {
        const TextContent* content = layer.content.textContent();
        if (!content)
            return;
        TextContent edited = *content;
        if (text)
            edited.string = *text;
        if (fontSize)
            edited.fontSize = *fontSize;
        layer.content = LayerContent::text(edited);
    });
    return QStringLiteral("Updated text on layer %1.").arg(identifierText(id));
}

QString setBlendMode(const Args& args, const ToolContext& context)
{
    const QUuid id = args.uuid(layerIDKey);
    const QString modeName = args.requireString(QStringLiteral("blend_mode"));
    const std::optional<QMBlendMode> mode = fromRawValue<QMBlendMode>(modeName);
    if (!mode)
        throw ToolError::message(QStringLiteral("Unknown blend mode '%1'.").arg(modeName));
    updateLayer(context.document, id, [&](Layer& layer) { layer.blendMode = *mode; });
    return QStringLiteral("Set blend mode %1 on layer %2.").arg(rawValue(*mode), identifierText(id));
}

QString applyBehavior(const Args& args, const ToolContext& context)
{
    const QString behaviorID = args.requireString(QStringLiteral("behavior_id"));
    const Behavior* behavior = BehaviorCatalog::behavior(behaviorID);
    if (!behavior)
        throw ToolError::message(QStringLiteral("Unknown behavior_id '%1'.").arg(behaviorID));
    const std::vector<QUuid> ids = args.uuidArray(layerIDsKey);
    // The change belongs to the turn's interaction, which makes the one undo
    // step: the operation's own step goes to a history nobody keeps.
    UndoManager& none = UndoManager::discarding();
    const qint64 applied = context.document.applyBehavior(*behavior, ids, none);
    if (applied <= 0)
        throw ToolError::message(QStringLiteral("Behavior did not apply to any of the given layers."));
    return QStringLiteral("Applied behavior '%1' to %2 layer(s).").arg(behaviorID).arg(applied);
}

QString selectLayers(const Args& args, const ToolContext& context)
{
    const std::vector<QUuid> ids = args.uuidArray(layerIDsKey);
    context.selection.selectLayers(ids);
    return QStringLiteral("Selected %1 layer(s).").arg(ids.size());
}

} // namespace AIToolExecutor
