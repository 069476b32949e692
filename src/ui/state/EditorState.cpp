/*
 * Carries out the operations that touch several parts of a window's state at once, each as a fixed
 * sequence of setter calls on the parts. Selecting an asset or file first empties the competing
 * selections, and entering crop or text mode selects the layer and reports through the status
 * message. Status messages share one single-shot timer, which the constructor connects to their
 * clearing. The constructor also watches the stage's text-editing field, so that ending text mode
 * from anywhere removes the typing hint.
 */
#include "ui/state/EditorState.h"

#include "document/PropertyAddress.h"
#include "model/project/Composition.h"
#include "ui/state/StateField.h"

#include <algorithm>
#include <climits>
#include <cmath>

EditorState::EditorState(QObject* parent)
    : QObject(parent), m_selection(this), m_timelineView(this), m_stageView(this), m_libraryView(this),
      m_inspectorView(this)
{
    // One timeout per start: a repeating timer would clear, and signal, again and again after the
    // message had gone.
    m_messageTask.setSingleShot(true);
    connect(&m_messageTask, &QTimer::timeout, this, [this] { setStatusMessage(std::nullopt); });
    // The typing hint is about typing: it goes when typing ends, however that
    // happens (Esc, a click away, another selection), and leaves any newer
    // message alone.
    connect(&m_stageView, &StageViewState::editingTextLayerIDChanged, this, [this] {
        // The hint is recognised by its text, which is why both places take it from typingHint().
        // Moving from one text layer straight to another leaves an ID set, so the hint stays.
        if (!m_stageView.editingTextLayerID() && m_statusMessage == typingHint()) {
            m_messageTask.stop();
            setStatusMessage(std::nullopt);
        }
    });
}

QString EditorState::typingHint()
{
    return tr("Type on the stage \u2014 Esc or click away to finish.");
}

EditorState::~EditorState() = default;

void EditorState::clearLayerSelection()
{
    // Text editing ends while its layer is still selected, so listeners to this signal can still
    // see the old selection.
    m_stageView.setEditingTextLayerID(std::nullopt);
    m_selection.setSelectedLayerIDs({});
    m_selection.setPrimaryLayerID(std::nullopt);
    m_selection.setSelectedKeyframes({});
}

void EditorState::selectAsset(const QUuid& assetID)
{
    // The layers, then the file, are emptied before the asset is set, so no signal on the way
    // shows two subjects selected.
    clearLayerSelection();
    m_selection.setSelectedFileURL(std::nullopt);
    m_selection.setSelectedAssetIDs({assetID});
    m_stageView.setCroppingLayerID(std::nullopt);
}

void EditorState::selectFile(const QUrl& fileURL)
{
    clearLayerSelection();
    m_selection.setSelectedAssetIDs({});
    m_selection.setSelectedFileURL(fileURL);
}

void EditorState::pruneSelection(const Composition* composition)
{
    if (!composition) {
        clearLayerSelection();
        return;
    }
    // Unlike the branch above, this leaves text editing and the keyframe selection as they are.
    m_selection.keepLayersOf(*composition);
}

void EditorState::showGraphCurves(const PropertyAddress& address)
{
    m_timelineView.setHiddenGraphCurves({});
    m_selection.setSelectedKeyframes({});
    const QUuid layerID = address.layerID();
    // A layer that is already selected keeps the whole selection, including the other layers and
    // the primary one.
    if (!m_selection.selectedLayerIDs().contains(layerID))
        m_selection.selectLayer(layerID, false);
}

void EditorState::beginCropping(const QUuid& layerID)
{
    m_stageView.setCroppingLayerID(layerID);
    m_stageView.setSelectedMaskID(std::nullopt);
    m_stageView.setSelectedMaskVertexIndex(std::nullopt);
    m_selection.selectLayer(layerID, false);
    showStatus(tr("Crop mode \u2014 drag the edges, Esc or double-click to finish."));
}

void EditorState::endCropping()
{
    // Keeps "Crop applied." from replacing another message when there was no crop to end.
    if (!m_stageView.isCropping())
        return;
    m_stageView.setCroppingLayerID(std::nullopt);
    showStatus(tr("Crop applied."));
}

void EditorState::beginEditingText(const QUuid& layerID)
{
    m_stageView.setCroppingLayerID(std::nullopt);
    m_stageView.setSelectedMaskVertexIndex(std::nullopt);
    m_selection.selectLayer(layerID, false);
    m_stageView.setEditingTextLayerID(layerID);
    showStatus(typingHint());
}

void EditorState::setAnimationModeEnabled(bool enabled)
{
    assignField(*this, m_isAnimationModeEnabled, enabled, &EditorState::isAnimationModeEnabledChanged);
}

void EditorState::setCapturePresentation(const std::optional<CapturePresentation>& sheet)
{
    assignField(*this, m_capturePresentation, sheet, &EditorState::capturePresentationChanged);
}

void EditorState::setStatusMessage(const std::optional<QString>& message)
{
    assignField(*this, m_statusMessage, message, &EditorState::statusMessageChanged);
}

void EditorState::setErrorMessage(const std::optional<QString>& message)
{
    assignField(*this, m_errorMessage, message, &EditorState::errorMessageChanged);
}

void EditorState::showStatus(const QString& message, double clearingAfter)
{
    setStatusMessage(message);
    // Restarting the one timer cancels the clear of the message replaced, so
    // a clear never takes away a newer message.
    m_messageTask.stop();
    const double milliseconds = clearingAfter * 1000;
    // Not-a-number is caught first because clamp would pass it through and converting it to int is
    // undefined. The default 4 seconds gives 4000; -1 gives 0, which clears on the next pass of
    // the event loop; huge values stop at INT_MAX.
    const int interval = std::isnan(milliseconds) ? 0 : int(std::clamp(milliseconds, 0.0, double(INT_MAX)));
    m_messageTask.start(interval);
}

void EditorState::showError(const QString& message)
{
    // No timer runs for errors: the message stays until setErrorMessage replaces or empties it.
    setErrorMessage(message);
}
