// Adding, deleting and retiming keyframes, switching a property between
// constant and animated, and reshaping one keyframe's easing or motion path.

#include "document/ProjectDocument.h"

#include <QSet>

#include <algorithm>

namespace {

// The identifiers of the addressed property's keyframes; none when the
// address does not resolve. Edits by identifier check against it first:
// run through the write path, an identifier that names nothing would still
// store an effect parameter the instance lacks.
QSet<QUuid> keyframeIDs(const ProjectDocument& document, const PropertyAddress& at)
{
    QSet<QUuid> ids;
    if (const std::optional<AnimatedProperty> property = document.property(at)) {
        for (const Keyframe& k : property->keyframes)
            ids.insert(k.id);
    }
    return ids;
}

// Whether listed keyframes are still held by their properties, reading
// each property once.
class HeldKeyframes {
public:
    // Keeps only a reference, so an instance must not outlive the document. It is meant to live
    // for one method call and to be asked before the edit starts.
    explicit HeldKeyframes(const ProjectDocument& document) : m_document(document) {}

    bool contains(const KeyframeRef& ref)
    {
        // A property is read when its address first comes up, and its identifiers are kept for
        // later references. An address that does not resolve is kept too, with an empty set, so it
        // is looked up once and every reference to it answers false.
        auto known = m_ids.find(ref.address);
        if (known == m_ids.end())
            known = m_ids.insert(ref.address, keyframeIDs(m_document, ref.address));
        return known->contains(ref.id);
    }

private:
    const ProjectDocument& m_document;
    // A snapshot per address: once read, a set does not follow later changes to the document.
    QHash<PropertyAddress, QSet<QUuid>> m_ids;
};

// Moves the keyframes named in `targets` to their times. All of them are
// lifted out before any lands, so none replaces another that has yet to
// move; each then replaces whatever stands at its target, in the order in
// which they stood, so of several landing on one time the latest stays.
void moveWithin(AnimatedProperty& property, const QHash<QUuid, QMTime>& targets)
{
    const auto moves = [&](const Keyframe& k) { return targets.contains(k.id); };
    // With nothing to move, the property is left as it is and setKeyframes is not called.
    if (std::none_of(property.keyframes.begin(), property.keyframes.end(), moves))
        return;
    std::vector<Keyframe> staying;
    std::vector<Keyframe> moving;
    // The keyframes are moved out of the property, so its own list holds only emptied elements
    // until setKeyframes replaces it at the end. Nothing may read property.keyframes in between.
    // Both halves keep the order they had.
    for (Keyframe& k : property.keyframes)
        (moves(k) ? moving : staying).push_back(std::move(k));
    for (Keyframe& k : moving) {
        k.time = targets.value(k.id);
        // Landed keyframes join `staying`, so a later one can replace them too. With A at 1, B at
        // 2 and C at 3, moving A to 2 and B to 3 starts from staying = [C]; A lands at 2, then B
        // removes C and lands at 3, which leaves A and B. Had A and B both been sent to 5, B would
        // have removed A.
        std::erase_if(staying, [&](const Keyframe& other) { return other.time == k.time; });
        staying.push_back(std::move(k));
    }
    // The moved keyframes stand at the end of this list whatever their times, so it is handed over
    // in landing order, not sorted by time.
    property.setKeyframes(std::move(staying));
}

} // namespace

void ProjectDocument::addKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager)
{
    const QMTime t = frameSnapped(time);
    modifyProperty(at, tr("Add Keyframe"), undoManager, [&](AnimatedProperty& property) { property.addKeyframe(t); });
}

void ProjectDocument::removeKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager)
{
    // Returning here means no "Delete Keyframe" edit is begun when there is nothing to delete.
    if (!hasKeyframe(at, time))
        return;
    const QMTime t = frameSnapped(time);
    modifyProperty(at, tr("Delete Keyframe"), undoManager,
                   [&](AnimatedProperty& property) { property.removeKeyframeAt(t); });
}

void ProjectDocument::toggleKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager)
{
    // An address that does not resolve has no keyframe to remove, and without this test it could
    // fall through to addKeyframe and be written to.
    if (!property(at))
        return;
    if (hasKeyframe(at, time))
        removeKeyframe(at, time, undoManager);
    else
        addKeyframe(at, time, undoManager);
}

// Enabling tests the property inside the edit, disabling tests it before. Disabling a property
// that is constant or does not resolve therefore begins no edit at all.
void ProjectDocument::setAnimated(bool animated, const PropertyAddress& at, const QMTime& time,
                                  UndoManager& undoManager)
{
    const QMTime t = frameSnapped(time);
    if (animated) {
        modifyProperty(at, tr("Enable Animation"), undoManager, [&](AnimatedProperty& property) {
            // A property that is already animated keeps its keyframes and gets no extra one at the
            // given time.
            if (!property.isAnimated())
                property.addKeyframe(t);
        });
        return;
    }
    const std::optional<AnimatedProperty> current = property(at);
    if (!current || !current->isAnimated())
        return;
    modifyProperty(at, tr("Remove Animation"), undoManager,
                   [&](AnimatedProperty& property) { property.removeAllKeyframes(t); });
}

// Uses the same moveWithin as the group move, with a table of one entry, so a keyframe already
// standing at the snapped time is replaced by the one that arrives.
void ProjectDocument::moveKeyframe(const PropertyAddress& at, const QUuid& id, const QMTime& to, const EditStep& step)
{
    if (!keyframeIDs(*this, at).contains(id))
        return;
    const QHash<QUuid, QMTime> target{{id, frameSnapped(to)}};
    perform(step, tr("Move Keyframe"), [&](QMProject& project) {
        writeProperty(project, at, [&](AnimatedProperty& property) { moveWithin(property, target); });
    });
}

// Changes time and value in one interaction update. Each call reads the keyframe afresh, so when
// only one component is dragged the others come from the value the document holds at that moment.
void ProjectDocument::dragKeyframeInteractively(const PropertyAddress& at, const QUuid& id, const QMTime& to,
                                                double value, GraphComponent component)
{
    // Moving leaves the keyframe's value as it is: the component replaces
    // one of the value read now.
    const std::optional<Keyframe> dragged = keyframe(KeyframeRef(at, id));
    if (!dragged)
        return;
    const QHash<QUuid, QMTime> target{{id, frameSnapped(to)}};
    // Worked out before the update, from the value as read. If there is no replacement, the drag
    // still moves the keyframe in time and leaves its value alone.
    const std::optional<PropertyValue> replaced = replacing(dragged->value, component, value);
    updateInteraction([&](QMProject& project) {
        writeProperty(project, at, [&](AnimatedProperty& property) { moveWithin(property, target); });
        if (replaced) {
            // The second write finds the keyframe by identifier, not by time, so it still reaches
            // it after the first write has moved it.
            writeProperty(project, at, [&](AnimatedProperty& property) {
                property.updateKeyframe(id, [&](Keyframe& keyframe) { keyframe.value = *replaced; });
            });
        }
    });
}

// Sorts the targets by property and hands each property its whole table at once. Written one at a
// time, moving A from 1 to 2 and B from 2 to 3 could erase B before its own turn came; moveWithin
// avoids this only for keyframes it is given together.
void ProjectDocument::moveKeyframes(const QHash<KeyframeRef, QMTime>& targets, const EditStep& step)
{
    if (targets.isEmpty())
        return;
    HeldKeyframes held(*this);
    QHash<PropertyAddress, QHash<QUuid, QMTime>> groups;
    // The hash yields its entries in no fixed order. That does not affect the result, because
    // moveWithin takes the landing order from the property's own list.
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        // References to keyframes that are gone are dropped silently and the rest still move. An
        // address gets a group only when at least one of its keyframes is held.
        if (held.contains(it.key()))
            groups[it.key().address].insert(it.key().id, frameSnapped(it.value()));
    }
    // Named after what the caller asked for, not after what was found.
    const QString actionName = targets.size() == 1 ? tr("Move Keyframe") : tr("Move Keyframes");
    perform(step, actionName, [&](QMProject& project) {
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            writeProperty(project, group.key(),
                          [&](AnimatedProperty& property) { moveWithin(property, group.value()); });
        }
    });
}

void ProjectDocument::setKeyframeInterpolation(const PropertyAddress& at, const QUuid& id, InterpolationMode mode,
                                               UndoManager& undoManager)
{
    if (!keyframeIDs(*this, at).contains(id))
        return;
    modifyProperty(at, tr("Set Interpolation"), undoManager, [&](AnimatedProperty& property) {
        property.updateKeyframe(id, [&](Keyframe& k) {
            k.mode = mode;
            // Bezier needs handles, so a keyframe without any gets the smooth ones. Existing
            // handles are kept, and other modes do not clear them: a shaped curve switched to
            // another mode and back returns with its shape.
            if (mode == InterpolationMode::bezier && !k.handles)
                k.handles = BezierHandles::smooth;
        });
    });
}

void ProjectDocument::setKeyframeHandles(const PropertyAddress& at, const QUuid& id, const BezierHandles& handles,
                                         const EditStep& step)
{
    if (!keyframeIDs(*this, at).contains(id))
        return;
    perform(step, tr("Adjust Easing"), [&](QMProject& project) {
        writeProperty(project, at, [&](AnimatedProperty& property) {
            property.updateKeyframe(id, [&](Keyframe& k) {
                // Setting handles also switches the mode, whatever it was before, so the stored
                // curve is the one in use.
                k.mode = InterpolationMode::bezier;
                k.handles = handles;
            });
        });
    });
}

void ProjectDocument::setSpatialInterpolation(SpatialInterpolation mode, const PropertyAddress& at, const QUuid& id,
                                              UndoManager& undoManager)
{
    // Goes through the list version, so a single keyframe gets the same check and the same action
    // name as many.
    setSpatialInterpolation(mode, std::vector<KeyframeRef>{KeyframeRef(at, id)}, undoManager);
}

void ProjectDocument::setSpatialInterpolation(SpatialInterpolation mode, const std::vector<KeyframeRef>& refs,
                                              UndoManager& undoManager)
{
    if (refs.empty())
        return;
    HeldKeyframes held(*this);
    // Sets, so a keyframe listed twice is changed once.
    QHash<PropertyAddress, QSet<QUuid>> groups;
    for (const KeyframeRef& ref : refs) {
        if (held.contains(ref))
            groups[ref.address].insert(ref.id);
    }
    perform(tr("Set Spatial Interpolation"), undoManager, [&](QMProject& project) {
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            // The identifiers of one property are applied in a single call and the property is
            // written once, however many of its keyframes are listed.
            writeProperty(project, group.key(), [&](AnimatedProperty& property) {
                property.applySpatialInterpolation(mode, group.value());
            });
        }
    });
}

void ProjectDocument::setSpatialHandles(const PropertyAddress& at, const QUuid& id, const SpatialHandles& handles,
                                        const EditStep& step)
{
    if (!keyframeIDs(*this, at).contains(id))
        return;
    perform(step, tr("Adjust Motion Path"), [&](QMProject& project) {
        writeProperty(project, at, [&](AnimatedProperty& property) {
            property.updateKeyframe(id, [&](Keyframe& k) {
                // As with easing, giving handles turns the keyframe to bezier, here for the motion
                // path; its easing mode and handles are left alone.
                k.spatialMode = SpatialInterpolation::bezier;
                k.spatialHandles = handles;
            });
        });
    });
}
