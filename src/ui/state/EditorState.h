#pragma once

// The state of one document window that is not part of the document: what
// is selected, how the timeline, graph editor and stage are shown, which
// on-stage edit mode is on, which panels and tabs are open and which message
// is on show. Every window starts from the defaults; nothing of it is ever
// saved.
//
// It is made of small parts, one per concern, so that a view listens only to
// what it shows: the selection, the timeline view, the stage view, the
// library view and the inspector view. What belongs to the window as a whole
// (animation mode, the record sheet asked for, the status and error messages)
// and the operations that change more than one part live here.
//
// Every field, here and in the parts, has its own change signal, sent after
// every assignment or in-place change, even of an equal value (StateField.h).
// The order in which an operation assigns its fields, across parts too, is
// the order of its signals.

#include "model/animation/EnumTraits.h"
#include "ui/state/InspectorViewState.h"
#include "ui/state/LibraryViewState.h"
#include "ui/state/SelectionState.h"
#include "ui/state/StageViewState.h"
#include "ui/state/TimelineViewState.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <optional>

struct Composition;
class PropertyAddress;

class EditorState : public QObject {
    Q_OBJECT

public:
    using LeftLibraryTab = LibraryViewState::LeftLibraryTab;
    using InspectorTab = InspectorViewState::InspectorTab;
    // The record sheet the window is asked to present.
    enum class CapturePresentation { camera, screen };

    explicit EditorState(QObject* parent = nullptr);
    ~EditorState() override;

    SelectionState& selection() { return m_selection; }
    const SelectionState& selection() const { return m_selection; }
    TimelineViewState& timelineView() { return m_timelineView; }
    const TimelineViewState& timelineView() const { return m_timelineView; }
    StageViewState& stageView() { return m_stageView; }
    const StageViewState& stageView() const { return m_stageView; }
    LibraryViewState& libraryView() { return m_libraryView; }
    const LibraryViewState& libraryView() const { return m_libraryView; }
    InspectorViewState& inspectorView() { return m_inspectorView; }
    const InspectorViewState& inspectorView() const { return m_inspectorView; }

    // ---- Selection that ends what depends on it. ----
    // Ends text editing, then empties the layer selection, the primary layer
    // and the keyframe selection.
    void clearLayerSelection();
    // Makes the asset the selection and ends crop mode without a message.
    void selectAsset(const QUuid& assetID);
    // Makes the disk file the selection; crop mode stays.
    void selectFile(const QUrl& fileURL);
    // Drops selected layers `composition` no longer has; none clears the
    // layer selection. An unchanged selection sends no signal.
    void pruneSelection(const Composition* composition);

    // ---- Graph editor. ----
    // Shows every curve, clears the keyframe selection and selects the
    // property's layer alone unless it is selected already. It does not open
    // the graph editor itself.
    void showGraphCurves(const PropertyAddress& address);

    // ---- On-stage edit modes. ----
    // Crops the layer, selected alone; clears the mask selection and keeps
    // text editing on.
    void beginCropping(const QUuid& layerID);
    // Nothing when no crop is in progress; else "Crop applied.".
    void endCropping();
    // Ends a crop silently; keeps the selected mask but not its vertex.
    void beginEditingText(const QUuid& layerID);

    // ---- The window: animation mode, record sheets, messages. ----
    bool isAnimationModeEnabled() const { return m_isAnimationModeEnabled; }
    void setAnimationModeEnabled(bool enabled);
    const std::optional<CapturePresentation>& capturePresentation() const { return m_capturePresentation; }
    void setCapturePresentation(const std::optional<CapturePresentation>& sheet);
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const std::optional<QString>& message);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& message);

    static constexpr double defaultStatusSeconds = 4;
    // Shows `message` in the status bar and clears it after `seconds`,
    // unless a later message has replaced it by then.
    void showStatus(const QString& message, double clearingAfter = defaultStatusSeconds);
    // Shows `message` in the window's alert; the status message is untouched.
    void showError(const QString& message);

Q_SIGNALS:
    void isAnimationModeEnabledChanged();
    void capturePresentationChanged();
    void statusMessageChanged();
    void errorMessageChanged();

private:
    // What beginEditingText shows while the user types on the stage.
    static QString typingHint();

    SelectionState m_selection;
    TimelineViewState m_timelineView;
    StageViewState m_stageView;
    LibraryViewState m_libraryView;
    InspectorViewState m_inspectorView;

    bool m_isAnimationModeEnabled = false;
    std::optional<CapturePresentation> m_capturePresentation;
    std::optional<QString> m_statusMessage;
    std::optional<QString> m_errorMessage;
    // The pending clear of the status message; a member, so it ends with the
    // editor state and a closed window's clear never runs.
    QTimer m_messageTask;
};

template <>
struct EnumTraits<EditorState::CapturePresentation> {
    static constexpr EnumCase<EditorState::CapturePresentation> cases[] = {
        {EditorState::CapturePresentation::camera, "camera", "Camera"},
        {EditorState::CapturePresentation::screen, "screen", "Screen"},
    };
};
