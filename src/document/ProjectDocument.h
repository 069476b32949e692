#pragma once

// The document of one project window: it owns the window's project value and
// is the only place where it changes. Every edit goes through one change
// step: a named undo step (`perform`), a live step of a continuous gesture
// (`updateInteraction`, bracketed by `beginInteraction` … `endInteraction` or
// `cancelInteraction`), or a step that is never undone (`performWithoutUndo`).
// The undo history lives in the window's undo manager; each of its steps
// holds a whole project value, which is cheap because project copies share
// their unchanged compositions and layers.

#include "document/EasingPreset.h"
#include "document/EditStep.h"
#include "document/MaskShapePreset.h"
#include "document/PropertyAddress.h"
#include "model/animation/GraphComponent.h"
#include "model/project/QMProject.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class UndoManager;
struct Behavior;
struct EffectDescriptor;

class ProjectDocument : public QObject {
    Q_OBJECT

public:
    // What the open panel for a packaged project's media folder shows.
    struct FolderRequest {
        QString message;
        QString prompt;
        QString startingFolder;
    };
    // Asks the user for a folder; none when cancelled or when nobody can be asked.
    using FolderPrompt = std::function<std::optional<QString>(const FolderRequest&)>;
    // Whether any mouse button is pressed now.
    using MouseButtonsQuery = std::function<bool()>;

    explicit ProjectDocument(QMProject project = QMProject::starter(), QObject* parent = nullptr);
    ~ProjectDocument() override;

    // Opening. `regularFileContents` is none for a folder or a file without
    // contents; either fails as corrupt data ("The file is empty or is a
    // folder."), and so does an empty file. Otherwise the codec reads the
    // bytes and its ProjectCodecError propagates; no document is made then.
    // The caller owns the document it gets (it has no QObject parent).
    static std::unique_ptr<ProjectDocument> open(const std::optional<QByteArray>& regularFileContents);
    // The same for the file at `path`, read only when it is a regular file
    // (anything else counts as a folder) of a size a project can have; a file
    // that cannot be read throws FileError.
    static std::unique_ptr<ProjectDocument> openFile(const QString& path);

    // Saving: the value to write, and the bytes of the file for it (stamped
    // by the codec on a copy; throws what the encoder throws).
    static QStringList readableContentTypes();
    static QStringList writableContentTypes();
    const QMProject& snapshot() const { return m_project; }
    static QByteArray fileContents(const QMProject& snapshot);

    const QMProject& project() const { return m_project; }
    qint64 revision() const { return m_revision; }
    bool isInteracting() const { return m_isInteracting; }
    // Whether the open interaction has changed the project: work that its
    // end has yet to make a step of (a turn of the assistant may take
    // minutes). It counts as unsaved work as a step does: the window's
    // modified mark, the question before closing and the snapshots see it.
    bool hasUncommittedChanges() const { return m_hasUncommittedChanges; }
    // Whether the open interaction is one no gesture drives (see
    // `beginProgrammaticInteraction`).
    bool isProgrammaticInteraction() const { return m_isInteracting && m_interactionIsProgrammatic; }

    // One named, undoable change step: `body` changes the project in place.
    // A body that changes nothing leaves no trace; otherwise the project is
    // stamped as modified, `revision` rises, and one undo step is registered
    // with `undoManager`.
    // An open session ends first (see `beginSession`), so that this step
    // is one of its own after the session's.
    template <class F>
    void perform(const QString& actionName, UndoManager& undoManager, F&& body)
    {
        const bool gestureGoesOn = closeSession();
        QMProject before = m_project;
        applyRestoringOnThrow(before, std::forward<F>(body));
        finishPerform(std::move(before), actionName, undoManager);
        // The gesture that was open inside the session goes on from after
        // this step, which is not its to undo.
        if (gestureGoesOn && m_interactionSnapshot)
            m_interactionSnapshot = m_project;
    }

    // A change step that is never undone and stamps nothing; `revision`
    // rises when the project changed.
    template <class F>
    void performWithoutUndo(F&& body)
    {
        QMProject before = m_project;
        applyRestoringOnThrow(before, std::forward<F>(body));
        finishUntracked(before);
    }

    // One change as `step` says: a named undo step, or a live step of the
    // caller's open interaction.
    template <class F>
    void perform(const EditStep& step, const QString& actionName, F&& body)
    {
        if (step.isLive())
            updateInteraction(std::forward<F>(body));
        else
            perform(actionName, step.undoManager(), std::forward<F>(body));
    }

    // The interaction bracket: the whole gesture becomes at most one undo step.
    void beginInteraction();
    // The same bracket for an edit that no mouse gesture drives (a turn of
    // the assistant): the interaction watchdog never closes it, whatever
    // button is held elsewhere when it opens.
    void beginProgrammaticInteraction();
    // A live step of a gesture; the same as `performWithoutUndo`, whether or
    // not an interaction is open. Inside an open one, a change is work the
    // interaction's end keeps (`hasUncommittedChanges`).
    template <class F>
    void updateInteraction(F&& body)
    {
        QMProject before = m_project;
        applyRestoringOnThrow(before, std::forward<F>(body));
        finishLive(before);
    }
    void endInteraction(const QString& actionName, UndoManager& undoManager);
    void cancelInteraction();
    // A session: an interaction that a person holds open while they may do
    // other things in the window (typing on the stage). It becomes at most
    // one step named `actionName` in `undoManager` when it ends, as any
    // interaction does, and it also ends by itself before any one-shot step
    // (`perform`) made while it is open, so that such a step is one of its
    // own after the session's instead of being undone with it (the window
    // ends it too before it undoes or redoes). A gesture made inside it (a
    // drag on the stage) nests and joins its step. No mouse gesture drives
    // it, so the interaction watchdog never closes it. `ended` tells the
    // owner that it is over, however it ended. One session at a time:
    // beginning one ends the one open.
    void beginSession(const QString& actionName, UndoManager& undoManager, std::function<void()> ended);
    // Ends the open session, if any: its interaction closes as one step
    // when it changed the project, then its owner is told.
    void endSession();
    bool hasOpenSession() const { return m_session.has_value(); }
    // The name of the step that ending the open session would register now;
    // empty when none is open or it has changed nothing.
    QString openSessionStepName() const;
    // While one lives, the change signals wait: the edits made meanwhile
    // (the live writes of one pointer move) reach the views as one change,
    // sent when the last batch open ends. Nests.
    class ChangeBatch {
    public:
        explicit ChangeBatch(ProjectDocument& document);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        ProjectDocument& m_document;
    };
    // Every continuous edit below comes in two forms: `op(…, undoManager)`
    // is one named undo step, and `opInteractively(…)` is the same change as
    // a live step of the caller's open interaction. The live form takes no
    // undo manager, because the gesture's one undo step is named and
    // registered by `endInteraction`; a separate name rather than a flag keeps
    // a live write visible at the call site and keeps an undo manager from
    // being passed where it would be ignored.
    // Closes, as one step named "Edit", an interaction that began with a
    // mouse button down whose gesture ended without closing it.
    void recoverOrphanedInteraction(UndoManager& undoManager);

    // The active composition (the stored one, else the first); none without compositions.
    const Composition* activeComposition() const { return m_project.activeComposition(); }
    std::optional<QUuid> activeCompositionID() const;
    template <class F>
    void updateActiveComposition(const QString& actionName, UndoManager& undoManager, F&& body)
    {
        perform(actionName, undoManager, [&](QMProject& project) { project.updateActiveComposition(body); });
    }
    template <class F>
    void updateLayer(const QUuid& id, const QString& actionName, UndoManager& undoManager, F&& body)
    {
        updateActiveComposition(actionName, undoManager,
                                [&](Composition& composition) { composition.update(id, body); });
    }

    // Packaged media: paths stored relative to the package folder.
    bool hasPackagedMedia() const;
    // Makes relative media paths absolute against the project file's folder
    // (or a folder the user chooses when files there cannot be read), in one
    // step without undo. A path that would lead out of that folder is left
    // unresolved, so its asset stays missing.
    void resolvePackagedMedia(const QString& projectFilePath);

    // ---- Layer list: adding, nesting, duplicating, deleting, renaming and
    // reordering layers (ProjectDocumentLayerList.cpp). ----
    // [layer-list operations]
    // Each works on the active composition as one undo step (none when it
    // changes nothing, e.g. without an active composition). The add
    // operations return the new layer's identifier, none when they refuse.

    // A footage layer for `asset` from `start`, at stacking `index` (none:
    // the top) or, in sequence mode, on `track` at the nearest free start.
    // The first footage layer of an empty composition lengthens it when the
    // layer could not be cut at its end. "Add <asset name>".
    std::optional<QUuid> addLayer(const MediaAsset& asset, const QMTime& start, const QMTime& sourceStart,
                                  const std::optional<QMTime>& sourceDuration, std::optional<qint64> index,
                                  const std::optional<QUuid>& track, UndoManager& undoManager);
    // Generated layers go on top ("Add Text Layer", "Add <shape type>",
    // "Add Solid Layer", "Add Adjustment Layer"). A colour that is not finite
    // is refused.
    std::optional<QUuid> addTextLayer(const QMTime& start, UndoManager& undoManager);
    std::optional<QUuid> addShapeLayer(ShapeContent::ShapeType type, const QMTime& start, UndoManager& undoManager);
    std::optional<QUuid> addSolidLayer(const QMColor& color, const QMTime& start, UndoManager& undoManager);
    std::optional<QUuid> addAdjustmentLayer(const QMTime& start, UndoManager& undoManager);
    // Nests another composition of the project; refused when it is missing
    // or would end up containing the active one. "Add <composition name>".
    std::optional<QUuid> addPrecompositionLayer(const QUuid& compositionID, const QMTime& start,
                                                std::optional<qint64> index, const std::optional<QUuid>& track,
                                                UndoManager& undoManager);
    // Each copy lands right above its source (sequence mode: on its track),
    // with the next free name and solo off; parent links are not remapped.
    void duplicateLayers(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Removes the layers and unparents their children; other clips stay put.
    void deleteLayers(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Stores the trimmed name; a blank one is refused. A nested-composition
    // layer renames its composition instead, and the layers that carry its
    // name follow ("Rename Composition").
    void renameLayer(const QUuid& id, const QString& name, UndoManager& undoManager);
    // Moves a layer to a stacking index, clamped to the list.
    void moveLayer(const QUuid& id, qint64 toIndex, UndoManager& undoManager);
    // Moves the layers as one block, in their stacking order, to `toIndex`
    // counted in the list without them (clamped).
    void moveLayers(const std::vector<QUuid>& ids, qint64 toIndex, UndoManager& undoManager);

private:
    std::optional<QUuid> addGeneratedLayer(const QString& actionName, UndoManager& undoManager,
                                           const std::function<Layer(const Composition&)>& make);

public:
    // ---- Layer timing and tracks: trims, fades, splits, parents, audio
    // separation, track moves, markers and the track operations
    // (ProjectDocumentTiming.cpp, ProjectDocumentTracks.cpp). ----
    // [timing and track operations]
    // All of these work on the active composition and refuse silently:
    // nothing to act on, a locked clip where locks count, or no room leaves
    // the project (and the undo history) untouched. The operations that
    // follow a gesture also have a live form (`…Interactively`).

    // Moves the in point ("Trim Layer"): the start is clamped to 0 … end −
    // one frame and to where the source begins; the end stays. In sequence
    // mode it goes no earlier than the previous clip of the track allows
    // (its end, less the permitted crossfade). Nothing is snapped, no other
    // clip moves.
    void trimLayerStart(const QUuid& id, const QMTime& start, UndoManager& undoManager);
    void trimLayerStartInteractively(const QUuid& id, const QMTime& start)
    {
        trimLayerStart(id, start, EditStep::live());
    }
    // Moves the out point ("Trim Layer"): at least one frame after the start,
    // within the source media when it has a length, and in sequence mode no
    // later than the next clip of the track allows.
    void trimLayerEnd(const QUuid& id, const QMTime& end, UndoManager& undoManager);
    void trimLayerEndInteractively(const QUuid& id, const QMTime& end) { trimLayerEnd(id, end, EditStep::live()); }
    // "Set Fade In" / "Set Fade Out": clamped to what the other fade leaves
    // of the layer. Crossfades are not recomputed.
    void setLayerFadeIn(const QUuid& id, const QMTime& length, UndoManager& undoManager);
    void setLayerFadeInInteractively(const QUuid& id, const QMTime& length)
    {
        setLayerFadeIn(id, length, EditStep::live());
    }
    void setLayerFadeOut(const QUuid& id, const QMTime& length, UndoManager& undoManager);
    void setLayerFadeOutInteractively(const QUuid& id, const QMTime& length)
    {
        setLayerFadeOut(id, length, EditStep::live());
    }
    // Cuts each layer that spans `time` by more than a frame on both sides
    // into a head (keeping its identifier) and a tail (a new identifier),
    // as one step "Split Layer". Returns how many layers were cut.
    qint64 splitLayers(const std::vector<QUuid>& ids, const QMTime& time, UndoManager& undoManager);
    // Turns a video layer's own sound off and adds it as an audio layer of
    // its own ("Unlink Audio"); nothing when the asset has no audio track.
    void unlinkAudio(const QUuid& videoLayerID, UndoManager& undoManager);
    // Turns the layer's own sound back on ("Link Audio"); an audio layer
    // unlinked from it earlier stays.
    void relinkAudio(const QUuid& layerID, UndoManager& undoManager);
    // "Set Parent"; none clears. Refused when it would make a parent loop.
    void setParent(const QUuid& layerID, const std::optional<QUuid>& parentID, UndoManager& undoManager);
    // Composition markers, kept in time order ("Add Marker", "Delete Marker").
    void addCompositionMarker(const QMTime& time, const QString& name, UndoManager& undoManager);
    void removeCompositionMarker(const QUuid& id, UndoManager& undoManager);
    // Sequence mode: moves a clip to another track ("Move to Track"), at the
    // nearest start that fits there (crossfades allowed), frame-aligned with
    // its keyframes. Nothing when there is no room.
    void moveLayerToTrack(const QUuid& id, const QUuid& trackID, UndoManager& undoManager);
    void moveLayerToTrackInteractively(const QUuid& id, const QUuid& trackID)
    {
        moveLayerToTrack(id, trackID, EditStep::live());
    }

    // Only chooses the default name and position of a new track; a track's
    // kind is its name ("A…" is audio).
    enum class TrackKind { video, audio };
    // Sequence mode: adds a track ("Add Track") named `name`, else "V" or "A"
    // and one more than the tracks of that kind. It goes above `above` when
    // that track exists, else video on top and audio above the first audio
    // track. Returns its identifier; none outside sequence mode.
    std::optional<QUuid> addTrack(TrackKind kind, const std::optional<QString>& name,
                                  const std::optional<QUuid>& above, UndoManager& undoManager);
    // "Remove Track"; never the last track. Its clips move to the track
    // below (the new bottom track when it was the bottom one), each at the
    // nearest start that fits there, else after that track's last clip.
    void removeTrack(const QUuid& id, UndoManager& undoManager);
    void renameTrack(const QUuid& id, const QString& name, UndoManager& undoManager);
    // The track's switch and the same switch on every clip of the track:
    // muting disables the clips, unmuting enables all of them.
    void setTrackMuted(bool muted, const QUuid& id, UndoManager& undoManager);
    void setTrackLocked(bool locked, const QUuid& id, UndoManager& undoManager);
    // Sequence mode: deletes the clips and pulls the later clips of each
    // one's track in by its length ("Ripple Delete"). Otherwise the same as
    // deleting the layers.
    void rippleDeleteLayers(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // "Enable Crossfades" / "Disable Crossfades". Disabling pushes
    // overlapping clips apart and clears the fades that crossfades had set.
    void setOverlapsCrossfade(bool enabled, UndoManager& undoManager);

    // ---- Compositions, work area, playhead and layer content
    // (ProjectDocumentCompositions.cpp, ProjectDocumentContent.cpp). ----
    // [composition and content operations]
    // Adds a composition made from the preset and makes it active, as one
    // step "New Composition". The name is trimmed; a blank or absent one
    // gives the next free "Composition N". In sequence mode it starts with
    // the default tracks. Returns its identifier; none, and nothing changes,
    // when the preset's size is not a finite number.
    std::optional<QUuid> createComposition(const CompositionPreset& preset, const std::optional<QString>& name,
                                           EditingMode editingMode, UndoManager& undoManager);
    // Stores `id` as the active composition ("Switch Composition"); an
    // identifier of no composition leaves the first one active.
    void setActiveComposition(const QUuid& id, UndoManager& undoManager);
    // The active composition's settings, as one step "Composition Settings".
    // A blank name keeps the old one; a new name also renames the layers that
    // nest this composition under its old name. The duration is at least one
    // frame of the new rate; work area, playhead, layers and markers keep
    // their times. A size or colour that is not finite changes nothing.
    void updateCompositionSettings(const QString& name, const QMSize& size, const FrameRate& frameRate,
                                   const QMTime& duration, const QMColor& backgroundColor, bool isTransparent,
                                   UndoManager& undoManager);
    // The angle is clamped to 1…360 degrees; a non-finite one changes
    // nothing. One step "Motion Blur"; the live form carries the angle
    // field's intermediate values.
    void setMotionBlur(bool enabled, double shutterAngle, UndoManager& undoManager);
    void setMotionBlurInteractively(bool enabled, double shutterAngle);
    // The duration becomes the end of the last layer, and a work area that
    // reaches beyond it ends there ("Fit Composition to Layers"). Nothing
    // without layers or when they end at zero.
    void fitCompositionToContent(UndoManager& undoManager);
    // Stores the work area as given (none clears it): "Set Work Area", or a
    // live step of an open interaction.
    void setWorkArea(const std::optional<QMTimeRange>& workArea, UndoManager& undoManager);
    void setWorkAreaInteractively(const std::optional<QMTimeRange>& workArea);
    // Move one edge of the work area (the whole timeline when there is
    // none), keeping it at least one frame long and inside 0…duration:
    // "Set In Point" and "Set Out Point". Times are not snapped to frames.
    void setWorkAreaStart(const QMTime& start, UndoManager& undoManager);
    void setWorkAreaEnd(const QMTime& end, UndoManager& undoManager);
    // Stores the playhead, clamped to 0…duration, without an undo step: the
    // position is saved with the project but never undone.
    void setPlayhead(const QMTime& time);

    // Replace the whole content of the layer with a text, shape or solid
    // ("Edit Text", "Edit Shape", "Edit Solid"), whatever it showed before
    // and locked or not; name, timing, transform, effects and masks stay.
    // A content holding a number that is not finite changes nothing.
    void setTextContent(const TextContent& text, const QUuid& layerID, UndoManager& undoManager)
    {
        setTextContent(text, layerID, EditStep::named(undoManager));
    }
    void setTextContentInteractively(const TextContent& text, const QUuid& layerID)
    {
        setTextContent(text, layerID, EditStep::live());
    }
    void setShapeContent(const ShapeContent& shape, const QUuid& layerID, UndoManager& undoManager)
    {
        setShapeContent(shape, layerID, EditStep::named(undoManager));
    }
    void setShapeContentInteractively(const ShapeContent& shape, const QUuid& layerID)
    {
        setShapeContent(shape, layerID, EditStep::live());
    }
    void setSolidContent(const SolidContent& solid, const QUuid& layerID, UndoManager& undoManager)
    {
        setSolidContent(solid, layerID, EditStep::named(undoManager));
    }
    void setSolidContentInteractively(const SolidContent& solid, const QUuid& layerID)
    {
        setSolidContent(solid, layerID, EditStep::live());
    }

    // ---- Layer switches, label colours, audio and time moves
    // (ProjectDocumentSwitches.cpp, ProjectDocumentAudio.cpp). ----
    // [switch, audio and time-move operations]
    // Each works on the active composition as at most one undo step; ids
    // that match no layer are skipped, and an edit that changes nothing
    // leaves no trace. Switches and label colours apply to locked layers too.

    // "Set Label Colour".
    void setLabelColor(LayerLabelColor color, const std::vector<QUuid>& ids, UndoManager& undoManager);
    // The listed layers all take the opposite of the first listed layer that
    // exists, so a mixed selection becomes uniform ("Toggle Visibility",
    // "Toggle Lock", "Toggle Solo", "Toggle Mute").
    void toggleVisibility(const std::vector<QUuid>& ids, UndoManager& undoManager);
    void toggleLock(const std::vector<QUuid>& ids, UndoManager& undoManager);
    void toggleSolo(const std::vector<QUuid>& ids, UndoManager& undoManager);
    void toggleMute(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Applies `change` to the layer's audio settings ("Audio Effect"). A
    // change that leaves a number that is not finite changes nothing.
    void setAudioEffect(const QUuid& layerID, UndoManager& undoManager,
                        const std::function<void(AudioProperties&)>& change);
    // Measures, off this thread, the peak of the layer's source audio over
    // the stretch it plays, then multiplies the layer's normalisation gain
    // (as it was when the measurement began) by the gain that brings that
    // peak just below full scale ("Normalize Audio"). The future gives the
    // message for the user, "Normalized (+6.0 dB)." or why nothing changed;
    // it is finished on this object's thread, and cancelled when the
    // document goes away first.
    QFuture<QString> normalizeAudio(const QUuid& layerID, UndoManager& undoManager);
    // Sets the normalisation gain back to 1 ("Reset Normalize").
    void resetNormalizeGain(const QUuid& layerID, UndoManager& undoManager);
    // Moves the unlocked layers by `offset`, not before zero, their
    // keyframes with them, and aligns their keyframes to frames ("Move
    // Layers"). Starts are not snapped and no other clip moves, in sequence
    // mode too.
    void shiftLayers(const std::vector<QUuid>& ids, const QMTime& offset, UndoManager& undoManager);
    // A live step of a drag: each unlocked layer with a wanted start goes
    // there (in sequence mode: the nearest start its track allows, else it
    // stays), at least zero and snapped down to its frame, keyframes aligned
    // to frames; then the sequence order is restored. The starts are
    // absolute, so each call places the layers afresh.
    void shiftLayersInteractively(const std::vector<QUuid>& ids, const QHash<QUuid, QMTime>& wantedStarts);

    // ---- Property access and the property write path
    // (ProjectDocumentProperties.cpp). ----
    // [property operations]
    // Every address is resolved afresh in the active composition, at the top
    // level of its layer list; one that no longer resolves is passed over
    // silently. Times are snapped down to the start of their frame, except
    // by `modifyProperty`, whose callers snap what they need.

    // The time moved down to the start of its frame at the active
    // composition's rate; unchanged without an active composition.
    QMTime frameSnapped(const QMTime& time) const;
    // A copy of the addressed property, or none. An effect parameter the
    // instance does not hold yet reads as the catalog's default, constant
    // (none when the catalog lacks the effect or the parameter).
    std::optional<AnimatedProperty> property(const PropertyAddress& at) const;
    // Whether the property has a keyframe exactly at the snapped time.
    bool hasKeyframe(const PropertyAddress& at, const QMTime& time) const;
    // Sets the value at the snapped time: a keyframe once the property is
    // animated or with `animationEnabled`, else the base value. One step
    // "Set <display name>", or a live step. A value holding a number that is
    // not finite changes nothing.
    void setPropertyValue(const PropertyValue& value, const PropertyAddress& at, const QMTime& time,
                          bool animationEnabled, UndoManager& undoManager)
    {
        setPropertyValue(value, at, time, animationEnabled, EditStep::named(undoManager));
    }
    void setPropertyValueInteractively(const PropertyValue& value, const PropertyAddress& at, const QMTime& time,
                                       bool animationEnabled)
    {
        setPropertyValue(value, at, time, animationEnabled, EditStep::live());
    }
    // Applies `change` once to the addressed property of `layer`, a value
    // that need not be in any document; not at all when the layer lacks the
    // mask or effect instance. An effect parameter the instance lacks starts
    // from the catalog default (else the number 0) and is stored afterwards,
    // changed or not.
    static void mutateProperty(Layer& layer, const PropertyAddress& at,
                               const std::function<void(AnimatedProperty&)>& change);
    // Applies `change` to the addressed property in the active composition
    // as one step named `actionName`. Times are used as given. A result
    // holding a number that is not finite is refused and changes nothing.
    void modifyProperty(const PropertyAddress& at, const QString& actionName, UndoManager& undoManager,
                        const std::function<void(AnimatedProperty&)>& change);

private:
    // Applies `change` to the addressed property of the active composition's
    // layer in `project`; the layer is written only when its value changes
    // and the result is finite.
    static void writeProperty(QMProject& project, const PropertyAddress& at,
                              const std::function<void(AnimatedProperty&)>& change);

public:
    // ---- Keyframe editing (ProjectDocumentKeyframes.cpp). ----
    // [keyframe operations]
    // Each is at most one undo step on the active composition; an address,
    // keyframe identifier or time that names nothing is passed over, and an
    // edit that changes nothing, or would store a number that is not finite,
    // leaves no trace. Times are snapped down to the start of their frame.
    // The operations that follow a drag also have a live form.

    // "Add Keyframe": a keyframe at the time holding the property's value
    // there; a keyframe already there keeps its identifier and easing, a new
    // one continues the easing of the keyframe before it.
    void addKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager);
    // "Delete Keyframe": every keyframe standing exactly at the time.
    void removeKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager);
    // Deletes the keyframe at the time when there is one, else adds one.
    void toggleKeyframe(const PropertyAddress& at, const QMTime& time, UndoManager& undoManager);
    // "Enable Animation": a first keyframe at the time, holding the base
    // value; nothing when the property is animated already. "Remove
    // Animation": the property becomes constant at the value it shows at
    // the time.
    void setAnimated(bool animated, const PropertyAddress& at, const QMTime& time, UndoManager& undoManager);
    // "Move Keyframe": only the keyframe's time changes, not clamped; any
    // other keyframe of the property standing at the target is replaced.
    void moveKeyframe(const PropertyAddress& at, const QUuid& id, const QMTime& to, UndoManager& undoManager)
    {
        moveKeyframe(at, id, to, EditStep::named(undoManager));
    }
    void moveKeyframeInteractively(const PropertyAddress& at, const QUuid& id, const QMTime& to)
    {
        moveKeyframe(at, id, to, EditStep::live());
    }
    // Moves each keyframe to its target ("Move Keyframe" for one entry, else
    // "Move Keyframes"), across properties and layers. The listed keyframes
    // of a property are lifted out together before any of them lands, so a
    // group drag never replaces one of its own keyframes; keyframes not
    // listed that stand at a target are replaced. When listed keyframes land
    // on one time, the one that stood latest stays.
    void moveKeyframes(const QHash<KeyframeRef, QMTime>& targets, UndoManager& undoManager)
    {
        moveKeyframes(targets, EditStep::named(undoManager));
    }
    void moveKeyframesInteractively(const QHash<KeyframeRef, QMTime>& targets)
    {
        moveKeyframes(targets, EditStep::live());
    }
    // "Set Interpolation". Switching to bezier gives a keyframe without
    // handles the smooth ones; handles it has are kept, whatever the mode.
    void setKeyframeInterpolation(const PropertyAddress& at, const QUuid& id, InterpolationMode mode,
                                  UndoManager& undoManager);
    // "Adjust Easing": the keyframe becomes bezier with these handles.
    void setKeyframeHandles(const PropertyAddress& at, const QUuid& id, const BezierHandles& handles,
                            UndoManager& undoManager)
    {
        setKeyframeHandles(at, id, handles, EditStep::named(undoManager));
    }
    void setKeyframeHandlesInteractively(const PropertyAddress& at, const QUuid& id, const BezierHandles& handles)
    {
        setKeyframeHandles(at, id, handles, EditStep::live());
    }
    // "Set Spatial Interpolation" for one keyframe or a selection, as one
    // step; linear also zeroes the motion-path tangents, and the automatic
    // tangents of each touched property are recomputed.
    void setSpatialInterpolation(SpatialInterpolation mode, const PropertyAddress& at, const QUuid& id,
                                 UndoManager& undoManager);
    void setSpatialInterpolation(SpatialInterpolation mode, const std::vector<KeyframeRef>& refs,
                                 UndoManager& undoManager);
    // "Adjust Motion Path": the keyframe's motion path becomes bezier with
    // these tangents.
    void setSpatialHandles(const PropertyAddress& at, const QUuid& id, const SpatialHandles& handles,
                           UndoManager& undoManager)
    {
        setSpatialHandles(at, id, handles, EditStep::named(undoManager));
    }
    void setSpatialHandlesInteractively(const PropertyAddress& at, const QUuid& id, const SpatialHandles& handles)
    {
        setSpatialHandles(at, id, handles, EditStep::live());
    }

    // ---- Easing presets and keyframe selection edits
    // (ProjectDocumentKeyframeSelection.cpp). ----
    // [easing and keyframe selection operations]
    // Keyframes are named by KeyframeRef and resolved afresh in the active
    // composition; references that no longer resolve are passed over, and
    // an edit in which nothing resolved leaves no trace.

    // The preset's mode, and its handles when it has any, for every
    // referenced keyframe (`setInterpolation`).
    void applyEasing(EasingPreset preset, const std::vector<KeyframeRef>& to, UndoManager& undoManager);
    // Each referenced keyframe takes `mode` and, when given, `handles`;
    // without them a keyframe made `bezier` that has no handles gets the
    // smooth ones, and stored handles otherwise stay for later. One step
    // "Set Easing" over all properties and layers; nothing for an empty list.
    void setInterpolation(InterpolationMode mode, const std::optional<BezierHandles>& handles,
                          const std::vector<KeyframeRef>& refs, UndoManager& undoManager);
    // The mode all resolving keyframes share; none when they differ or none resolves.
    std::optional<InterpolationMode> sharedInterpolation(const std::vector<KeyframeRef>& of) const;
    // A copy of the referenced keyframe, or none.
    std::optional<Keyframe> keyframe(const KeyframeRef& ref) const;
    // One reference per keyframe of the property, in time order.
    std::vector<KeyframeRef> keyframeRefs(const PropertyAddress& at) const;
    // The keyframe standing exactly at the snapped time, or none.
    std::optional<KeyframeRef> keyframeRef(const PropertyAddress& at, const QMTime& time) const;
    // The time of the nearest keyframe strictly before or after the snapped
    // time (one standing at it counts as neither), or none.
    std::optional<QMTime> keyframeTimeBefore(const PropertyAddress& at, const QMTime& before) const;
    std::optional<QMTime> keyframeTimeAfter(const PropertyAddress& at, const QMTime& after) const;
    // Replaces the value of the keyframe `id`, whatever its kind; nothing
    // else of it changes. One step "Set <display name>", or a live step. A
    // value holding a number that is not finite changes nothing.
    void setKeyframeValue(const PropertyValue& value, const PropertyAddress& at, const QUuid& id,
                          UndoManager& undoManager)
    {
        setKeyframeValue(value, at, id, EditStep::named(undoManager));
    }
    void setKeyframeValueInteractively(const PropertyValue& value, const PropertyAddress& at, const QUuid& id)
    {
        setKeyframeValue(value, at, id, EditStep::live());
    }
    // The same with one component of the keyframe's value replaced
    // (`replacing`); nothing when the value has no such component.
    void setKeyframeComponent(double value, GraphComponent component, const PropertyAddress& at, const QUuid& id,
                              UndoManager& undoManager)
    {
        setKeyframeComponent(value, component, at, id, EditStep::named(undoManager));
    }
    void setKeyframeComponentInteractively(double value, GraphComponent component, const PropertyAddress& at,
                                           const QUuid& id)
    {
        setKeyframeComponent(value, component, at, id, EditStep::live());
    }
    // One move of a keyframe drag as a live step: the keyframe moved to `to`
    // as by moveKeyframe, then its component set as by setKeyframeComponent
    // (a value refused there leaves the move standing), written in one step
    // so that the project is copied and compared once, not once for each.
    void dragKeyframeInteractively(const PropertyAddress& at, const QUuid& id, const QMTime& to, double value,
                                   GraphComponent component);

    // ---- Flips, blend mode and transform and crop resets
    // (ProjectDocumentLayerLook.cpp). ----
    // [flip, blend mode and reset operations]
    // One undo step each on the active composition, locked layers included;
    // no keyframes are set, whatever the animation mode.

    // Sets the flips that are given and leaves an absent one as it is ("Flip Layer").
    void setFlip(std::optional<bool> horizontal, std::optional<bool> vertical, const QUuid& layerID,
                 UndoManager& undoManager);
    // Every listed layer takes the mode ("Set Blend Mode").
    void setBlendMode(QMBlendMode mode, const std::vector<QUuid>& layerIDs, UndoManager& undoManager);
    // Centres the layer in the composition with the default transform and
    // no keyframes; the flips stay ("Reset Transform").
    void resetTransform(const QUuid& layerID, UndoManager& undoManager);
    // Takes every crop edge back to 0, without keyframes ("Reset Crop").
    void resetCrop(const QUuid& layerID, UndoManager& undoManager);

    // ---- Effect instances (ProjectDocumentEffects.cpp). ----
    // [effect instance operations]
    // Each is one undo step on the active composition, locked layers
    // included; layer and instance identifiers that resolve to nothing are
    // passed over, and an edit that changes nothing leaves no trace.

    // Appends a new instance of the effect, with its default parameters, to
    // each listed layer ("Add <effect name>").
    void addEffect(const EffectDescriptor& descriptor, const std::vector<QUuid>& layerIDs, UndoManager& undoManager);
    // Removes every instance with the identifier ("Delete Effect").
    void removeEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    // Switches the instance on or off ("Toggle Effect").
    void toggleEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    // Moves the instance so that it ends at `toIndex` of the stack, clamped
    // to the stack ("Reorder Effects").
    void moveEffect(const QUuid& id, const QUuid& layerID, qint64 toIndex, UndoManager& undoManager);
    // Gives the instance its effect's default parameters, un-animated; an
    // effect the catalog does not know is left alone ("Reset Effect").
    void resetEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    // Appends copies of the source layer's whole stack, with new instance
    // identifiers, to each listed layer but the source ("Paste Effects").
    void copyEffects(const QUuid& sourceLayerID, const std::vector<QUuid>& layerIDs, UndoManager& undoManager);

    // ---- Masks (ProjectDocumentMasks.cpp). ----
    // [mask operations]
    // Each works on the active composition, locked layers included; layer
    // and mask identifiers that resolve to nothing are passed over, and an
    // edit that changes nothing leaves no trace.
    using MaskShapePreset = ::MaskShapePreset;

    // Appends an enabled mask of the shape covering the layer's bounds,
    // named "Mask <count + 1>" ("Add Mask"). Returns its identifier; none,
    // and nothing changes, for a layer without bounds (audio, missing media).
    std::optional<QUuid> addMask(MaskShapePreset shape, const QUuid& layerID, UndoManager& undoManager);
    // Removes every mask with the identifier ("Delete Mask").
    void removeMask(const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    // "Toggle Mask" and "Invert Mask", whichever way the flag goes.
    void setMaskEnabled(bool enabled, const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    void setMaskInverted(bool inverted, const QUuid& id, const QUuid& layerID, UndoManager& undoManager);
    // Writes the path through setPropertyValue: "Set Mask Path", or a live
    // step.
    void setMaskPath(const MaskPath& path, const QUuid& maskID, const QUuid& layerID, const QMTime& time,
                     bool animationEnabled, UndoManager& undoManager)
    {
        setMaskPath(path, maskID, layerID, time, animationEnabled, EditStep::named(undoManager));
    }
    void setMaskPathInteractively(const MaskPath& path, const QUuid& maskID, const QUuid& layerID, const QMTime& time,
                                  bool animationEnabled)
    {
        setMaskPath(path, maskID, layerID, time, animationEnabled, EditStep::live());
    }

    // ---- Behaviour stamping (ProjectDocumentBehaviors.cpp). ----
    // [behaviour stamping operations]
    // Stamps a behaviour onto each listed layer of the active composition
    // that exists, is unlocked and is of a kind the behaviour applies to, all
    // in one step "Apply <behaviour name>": each track replaces the property
    // it drives by the track's keyframes (earlier keyframes of it are
    // dropped), each effect of the catalog is appended as a new instance with
    // keyed parameters, the behaviour's fades are set, and every keyframe of
    // the layer is aligned to frames. Returns how many layers were stamped;
    // 0, and nothing changes, when none was eligible.
    qint64 applyBehavior(const Behavior& behavior, const std::vector<QUuid>& to, UndoManager& undoManager);
    // The same for the catalog behaviour with exactly this identifier; 0 for
    // an identifier the catalog does not hold.
    qint64 applyBehavior(const QString& behaviorID, const std::vector<QUuid>& to, UndoManager& undoManager);

    // ---- Copy, cut and paste of layers and keyframes
    // (ProjectDocumentClipboard.cpp). ----
    // [clipboard operations]
    // All work on the active composition's top-level layers. Copies change
    // only the clipboard. A copy that cannot be written leaves the clipboard
    // as it was, silently; a cut then throws ClipboardError (for the user)
    // and deletes nothing.

    // Puts the listed layers (in stacking order, top first, each once), the
    // media assets they use and their earliest start on the clipboard.
    void copyLayers(const std::vector<QUuid>& ids) const;
    // Copies the layers, then deletes them ("Delete Layer", "Delete Layers").
    // False, with nothing done, for an empty list or without an active
    // composition; otherwise true, also when no listed layer exists.
    bool cutLayers(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Pastes the layer payload on the clipboard so that its earliest layer
    // starts at the frame holding `at` ("Paste Layer", "Paste Layers"),
    // adding the media it brings that the project lacks and that lie at an
    // absolute path to an existing file. A nested-composition layer that
    // would make the active composition contain itself is left out. Without
    // a layer payload, pastes the keyframe payload onto `ontoLayers`
    // ("Paste Keyframes"). Returns the new
    // layers' identifiers in payload order; empty after a keyframe paste or
    // when nothing could be pasted.
    std::vector<QUuid> paste(const QMTime& at, const std::vector<QUuid>& ontoLayers, UndoManager& undoManager);
    // Puts the referenced keyframes on the clipboard, grouped by the kind of
    // property they belong to, with their earliest time. Mask keyframes have
    // no clipboard form and are left out.
    void copyKeyframes(const std::vector<KeyframeRef>& refs) const;
    // Copies the keyframes, then deletes exactly those that were copied
    // (named as `removeKeyframes` names it); the others stay. Whether any
    // keyframe was cut.
    bool cutKeyframes(const std::vector<KeyframeRef>& refs, UndoManager& undoManager);
    // Deletes the referenced keyframes, of any property ("Delete Keyframe"
    // for one reference, else "Delete Keyframes").
    void removeKeyframes(const std::vector<KeyframeRef>& refs, UndoManager& undoManager);

    // ---- Pasting text into text layers (ProjectDocumentTextPaste.cpp). ----
    // [text paste operations]
    // Replaces the text of a text layer of the active composition with the
    // clipboard's text (TextPasteboard), as one step "Edit Text": on one
    // line, or with its line breaks kept, and then text bold throughout also
    // switches the layer's font to its bold face when it has one. Returns
    // whether the text was handed to the document; false, and nothing
    // changes, for a missing or non-text layer or a clipboard without text.
    // Throws ClipboardError (for the user), changing nothing, when the
    // clipboard's text is too long or its HTML too large or deeply nested.
    bool pasteText(const QUuid& into, bool keepingLayout, UndoManager& undoManager);

    // ---- The media library: assets, media folders and the file browser's
    // folders (ProjectDocumentMediaLibrary.cpp). ----
    // [media library operations]
    // Each changes the project in at most one undo step. What they do to
    // files and to the process-wide services (file access, the cache of
    // opened media, previews, the Trash) happens outside that step and is
    // never undone: undoing a relink points the asset at its old file again
    // while the caches stay as the relink left them.

    // Adds the assets in list order ("Import Media" for one, "Import Media
    // Files" for more); an asset whose identifier is already in the project
    // replaces it in its place. Nothing for an empty list.
    void addAssets(const std::vector<MediaAsset>& assets, UndoManager& undoManager);
    // The same with every asset put in `toFolder` (none: the library root),
    // whatever folder it carried; the folder is not looked up.
    void addAssets(std::vector<MediaAsset> assets, const std::optional<QUuid>& toFolder, UndoManager& undoManager);
    // Removes the assets and, in every composition, the layers that show
    // them, also layers whose asset is already gone ("Remove Media"). The
    // removal is direct: children keep their parent identifier, and sequence
    // placement and crossfades are left as they are.
    void removeAssets(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Adds a folder ("New Folder") with the trimmed name, or the next free
    // "Untitled Folder" when that is blank, under `parentFolderID` (not
    // looked up). Returns its identifier.
    QUuid createMediaFolder(const std::optional<QString>& name, const std::optional<QUuid>& parentFolderID,
                            UndoManager& undoManager);
    // "Rename Folder" with the trimmed name; a blank one is refused. Names
    // need not be unique.
    void renameMediaFolder(const QUuid& id, const QString& name, UndoManager& undoManager);
    // "Delete Folder": what it holds moves up to its parent.
    void deleteMediaFolder(const QUuid& id, UndoManager& undoManager);
    // Puts the assets in the folder ("Move to Folder"), or at the library
    // root when it is none ("Move to Library Root").
    void moveAssets(const std::vector<QUuid>& ids, const std::optional<QUuid>& toFolder, UndoManager& undoManager);
    // Points the asset at the file `url` from now on ("Relink Media"), with
    // a new bookmark (none when it cannot be made). Kind and media facts are
    // kept as measured at import. The file becomes the asset's reachable
    // location, the cache of opened media forgets the old and the new path,
    // and the previews are made again; all of this also for an identifier of
    // no asset.
    void relinkAsset(const QUuid& id, const QUrl& url, UndoManager& undoManager);
    // Takes the file and every measured fact of `replacement` (an asset just
    // imported from the new file) onto the asset, which keeps its identity,
    // name, date and folder ("Replace Media"). Layers using it are left as
    // they were. Caches and previews follow as for a relink; nothing at all
    // happens for an identifier of no asset.
    void replaceAsset(const QUuid& id, const MediaAsset& replacement, UndoManager& undoManager);
    // "Rename Media" with the trimmed name; a blank one is refused. The file
    // keeps its name.
    void renameAsset(const QUuid& id, const QString& name, UndoManager& undoManager);
    // Moves the assets' files to the Trash, then removes the assets and their
    // layers as removeAssets does, failed files included. Only a regular file
    // is moved (a symbolic link as the link itself); a file that is gone, or
    // a path still relative to a package, is passed over. Returns one line
    // per file that could not be moved ("<file name>: <reason>"), in asset
    // order.
    QStringList deleteAssetsFromDisk(const std::vector<QUuid>& ids, UndoManager& undoManager);
    // Lists a disk folder in the file browser ("Add Folder") under its path
    // with "." and ".." resolved; nothing when that path is listed already.
    void addBrowseFolder(const QUrl& url, UndoManager& undoManager);
    // "Remove Folder": every browse folder with the identifier; the disk is
    // not touched.
    void removeBrowseFolder(const QUuid& id, UndoManager& undoManager);

    // A service that keeps pictures made from an asset's file (a thumbnail,
    // a waveform, clip frames). The document sits below the services, so the
    // window hands them in.
    struct MediaPreviewService {
        // Drops the asset's preview and its in-flight mark; may be empty.
        std::function<void(const QUuid&)> remove;
        // Asks for a new preview; the service decides whether the asset has one.
        std::function<void(const MediaAsset&)> request;
    };
    // The services whose previews a relink, replace or deletion makes stale,
    // in the order they are told (none by default). An undo or redo that
    // points an asset at another file tells them as the relink did.
    void setMediaPreviewServices(std::vector<MediaPreviewService> services);

    // The platform queries, replaceable for tests and tools. By default the
    // mouse is asked of the GUI application (none pressed without one) and
    // no folder can be chosen without a GUI.
    void setMouseButtonsQuery(MouseButtonsQuery query);
    void setFolderPrompt(FolderPrompt prompt);

Q_SIGNALS:
    void projectChanged();
    void revisionChanged(qint64 revision);
    void isInteractingChanged(bool isInteracting);
    void uncommittedChangesChanged(bool hasUncommittedChanges);

private:
    // The shared bodies of the one-step and live forms of the continuous
    // edits, landing as `step` says.
    void trimLayerStart(const QUuid& id, const QMTime& start, const EditStep& step);
    void trimLayerEnd(const QUuid& id, const QMTime& end, const EditStep& step);
    void setLayerFadeIn(const QUuid& id, const QMTime& length, const EditStep& step);
    void setLayerFadeOut(const QUuid& id, const QMTime& length, const EditStep& step);
    void moveLayerToTrack(const QUuid& id, const QUuid& trackID, const EditStep& step);
    void setTextContent(const TextContent& text, const QUuid& layerID, const EditStep& step);
    void setShapeContent(const ShapeContent& shape, const QUuid& layerID, const EditStep& step);
    void setSolidContent(const SolidContent& solid, const QUuid& layerID, const EditStep& step);
    void setPropertyValue(const PropertyValue& value, const PropertyAddress& at, const QMTime& time,
                          bool animationEnabled, const EditStep& step);
    void moveKeyframe(const PropertyAddress& at, const QUuid& id, const QMTime& to, const EditStep& step);
    void moveKeyframes(const QHash<KeyframeRef, QMTime>& targets, const EditStep& step);
    void setKeyframeHandles(const PropertyAddress& at, const QUuid& id, const BezierHandles& handles,
                            const EditStep& step);
    void setSpatialHandles(const PropertyAddress& at, const QUuid& id, const SpatialHandles& handles,
                           const EditStep& step);
    void setKeyframeValue(const PropertyValue& value, const PropertyAddress& at, const QUuid& id,
                          const EditStep& step);
    void setKeyframeComponent(double value, GraphComponent component, const PropertyAddress& at, const QUuid& id,
                              const EditStep& step);
    void setMaskPath(const MaskPath& path, const QUuid& maskID, const QUuid& layerID, const QMTime& time,
                     bool animationEnabled, const EditStep& step);

    template <class F>
    void applyRestoringOnThrow(QMProject& before, F&& body)
    {
        // A body that fails half-way must not leave a half-made change
        // behind without an undo step.
        try {
            std::forward<F>(body)(m_project);
        } catch (...) {
            m_project = std::move(before);
            throw;
        }
    }
    void finishPerform(QMProject before, const QString& actionName, UndoManager& undoManager);
    void finishUntracked(const QMProject& before);
    void finishLive(const QMProject& before);
    void setUncommittedChanges(bool uncommitted);
    // Drops the asset's previews and, given an asset, asks for new ones; on
    // the document's thread, after the work it is doing now.
    void invalidatePreviewCaches(const QUuid& id, const std::optional<MediaAsset>& refresh);
    // After the project went from `before` to what it is now by another way
    // than the media operations (an undo, a redo): every asset that names
    // another file now has its opened media forgotten and its previews made
    // again, as a relink does.
    void followAssetFiles(const QMProject& before);
    void registerUndo(QMProject restoring, const QString& actionName, UndoManager& undoManager, bool apart = false);
    // Ends the open session; true when a gesture made inside it is still
    // open, now as the only interaction, from a snapshot taken here.
    bool closeSession();
    // Before another owner's level closes: ends a session nested inside it.
    void endSessionInside();
    // Drops the session whose interaction level has just closed, and hands
    // back whom to tell.
    std::function<void()> takeClosedSession();
    void runUndoStep(const QMProject& state, const QString& actionName, UndoManager& undoManager);
    void raiseRevision();
    void setInteracting(bool interacting);
    void openInteraction(bool drivenByMouse);
    // Closes one interaction level; `apart`: the outermost's step stands
    // apart from a group of steps being built.
    void closeInteraction(const QString& actionName, UndoManager& undoManager, bool apart);
    // The step of an interaction that made the project from `snapshot`;
    // none when it is unchanged.
    void registerInteractionStep(QMProject snapshot, const QString& actionName, UndoManager& undoManager, bool apart);
    bool anyMouseButtonPressed() const;

    QMProject m_project;
    qint64 m_revision = 0;
    // Open change batches, and whether a change waits for their end.
    int m_batchDepth = 0;
    bool m_batchedChange = false;
    bool m_isInteracting = false;
    bool m_hasUncommittedChanges = false;
    std::optional<QMProject> m_interactionSnapshot;
    qint64 m_interactionDepth = 0;
    bool m_interactionBeganWithMouse = false;
    struct Session {
        QString actionName;
        QPointer<UndoManager> undoManager;
        std::function<void()> ended;
        // The interaction depth its own level opened at.
        qint64 depth = 0;
    };
    std::optional<Session> m_session;
    bool m_interactionIsProgrammatic = false;
    MouseButtonsQuery m_mouseButtonsQuery;
    FolderPrompt m_folderPrompt;
    std::vector<MediaPreviewService> m_previewServices;
};
