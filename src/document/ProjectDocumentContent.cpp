// Replacing what a layer shows with a text, shape or solid.

#include "document/ProjectDocument.h"

#include "document/FiniteValues.h"

namespace {

bool isFinite(const TextContent& t)
{
    return allFinite({t.fontSize, t.lineSpacing, t.letterSpacing, t.strokeWidth, t.backgroundPadding, t.shadowBlur})
        && isFinite(t.color) && isFinite(t.strokeColor) && isFinite(t.backgroundColor) && isFinite(t.shadowColor)
        && isFinite(t.shadowOffset) && (!t.boxSize || isFinite(*t.boxSize));
}

bool isFinite(const ShapeContent& s)
{
    return allFinite({s.strokeWidth, s.cornerRadius, s.innerRadiusRatio}) && isFinite(s.size) && isFinite(s.fillColor)
        && isFinite(s.strokeColor);
}

bool isFinite(const SolidContent& s)
{
    return isFinite(s.color) && isFinite(s.size);
}

// Sets the content of the layer in the active composition, as one named undo
// step or as a live step of the caller's interaction. The
// kind of the old content and the layer's lock play no part. A layer that is
// missing or already shows this content is not touched, so it stays shared
// with earlier copies of the project.
void applyContent(ProjectDocument& document, const LayerContent& content, const QUuid& layerID,
                  const QString& actionName, const EditStep& step)
{
    const Composition* active = document.activeComposition();
    const Layer* layer = active ? active->layer(layerID) : nullptr;
    if (!layer || layer->content == content)
        return;
    const auto change = [&](QMProject& project) {
        project.updateActiveComposition(
            [&](Composition& composition) { composition.update(layerID, [&](Layer& l) { l.content = content; }); });
    };
    document.perform(step, actionName, change);
}

} // namespace

void ProjectDocument::setTextContent(const TextContent& text, const QUuid& layerID, const EditStep& step)
{
    if (isFinite(text))
        applyContent(*this, LayerContent::text(text), layerID, tr("Edit Text"), step);
}

void ProjectDocument::setShapeContent(const ShapeContent& shape, const QUuid& layerID, const EditStep& step)
{
    if (isFinite(shape)) {
        applyContent(*this, LayerContent::shape(shape), layerID, tr("Edit Shape"), step);
    }
}

void ProjectDocument::setSolidContent(const SolidContent& solid, const QUuid& layerID, const EditStep& step)
{
    if (isFinite(solid))
        applyContent(*this, LayerContent::solid(solid), layerID, tr("Edit Solid"), step);
}
