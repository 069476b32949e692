// Operations on whole compositions: creating and switching them, their
// settings and motion blur, fitting them to their layers, the work area and
// the stored playhead.

#include "document/ProjectDocument.h"

#include "document/FiniteValues.h"
#include "platform/text/CanonicalText.h"
#include "platform/text/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The active composition as `edit` leaves it, when that differs from what it
// is now; none without an active composition or when the edit changes
// nothing. Working on a copy (whose layers stay shared) means an edit that
// changes nothing never writes the composition, so it stays shared with the
// project copies held by the undo steps.
template <class Edit>
std::optional<Composition> editedActiveComposition(const ProjectDocument& document, Edit&& edit)
{
    const Composition* active = document.activeComposition();
    if (!active)
        return std::nullopt;
    // Edits work on this copy, so the comparison below can still see the composition as it was and
    // the project stays untouched until a caller writes the result back.
    Composition edited = *active;
    edit(edited);
    // The whole composition is compared, so an edit that sets the values already there yields
    // none, and so does one that returns early without writing.
    if (edited == *active)
        return std::nullopt;
    return edited;
}

// Overwrites everything in the active composition, its identifier included. `edited` must
// therefore be a changed copy of that same composition, as editedActiveComposition makes it.
void replaceActiveComposition(QMProject& project, const Composition& edited)
{
    project.updateActiveComposition([&](Composition& composition) { composition = edited; });
}

// `edit` on the active composition as one named undo step.
template <class Edit>
void editActiveComposition(ProjectDocument& document, const QString& actionName, UndoManager& undoManager, Edit&& edit)
{
    // The edit has already run on the copy by the time the step starts; the step only assigns the
    // result. When there is no result, no step is performed and the undo history gains no entry.
    if (const auto edited = editedActiveComposition(document, std::forward<Edit>(edit))) {
        document.updateActiveComposition(actionName, undoManager,
                                         [&](Composition& composition) { composition = *edited; });
    }
}

// `edit` on the active composition as a live step of a gesture.
template <class Edit>
void editActiveCompositionLive(ProjectDocument& document, Edit&& edit)
{
    // Like the undoable variant, but the result goes through updateInteraction. Each call starts
    // from the active composition as it stands now, including what earlier live steps of the
    // gesture wrote.
    if (const auto edited = editedActiveComposition(document, std::forward<Edit>(edit)))
        document.updateInteraction([&](QMProject& project) { replaceActiveComposition(project, *edited); });
}

// The earlier and the later of two times; the first one when they are equal.
QMTime earlier(const QMTime& a, const QMTime& b)
{
    return b < a ? b : a;
}

QMTime later(const QMTime& a, const QMTime& b)
{
    return a < b ? b : a;
}

} // namespace

std::optional<QUuid> ProjectDocument::createComposition(const CompositionPreset& preset,
                                                        const std::optional<QString>& name, EditingMode editingMode,
                                                        UndoManager& undoManager)
{
    // A size that is not finite creates nothing, and the caller gets none in place of an
    // identifier.
    if (!isFinite(preset.size))
        return std::nullopt;
    const QString defaultName = m_project.uniqueCompositionName();
    // A missing name is turned into an empty one first, so a missing and a blank name both end up
    // as the unique default.
    Composition composition = preset.makeComposition(orIfBlank(name.value_or(QString()), defaultName));
    // Only the sequence mode replaces the tracks; in any other mode the composition keeps the
    // editing mode and tracks the preset gave it.
    if (editingMode == EditingMode::sequence) {
        composition.editingMode = EditingMode::sequence;
        composition.tracks = Composition::defaultTracks();
    }
    // Read before the step, because the composition is moved into the project there and must not
    // be used afterwards.
    const QUuid id = composition.id;
    perform(tr("New Composition"), undoManager,
            [&](QMProject& project) { project.addComposition(std::move(composition)); });
    return id;
}

void ProjectDocument::setActiveComposition(const QUuid& id, UndoManager& undoManager)
{
    perform(tr("Switch Composition"), undoManager, [&](QMProject& project) { project.activeCompositionID = id; });
}

void ProjectDocument::updateCompositionSettings(const QString& name, const QMSize& size, const FrameRate& frameRate,
                                                const QMTime& duration, const QMColor& backgroundColor,
                                                bool isTransparent, UndoManager& undoManager)
{
    if (!isFinite(size) || !isFinite(backgroundColor))
        return;
    const Composition* active = activeComposition();
    if (!active)
        return;
    const QUuid id = active->id;
    // Copied, because the step below overwrites the composition `active` points to, and the old
    // name is still needed after that to find the layers to rename.
    const QString oldName = active->name;
    // A blank name keeps the current one, so clearing the name field cannot leave the composition
    // nameless.
    const QString newName = orIfBlank(name, oldName);
    const QMTime oneFrame = frameRate.frameDuration();
    const auto edited = editedActiveComposition(*this, [&](Composition& composition) {
        composition.name = newName;
        composition.size = size;
        composition.frameRate = frameRate;
        // The duration never drops below one frame at the new rate, not the old one: at 25 frames
        // per second, a requested duration of zero is stored as 1/25 s.
        composition.duration = later(duration, oneFrame);
        composition.backgroundColor = backgroundColor;
        composition.isTransparent = isTransparent;
    });
    if (!edited)
        return;
    // The settings and the layer names that follow the composition's name change in one step, so a
    // single undo takes both back.
    perform(tr("Composition Settings"), undoManager, [&](QMProject& project) {
        project.updateComposition(id, [&](Composition& composition) { composition = *edited; });
        if (!sameText(newName, oldName))
            project.syncPrecompositionLayerNames(id, oldName, newName);
    });
}

namespace {

// The motion-blur settings as given, the angle clamped to 1…360 degrees; none
// for an angle that is not finite.
std::optional<std::function<void(Composition&)>> motionBlurEdit(bool enabled, double shutterAngle)
{
    // Tested before clamping, because std::clamp hands a NaN through unchanged. The caller then
    // drops the whole edit, the enabled flag included.
    if (!std::isfinite(shutterAngle))
        return std::nullopt;
    // An angle of 0 is stored as 1 and one of 400 as 360; 180 stays as it is.
    const double angle = std::clamp(shutterAngle, 1.0, 360.0);
    // Captures by value, since the returned function is called after this one has ended and its
    // locals are gone.
    return [enabled, angle](Composition& composition) {
        composition.motionBlurEnabled = enabled;
        composition.motionBlurShutterAngle = angle;
    };
}

} // namespace

void ProjectDocument::setMotionBlur(bool enabled, double shutterAngle, UndoManager& undoManager)
{
    if (const auto edit = motionBlurEdit(enabled, shutterAngle))
        editActiveComposition(*this, tr("Motion Blur"), undoManager, *edit);
}

void ProjectDocument::setMotionBlurInteractively(bool enabled, double shutterAngle)
{
    if (const auto edit = motionBlurEdit(enabled, shutterAngle))
        editActiveCompositionLive(*this, *edit);
}

void ProjectDocument::fitCompositionToContent(UndoManager& undoManager)
{
    editActiveComposition(*this, tr("Fit Composition to Layers"), undoManager, [](Composition& composition) {
        const QMTime end = composition.contentEnd();
        // Without content that ends after zero there is nothing to fit to. Returning here leaves
        // the copy unchanged, so no undo step is made either.
        if (!end.isPositive())
            return;
        // The duration can shrink or grow: with content ending at 7 s, both a 10 s and a 5 s
        // composition become 7 s long.
        composition.duration = end;
        if (composition.workArea && end < composition.workArea->end())
            composition.workArea = QMTimeRange::fromStartEnd(composition.workArea->start, end);
    });
}

// The range is stored as given; passing none removes the work area.
void ProjectDocument::setWorkArea(const std::optional<QMTimeRange>& workArea, UndoManager& undoManager)
{
    editActiveComposition(*this, tr("Set Work Area"), undoManager,
                          [&](Composition& composition) { composition.workArea = workArea; });
}

void ProjectDocument::setWorkAreaInteractively(const std::optional<QMTimeRange>& workArea)
{
    editActiveCompositionLive(*this, [&](Composition& composition) { composition.workArea = workArea; });
}

void ProjectDocument::setWorkAreaStart(const QMTime& start, UndoManager& undoManager)
{
    editActiveComposition(*this, tr("Set In Point"), undoManager, [&](Composition& composition) {
        // Without a work area the end of the composition serves as its end, so setting only the
        // start creates a full range.
        const QMTime end = composition.workArea ? composition.workArea->end() : composition.duration;
        // The end stays put and the start gives way. With an end of 10 s and a minimum of 1 s, a
        // request for 12 s gives 9 s. The limit at zero is applied last, so it wins when the end
        // lies closer to zero than the minimum.
        const QMTime newStart = later(earlier(start, end - composition.minimumLayerDuration()), QMTime::zero);
        composition.workArea = QMTimeRange::fromStartEnd(newStart, end);
    });
}

void ProjectDocument::setWorkAreaEnd(const QMTime& end, UndoManager& undoManager)
{
    editActiveComposition(*this, tr("Set Out Point"), undoManager, [&](Composition& composition) {
        const QMTime start = composition.workArea ? composition.workArea->start : QMTime::zero;
        // Mirrors the start: with a start of 2 s, a minimum of 1 s and a duration of 10 s, a
        // request for 1 s gives 3 s and one for 12 s gives 10 s. The duration is applied last and
        // wins over the minimum.
        const QMTime newEnd = earlier(later(end, start + composition.minimumLayerDuration()), composition.duration);
        composition.workArea = QMTimeRange::fromStartEnd(start, newEnd);
    });
}

void ProjectDocument::setPlayhead(const QMTime& time)
{
    const auto edited = editedActiveComposition(*this, [&](Composition& composition) {
        // Keeps the playhead within the composition: 12 s in a 10 s composition is stored as 10 s,
        // and a negative time as zero.
        composition.playheadTime = QMTime::clamp(time, QMTime::zero, composition.duration);
    });
    // Moving the playhead is stored in the project but adds no undo step, and a playhead that ends
    // up where it was writes nothing.
    if (edited)
        performWithoutUndo([&](QMProject& project) { replaceActiveComposition(project, *edited); });
}
