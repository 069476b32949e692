// Easing presets for a keyframe selection, the lookups the panels show and
// navigate keyframes with, and the edits of one keyframe's value.

#include "document/ProjectDocument.h"

namespace {

using KeyframeNear = std::optional<Keyframe> (AnimatedProperty::*)(const QMTime&) const;

// The time of the keyframe that `near` picks around `time`, or none.
std::optional<QMTime> neighbourTime(const std::optional<AnimatedProperty>& property, KeyframeNear near,
                                    const QMTime& time)
{
    // A property that cannot be read has no neighbours, which callers see just like a property
    // with no keyframe on that side.
    if (!property)
        return std::nullopt;
    if (const std::optional<Keyframe> found = ((*property).*near)(time))
        return found->time;
    return std::nullopt;
}

} // namespace

void ProjectDocument::applyEasing(EasingPreset preset, const std::vector<KeyframeRef>& to, UndoManager& undoManager)
{
    // A preset is only a pair of mode and handles, so it follows the same rules for unresolved
    // references and undo as a direct change of interpolation.
    setInterpolation(mode(preset), handles(preset), to, undoManager);
}

void ProjectDocument::setInterpolation(InterpolationMode mode, const std::optional<BezierHandles>& handles,
                                       const std::vector<KeyframeRef>& refs, UndoManager& undoManager)
{
    // Only keyframes that resolve are edited: run through the write path, a
    // reference into an effect parameter the instance lacks would still
    // store that parameter.
    std::vector<KeyframeRef> held;
    for (const KeyframeRef& ref : refs) {
        if (keyframe(ref))
            held.push_back(ref);
    }
    // When no reference resolves, no empty undo step is left behind.
    if (held.empty())
        return;
    // The whole selection changes in one step, even when its keyframes belong to different
    // properties.
    perform(tr("Set Easing"), undoManager, [&](QMProject& project) {
        for (const KeyframeRef& ref : held) {
            writeProperty(project, ref.address, [&](AnimatedProperty& property) {
                property.updateKeyframe(ref.id, [&](Keyframe& keyframe) {
                    keyframe.mode = mode;
                    // Given handles are stored whatever the mode. Without them, a keyframe
                    // switched to bezier keeps the handles it has or gets the smooth ones, so it
                    // is never left without any. Other modes leave stored handles alone, so a
                    // later return to bezier finds them again.
                    if (handles)
                        keyframe.handles = handles;
                    else if (mode == InterpolationMode::bezier && !keyframe.handles)
                        keyframe.handles = BezierHandles::smooth;
                });
            });
        }
    });
}

// None has two meanings: the modes differ, or no reference resolves. References that resolve to
// nothing are skipped, so two bezier keyframes and one deleted keyframe still share bezier.
std::optional<InterpolationMode> ProjectDocument::sharedInterpolation(const std::vector<KeyframeRef>& of) const
{
    std::optional<InterpolationMode> shared;
    for (const KeyframeRef& ref : of) {
        const std::optional<Keyframe> found = keyframe(ref);
        if (!found)
            continue;
        if (!shared)
            shared = found->mode;
        else if (*shared != found->mode)
            return std::nullopt;
    }
    return shared;
}

// The one test of whether a reference still holds, used by the edits here before they write. It
// returns a copy, so changing the result does not change the project.
std::optional<Keyframe> ProjectDocument::keyframe(const KeyframeRef& ref) const
{
    const std::optional<AnimatedProperty> read = property(ref.address);
    if (!read)
        return std::nullopt;
    for (const Keyframe& candidate : read->keyframes) {
        if (candidate.id == ref.id)
            return candidate;
    }
    return std::nullopt;
}

// The references come in the order the property stores its keyframes; a property that cannot be
// read gives an empty list.
std::vector<KeyframeRef> ProjectDocument::keyframeRefs(const PropertyAddress& at) const
{
    std::vector<KeyframeRef> refs;
    if (const std::optional<AnimatedProperty> read = property(at)) {
        refs.reserve(read->keyframes.size());
        for (const Keyframe& each : read->keyframes)
            refs.emplace_back(at, each.id);
    }
    return refs;
}

std::optional<KeyframeRef> ProjectDocument::keyframeRef(const PropertyAddress& at, const QMTime& time) const
{
    // Lookups use the snapped time, so a playhead slightly off a frame still finds the keyframe on
    // the frame it snaps to.
    const QMTime snapped = frameSnapped(time);
    const std::optional<AnimatedProperty> read = property(at);
    if (!read)
        return std::nullopt;
    if (const std::optional<Keyframe> found = read->keyframeAt(snapped))
        return KeyframeRef(at, found->id);
    return std::nullopt;
}

std::optional<QMTime> ProjectDocument::keyframeTimeBefore(const PropertyAddress& at, const QMTime& before) const
{
    // The direction is chosen by the member function passed in; the time is snapped first, as in
    // keyframeRef, so both start from the same frame.
    return neighbourTime(property(at), &AnimatedProperty::keyframeBefore, frameSnapped(before));
}

std::optional<QMTime> ProjectDocument::keyframeTimeAfter(const PropertyAddress& at, const QMTime& after) const
{
    return neighbourTime(property(at), &AnimatedProperty::keyframeAfter, frameSnapped(after));
}

void ProjectDocument::setKeyframeValue(const PropertyValue& value, const PropertyAddress& at, const QUuid& id,
                                       const EditStep& step)
{
    // As above: an identifier that names nothing must not store a parameter.
    if (!keyframe(KeyframeRef(at, id)))
        return;
    // Writes through the property's address and the keyframe's identifier, leaving its time, mode
    // and handles unchanged. The same body serves whichever kind of step `step` asks for.
    const auto body = [&](QMProject& project) {
        writeProperty(project, at, [&](AnimatedProperty& property) {
            property.updateKeyframe(id, [&](Keyframe& keyframe) { keyframe.value = value; });
        });
    };
    perform(step, tr("Set %1").arg(at.displayName()), body);
}

void ProjectDocument::setKeyframeComponent(double value, GraphComponent component, const PropertyAddress& at,
                                           const QUuid& id, const EditStep& step)
{
    // The current value is needed because only one component is being replaced and the result is
    // written as a whole value.
    const std::optional<Keyframe> found = keyframe(KeyframeRef(at, id));
    if (!found)
        return;
    // If replacing yields no value, nothing is written. Otherwise setKeyframeValue does the write,
    // so both edits share its check, action name and step handling.
    if (const std::optional<PropertyValue> replaced = replacing(found->value, component, value))
        setKeyframeValue(*replaced, at, id, step);
}
