// Adding, nesting, duplicating, deleting, renaming and reordering the layers
// of the active composition.

#include "document/FiniteValues.h"
#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "platform/text/CanonicalText.h"

#include <QSet>

#include <algorithm>

namespace {

// A wished stacking index for a list of `count` layers; none means the top.
qint64 stackingIndex(std::optional<qint64> index, size_t count)
{
    // Index 0 is the top and `count` is below the last layer. In a list of 3, no index gives 0, -2
    // gives 0 and 7 gives 3.
    return std::clamp<qint64>(index.value_or(0), 0, qint64(count));
}

} // namespace

// Builds the layer before the edit starts, from the composition as it stands, and returns the new
// layer's identifier, or none when no composition is active.
std::optional<QUuid> ProjectDocument::addLayer(const MediaAsset& asset, const QMTime& start, const QMTime& sourceStart,
                                               const std::optional<QMTime>& sourceDuration,
                                               std::optional<qint64> index, const std::optional<QUuid>& track,
                                               UndoManager& undoManager)
{
    const Composition* composition = activeComposition();
    if (!composition)
        return std::nullopt;
    // Read before the edit, since only the first layer of a composition may change its length. If
    // the composition lasts 10 seconds and the first clip's layer 14, the composition becomes 14
    // seconds long; a still leaves it at 10.
    const bool wasEmpty = composition->layers.empty();
    Layer layer = LayerFactory::layer(asset, *composition, start, sourceStart, sourceDuration);
    // Copied now because the layer itself is moved away inside the edit.
    const QUuid id = layer.id;
    const qint64 position = stackingIndex(index, composition->layers.size());

    updateActiveComposition(tr("Add %1").arg(asset.name), undoManager, [&](Composition& c) {
        // The factory has cut the layer at the composition's end wherever it
        // could; a first clip that still runs past it sets the length.
        if (wasEmpty && !asset.isStill() && layer.timeRange.duration > c.duration)
            c.duration = layer.timeRange.duration;
        // This must come last, because moving the layer away leaves nothing for the length test
        // above to read. The position is bounded again by the list actually being edited, so the
        // insert cannot point past its end.
        c.insert(std::move(layer), std::min(position, qint64(c.layers.size())), track);
    });
    return id;
}

// Shared path of the text, shape, solid and adjustment layers, which go to the top of the stack
// with no track named. `make` is called straight away, before the edit, which is why the callers'
// lambdas may capture their arguments by reference.
std::optional<QUuid> ProjectDocument::addGeneratedLayer(const QString& actionName, UndoManager& undoManager,
                                                        const std::function<Layer(const Composition&)>& make)
{
    const Composition* composition = activeComposition();
    if (!composition)
        return std::nullopt;
    Layer layer = make(*composition);
    const QUuid id = layer.id;
    updateActiveComposition(actionName, undoManager,
                            [&](Composition& c) { c.insert(std::move(layer), 0, std::nullopt); });
    return id;
}

std::optional<QUuid> ProjectDocument::addTextLayer(const QMTime& start, UndoManager& undoManager)
{
    return addGeneratedLayer(tr("Add Text Layer"), undoManager,
                             [&](const Composition& c) { return LayerFactory::textLayer(c, start); });
}

std::optional<QUuid> ProjectDocument::addShapeLayer(ShapeContent::ShapeType type, const QMTime& start,
                                                    UndoManager& undoManager)
{
    return addGeneratedLayer(tr("Add %1").arg(displayName(type)), undoManager,
                             [&](const Composition& c) { return LayerFactory::shapeLayer(type, c, start); });
}

std::optional<QUuid> ProjectDocument::addSolidLayer(const QMColor& color, const QMTime& start,
                                                    UndoManager& undoManager)
{
    // Refused before a layer is built, so a colour with an infinite or undefined component never
    // enters the project.
    if (!isFinite(color))
        return std::nullopt;
    return addGeneratedLayer(tr("Add Solid Layer"), undoManager,
                             [&](const Composition& c) { return LayerFactory::solidLayer(color, c, start); });
}

std::optional<QUuid> ProjectDocument::addAdjustmentLayer(const QMTime& start, UndoManager& undoManager)
{
    return addGeneratedLayer(tr("Add Adjustment Layer"), undoManager,
                             [&](const Composition& c) { return LayerFactory::adjustmentLayer(c, start); });
}

std::optional<QUuid> ProjectDocument::addPrecompositionLayer(const QUuid& compositionID, const QMTime& start,
                                                             std::optional<qint64> index,
                                                             const std::optional<QUuid>& track,
                                                             UndoManager& undoManager)
{
    const Composition* host = activeComposition();
    if (!host)
        return std::nullopt;
    const Composition* nested = m_project.composition(compositionID);
    // A composition must not end up inside itself. If B already holds a layer showing A, adding B
    // while A is active is refused, since each would then contain the other without end.
    if (!nested || m_project.wouldCreateCompositionCycle(host->id, compositionID))
        return std::nullopt;
    Layer layer = LayerFactory::precompositionLayer(compositionID, *nested, *host, start);
    const QUuid id = layer.id;
    const qint64 position = stackingIndex(index, host->layers.size());

    // `host` and `nested` point into the project being changed, so they are used only up to here;
    // the edit works with the finished layer and the position.
    updateActiveComposition(tr("Add %1").arg(nested->name), undoManager, [&](Composition& c) {
        c.insert(std::move(layer), std::min(position, qint64(c.layers.size())), track);
    });
    return id;
}

void ProjectDocument::duplicateLayers(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    if (ids.empty())
        return;
    // The name follows the number of identifiers passed in, whether or not each of them still
    // names a layer.
    const QString actionName = ids.size() == 1 ? tr("Duplicate Layer") : tr("Duplicate Layers");
    updateActiveComposition(actionName, undoManager, [&](Composition& c) { c.duplicateLayers(ids); });
}

void ProjectDocument::deleteLayers(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    if (ids.empty())
        return;
    const QString actionName = ids.size() == 1 ? tr("Delete Layer") : tr("Delete Layers");
    // The set gives quick lookup and counts a repeated identifier once. The action name above
    // still goes by the length of the list.
    const QSet<QUuid> listed(ids.begin(), ids.end());
    updateActiveComposition(actionName, undoManager, [&](Composition& c) { c.removeLayers(listed); });
}

void ProjectDocument::renameLayer(const QUuid& id, const QString& name, UndoManager& undoManager)
{
    // Surrounding spaces are dropped, and a name that is nothing but spaces is ignored, so the old
    // name stays.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;

    // A nested-composition layer shows its composition's name, so the
    // composition is renamed and the layers named after it follow.
    const Composition* active = activeComposition();
    const Layer* layer = active ? active->layer(id) : nullptr;
    // Each step may come up empty: no active composition, no such layer, or a layer that shows no
    // composition. If the composition a layer refers to is not in the project, `nested` is null as
    // well and the layer is renamed like an ordinary one.
    const std::optional<QUuid> nestedID = layer ? layer->content.compositionID() : std::nullopt;
    if (const Composition* nested = nestedID ? m_project.composition(*nestedID) : nullptr) {
        if (sameText(nested->name, trimmed))
            return;
        // A copy, taken before the edit overwrites the name. The sync needs the old name next to
        // the new one to tell which layers were named after the composition.
        const QString oldName = nested->name;
        perform(tr("Rename Composition"), undoManager, [&](QMProject& project) {
            project.updateComposition(*nestedID, [&](Composition& c) { c.name = trimmed; });
            project.syncPrecompositionLayerNames(*nestedID, oldName, trimmed);
        });
        return;
    }

    // Also ends the call for an unknown layer or when no composition is active, as `layer` is null
    // in both cases.
    if (!layer || layer->name == trimmed)
        return;
    updateLayer(id, tr("Rename Layer"), undoManager, [&](Layer& l) { l.name = trimmed; });
}

void ProjectDocument::moveLayer(const QUuid& id, qint64 toIndex, UndoManager& undoManager)
{
    // The index is passed on as given; unlike the insert positions above, it is not clamped here.
    updateActiveComposition(tr("Reorder Layers"), undoManager, [&](Composition& c) { c.move(id, toIndex); });
}

void ProjectDocument::moveLayers(const std::vector<QUuid>& ids, qint64 toIndex, UndoManager& undoManager)
{
    if (ids.empty())
        return;
    // Turning the list into a set drops its order, so the order in which the caller lists the
    // layers has no influence on how they are stacked.
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    updateActiveComposition(tr("Reorder Layers"), undoManager, [&](Composition& c) { c.moveLayers(wanted, toIndex); });
}
