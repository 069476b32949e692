#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "document/TextPasteboard.h"
#include "platform/log/StageDiagnostics.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

// The text widget that takes the standard edit actions for `widget`: the
// widget itself, or the line edit inside a spin box or editable combo box.
QWidget* textEditingTarget(QWidget* widget)
{
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget))
        return widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

bool isReadOnlyText(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return true;
}

} // namespace

WindowCommands::WindowCommands(WorkspaceWindow* window) : QObject(window), m_window(window)
{
}

WorkspaceContext& WindowCommands::context() const
{
    return m_window->context();
}

ProjectDocument& WindowCommands::document() const
{
    return context().document();
}

EditorState& WindowCommands::editor() const
{
    return context().editor();
}

PlaybackController& WindowCommands::playback() const
{
    return context().playback();
}

UndoManager& WindowCommands::undoManager() const
{
    return context().undoManager();
}

std::vector<QUuid> WindowCommands::selectedLayers() const
{
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    return std::vector<QUuid>(selected.begin(), selected.end());
}

WorkspaceActions WindowCommands::actions()
{
    const QPointer<WindowCommands> self(this);
    // Each command reaches the window's objects afresh when it runs, and
    // does nothing once the window is gone.
    const auto bind = [self](auto body) -> WorkspaceActions::Command {
        return [self, body] {
            if (self)
                body(*self);
        };
    };
    const WorkspaceWindowHooks& hooks = m_window->hooks();
    using C = WindowCommands;

    WorkspaceActions a;
    a.togglePlayback = bind([](C& c) { c.playback().togglePlayback(); });
    a.stepBackward = bind([](C& c) { c.playback().stepFrames(-1); });
    a.stepForward = bind([](C& c) { c.playback().stepFrames(1); });
    a.goToStart = bind([](C& c) { c.playback().goToStart(); });
    a.goToEnd = bind([](C& c) { c.playback().goToEnd(); });
    if (m_window->canPresent())
        a.present = bind([](C& c) { c.m_window->present(); });
    a.splitAtPlayhead = bind([](C& c) { c.splitAtPlayhead(); });
    a.duplicateSelection = bind([](C& c) { c.duplicateSelection(); });
    a.deleteSelection = bind([](C& c) { c.deleteSelection(); });
    a.selectAllLayers = bind([](C& c) { c.selectAllLayers(); });
    a.cut = bind([](C& c) { c.cut(); });
    a.copy = bind([](C& c) { c.copy(); });
    a.paste = bind([](C& c) { c.paste(); });
    a.pasteTextPlain = bind([](C& c) { c.pasteIntoTextLayer(false); });
    a.pasteTextKeepingLayout = bind([](C& c) { c.pasteIntoTextLayer(true); });
    if (hooks.chooseMediaFiles)
        a.importFootage = bind([](C& c) { c.importFootage(); });
    a.addTextLayer = bind([](C& c) { c.addTextLayer(); });
    a.addSolidLayer = bind([](C& c) { c.addSolidLayer(); });
    a.addAdjustmentLayer = bind([](C& c) { c.addAdjustmentLayer(); });
    a.newComposition = bind([](C& c) { c.m_window->showNewComposition(); });
    if (m_window->canShowExport())
        a.showExport = bind([](C& c) { c.m_window->showExport(); });
    a.packageProject = bind([](C& c) { c.packageProject(); });
    if (hooks.recordSheet) {
        a.showCameraRecord = bind([](C& c) { c.showCameraRecord(); });
        a.showScreenRecord = bind([](C& c) { c.showScreenRecord(); });
    }
    if (hooks.captureScreenSnapshot) {
        // The snapshot runs after the command has returned and reports its
        // own outcome.
        a.captureScreenSnapshot = bind(
            [](C& c) { QTimer::singleShot(0, &c, [&c] { c.m_window->hooks().captureScreenSnapshot(c.context()); }); });
    }
    a.toggleMediaBrowser = bind([](C& c) { c.toggleMediaBrowser(); });
    a.toggleBehaviors = bind([](C& c) { c.toggleBehaviors(); });

    a.toggleInspector = bind([](C& c) {
        c.editor().inspectorView().setInspectorVisible(!c.editor().inspectorView().isInspectorVisible());
    });
    a.toggleAnimationMode =
        bind([](C& c) { c.editor().setAnimationModeEnabled(!c.editor().isAnimationModeEnabled()); });
    a.zoomTimelineIn = bind([](C& c) { c.editor().timelineView().zoomTimeline(1.4); });
    a.zoomTimelineOut = bind([](C& c) { c.editor().timelineView().zoomTimeline(0.7142857142857143); });
    a.zoomStageIn = bind([](C& c) { c.editor().stageView().zoomViewer(1.25); });
    a.zoomStageOut = bind([](C& c) { c.editor().stageView().zoomViewer(0.8); });
    a.zoomStageToFit = bind([](C& c) { c.editor().stageView().setViewerZoomAutomatic(true); });
    a.zoomStageActualSize = bind([](C& c) { c.editor().stageView().setViewerZoom(1.0); });
    a.toggleGrid = bind([](C& c) { c.editor().stageView().setShowsGrid(!c.editor().stageView().showsGrid()); });
    a.toggleSafeAreas =
        bind([](C& c) { c.editor().stageView().setShowsSafeAreas(!c.editor().stageView().showsSafeAreas()); });
    a.toggleCentreGuides =
        bind([](C& c) { c.editor().stageView().setShowsGuides(!c.editor().stageView().showsGuides()); });
    a.toggleSmartGuides = bind([](C& c) { c.toggleSmartGuides(); });
    a.toggleTransformHandles = bind([](C& c) {
        c.editor().stageView().setShowsTransformHandles(!c.editor().stageView().showsTransformHandles());
    });
    a.toggleMotionPaths =
        bind([](C& c) { c.editor().stageView().setShowsMotionPaths(!c.editor().stageView().showsMotionPaths()); });
    a.toggleMaskPaths = bind([](C& c) { c.editor().stageView().setShowsMasks(!c.editor().stageView().showsMasks()); });
    a.toggleSnapping = bind(
        [](C& c) { c.editor().timelineView().setSnappingEnabled(!c.editor().timelineView().isSnappingEnabled()); });
    a.previousKeyframe = bind([](C& c) { c.seekKeyframe(true); });
    a.nextKeyframe = bind([](C& c) { c.seekKeyframe(false); });
    a.addMaskRectangle = bind([](C& c) { c.addMask(MaskShapePreset::rectangle); });
    a.addMaskEllipse = bind([](C& c) { c.addMask(MaskShapePreset::ellipse); });
    a.cropSelection = bind([](C& c) { c.cropSelection(); });
    a.resetTransform = bind([](C& c) { c.resetTransform(); });
    if (m_window->canShowAssistant())
        a.showAIAssistant = bind([](C& c) { c.m_window->showAssistant(); });
    a.setWorkAreaStart = bind([](C& c) { c.setWorkAreaStart(); });
    a.setWorkAreaEnd = bind([](C& c) { c.setWorkAreaEnd(); });
    a.clearWorkArea = bind([](C& c) { c.clearWorkArea(); });
    return a;
}

// ---- Layer edits. ----

void WindowCommands::splitAtPlayhead()
{
    const qint64 split = document().splitLayers(selectedLayers(), playback().currentTime(), undoManager());
    if (split > 0) {
        editor().showStatus(split == 1 ? tr("Split %1 layer.").arg(split) : tr("Split %1 layers.").arg(split));
    } else {
        editor().showStatus(tr("Move the playhead inside a selected layer to split it."));
    }
}

void WindowCommands::duplicateSelection()
{
    const std::vector<QUuid> ids = selectedLayers();
    if (!ids.empty())
        document().duplicateLayers(ids, undoManager());
}

void WindowCommands::deleteSelection()
{
    const std::vector<QUuid> ids = selectedLayers();
    if (!ids.empty())
        document().deleteLayers(ids, undoManager());
    editor().clearLayerSelection();
}

void WindowCommands::selectAllLayers()
{
    std::vector<QUuid> ids;
    if (const Composition* composition = context().composition()) {
        for (const Layer& layer : composition->layers)
            ids.push_back(layer.id);
    }
    editor().selection().selectLayers(ids);
}

// ---- The clipboard. ----

bool WindowCommands::forwardToTextEditing(const QString& action) const
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == QApplication::activeWindow() ? textEditingTarget(focus) : nullptr;
    // Read-only text can be copied but neither cut nor pasted into.
    const bool changesText = action != QLatin1String("copy:");
    bool handled = false;
    if (target && !(changesText && isReadOnlyText(target))) {
        const QByteArray method = action.chopped(1).toLatin1();
        handled = QMetaObject::invokeMethod(target, method.constData());
    }
    StageDiagnostics::note([&] {
        return QStringLiteral("edit %1: handled by a text view = %2")
            .arg(action, handled ? QStringLiteral("true") : QStringLiteral("false"));
    });
    return handled;
}

void WindowCommands::showClipboardError(const QString& description) const
{
    editor().showError(description);
}

void WindowCommands::cut()
{
    if (forwardToTextEditing(QStringLiteral("cut:")))
        return;
    try {
        if (!editor().selection().selectedKeyframes().isEmpty()) {
            const std::vector<KeyframeRef> refs = selectedKeyframeRefs();
            if (!refs.empty()) {
                // Only keyframes that reached the clipboard are deleted.
                if (document().cutKeyframes(refs, undoManager()))
                    editor().selection().setSelectedKeyframes({});
                return;
            }
            // The selected keyframes are gone: the selection is stale, and
            // the cut falls to the selected layers.
            editor().selection().setSelectedKeyframes({});
        }
        const std::vector<QUuid> ids = selectedLayers();
        if (ids.empty())
            return;
        document().cutLayers(ids, undoManager());
        editor().clearLayerSelection();
    } catch (const ClipboardError& error) {
        // Nothing was deleted.
        showClipboardError(error.description());
    }
}

void WindowCommands::copy()
{
    if (forwardToTextEditing(QStringLiteral("copy:")))
        return;
    if (!editor().selection().selectedKeyframes().isEmpty()) {
        const std::vector<KeyframeRef> refs = selectedKeyframeRefs();
        if (!refs.empty()) {
            const std::vector<KeyframeRef> copied = copyableKeyframeRefs(refs);
            document().copyKeyframes(copied);
            editor().showStatus(tr("%1 keyframe(s) copied.").arg(qsizetype(copied.size())));
            return;
        }
        editor().selection().setSelectedKeyframes({});
    }
    const std::vector<QUuid> ids = selectedLayers();
    if (ids.empty())
        return;
    document().copyLayers(ids);
    editor().showStatus(tr("%1 layer(s) copied.").arg(qsizetype(ids.size())));
}

void WindowCommands::paste()
{
    if (forwardToTextEditing(QStringLiteral("paste:")))
        return;
    try {
        if (!QMClipboard::hasContent() && TextPasteboard::hasText()) {
            if (const std::optional<QUuid> target = textLayerForPasting()) {
                document().pasteText(*target, true, undoManager());
                return;
            }
        }
        const std::vector<QUuid> ids = document().paste(playback().currentTime(), selectedLayers(), undoManager());
        if (!ids.empty())
            editor().selection().selectLayers(ids);
    } catch (const ClipboardError& error) {
        showClipboardError(error.description());
    }
}

// ---- New layers. ----

void WindowCommands::addTextLayer()
{
    if (const std::optional<QUuid> id = document().addTextLayer(playback().currentTime(), undoManager()))
        editor().beginEditingText(*id);
}

void WindowCommands::addSolidLayer()
{
    const QMColor color(0.2, 0.2, 0.24, 1);
    if (const std::optional<QUuid> id = document().addSolidLayer(color, playback().currentTime(), undoManager()))
        editor().selection().selectLayer(*id, false);
}

void WindowCommands::addAdjustmentLayer()
{
    if (const std::optional<QUuid> id = document().addAdjustmentLayer(playback().currentTime(), undoManager()))
        editor().selection().selectLayer(*id, false);
}

// ---- Recording and the library column. ----

void WindowCommands::restoreMinimisedWindow() const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isMinimized())
            window->showNormal();
    }
    m_window->raise();
    m_window->activateWindow();
}

void WindowCommands::showCameraRecord()
{
    restoreMinimisedWindow();
    editor().setCapturePresentation(EditorState::CapturePresentation::camera);
}

void WindowCommands::showScreenRecord()
{
    restoreMinimisedWindow();
    editor().setCapturePresentation(EditorState::CapturePresentation::screen);
}

void WindowCommands::toggleMediaBrowser()
{
    LibraryViewState& library = editor().libraryView();
    if (library.isMediaBrowserVisible() && library.leftLibraryTab() == EditorState::LeftLibraryTab::media) {
        library.setMediaBrowserVisible(false);
        return;
    }
    library.setMediaBrowserVisible(true);
    library.setLeftLibraryTab(EditorState::LeftLibraryTab::media);
}

void WindowCommands::toggleBehaviors()
{
    EditorState& editor = this->editor();
    LibraryViewState& library = editor.libraryView();
    if (library.isMediaBrowserVisible() && library.leftLibraryTab() == EditorState::LeftLibraryTab::behaviors) {
        library.setMediaBrowserVisible(false);
        return;
    }
    library.setMediaBrowserVisible(true);
    library.setLeftLibraryTab(EditorState::LeftLibraryTab::behaviors);
    editor.showStatus(tr("Behaviors — drag a preset onto a clip, or select a layer and double-click."));
}
