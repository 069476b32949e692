/*
 * Carries out the commands of one workspace window. A static table pairs each identifier with its
 * title, shortcuts, menu place, handler and optional enabled rule; a lookup by identifier runs the
 * handler once its rule holds. Handlers reach the document, selection, playback and undo history
 * through the window's context, and layer edits hand the undo manager to the document. Cut, copy,
 * paste, select all, undo and redo are first offered to a focused text widget and touch keyframes,
 * layers or the project history when it does not take them. Clipboard errors during cut and paste
 * are shown through the editor.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "document/TextPasteboard.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/actions/SplitAtPlayhead.h"
#include "ui/controls/TextEntryFocus.h"
#include "ui/state/EditorState.h"
#include "ui/state/LibraryViewState.h"
#include "workspace/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// The text widget that takes the standard edit actions for `widget`: the
// widget itself, the field a graphics view hands its keys to, or the line
// edit inside a spin box or editable combo box.
QWidget* textEditingTarget(QWidget* focus)
{
    QWidget* widget = TextEntryFocus::resolve(focus);
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    // The inner line edit is a direct child of the spin or combo box, so deeper descendants are
    // not searched. A combo box that is not editable has no line edit and yields null.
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
    // Null and widgets of other kinds count as read-only, so an action that changes text is
    // refused for them.
    return true;
}

} // namespace

// The window is also the QObject parent, so this object is deleted along with it at the latest and
// m_window is used without a null check.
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
    // A snapshot is taken so that an edit changing the selection cannot disturb the ids it was
    // given. QSet has no defined order, so callers must not read stacking or selection order into
    // the vector.
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    return std::vector<QUuid>(selected.begin(), selected.end());
}

// ---- The table. ----

const WindowCommands::Table& WindowCommands::table()
{
    using namespace Chord;
    using C = WindowCommands;
    // Built once, on the first call, and shared by all windows: the handlers capture nothing and
    // receive the window's commands as an argument. Pointers from row() lead into it, so its rows
    // must stay in place. A row without an enabled rule can run whenever there is a window. The
    // zoom factors are reciprocal pairs, 1.25 × 0.8 = 1 and 1.4 × 0.7142857142857143 ≈ 1, so the
    // factors of one step in and one step out cancel; change them together.
    static const Table rows = {
        // File.
        {"newComposition",
         QT_TRANSLATE_NOOP("MenuCommands", "New Composition..."),
         {LibraryViewState::newCompositionKeys()},
         {Menu::file, 2, 1},
         [](C& c) { c.m_window->showNewComposition(); }},
        {"showCameraRecord",
         QT_TRANSLATE_NOOP("MenuCommands", "Camera…"),
         {},
         {Menu::record, 1, 1},
         [](C& c) { c.showCameraRecord(); }},
        {"showScreenRecord",
         QT_TRANSLATE_NOOP("MenuCommands", "Screen…"),
         {},
         {Menu::record, 1, 2},
         [](C& c) { c.showScreenRecord(); }},
        // The snapshot runs after the command has returned and reports its
        // own outcome.
        {"captureScreenSnapshot",
         QT_TRANSLATE_NOOP("MenuCommands", "Screen Snapshot"),
         {},
         {Menu::record, 1, 3},
         [](C& c) { c.m_window->captureScreenSnapshot(); }},
        {"showExport",
         QT_TRANSLATE_NOOP("MenuCommands", "Export..."),
         {keys(ctrl, Qt::Key_E)},
         {Menu::file, 4, 1},
         [](C& c) { c.m_window->showExport(); },
         [](const C& c) { return c.m_window->canShowExport(); }},
        {"packageProject",
         QT_TRANSLATE_NOOP("MenuCommands", "Package Project…"),
         {},
         {Menu::file, 4, 2},
         [](C& c) { c.packageProject(); }},
        // Control-Shift-/ is "Quillmoor Help" (Control-?) on common layouts.
        {"showAIAssistant",
         QT_TRANSLATE_NOOP("MenuCommands", "AI Assistant…"),
         {keys(ctrlShift, Qt::Key_A)},
         {Menu::file, 5, 1},
         [](C& c) { c.m_window->showAssistant(); },
         [](const C& c) { return c.m_window->canShowAssistant(); }},

        // Edit.
        {"cut",
         QT_TRANSLATE_NOOP("MenuCommands", "Cut"),
         {keys(ctrl, Qt::Key_X)},
         {Menu::edit, 2, 1},
         [](C& c) { c.cut(); }},
        {"copy",
         QT_TRANSLATE_NOOP("MenuCommands", "Copy"),
         {keys(ctrl, Qt::Key_C)},
         {Menu::edit, 2, 2},
         [](C& c) { c.copy(); }},
        {"paste",
         QT_TRANSLATE_NOOP("MenuCommands", "Paste"),
         {keys(ctrl, Qt::Key_V)},
         {Menu::edit, 2, 3},
         [](C& c) { c.paste(); }},
        {"pasteTextPlain",
         QT_TRANSLATE_NOOP("MenuCommands", "Paste as Plain Text"),
         {keys(ctrlShift, Qt::Key_V)},
         {Menu::edit, 2, 4},
         [](C& c) { c.pasteIntoTextLayer(false); }},
        {"pasteTextKeepingLayout",
         QT_TRANSLATE_NOOP("MenuCommands", "Paste Keeping Line Breaks"),
         {keys(ctrlAlt, Qt::Key_V)},
         {Menu::edit, 2, 5},
         [](C& c) { c.pasteIntoTextLayer(true); }},
        {"duplicateSelection",
         QT_TRANSLATE_NOOP("MenuCommands", "Duplicate"),
         {keys(ctrl, Qt::Key_D)},
         {Menu::edit, 3, 1},
         [](C& c) { c.duplicateSelection(); }},
        // Keyboards label the backspace key Delete, and the forward delete key too.
        {"deleteSelection",
         QT_TRANSLATE_NOOP("MenuCommands", "Delete"),
         {bare(Qt::Key_Backspace), bare(Qt::Key_Delete)},
         {Menu::edit, 3, 2},
         [](C& c) { c.deleteSelection(); }},
        {"selectAllLayers",
         QT_TRANSLATE_NOOP("MenuCommands", "Select All Layers"),
         {keys(ctrl, Qt::Key_A)},
         {Menu::edit, 3, 3},
         [](C& c) { c.selectAllLayers(); }},

        // View. A shifted chord is registered in both forms the keyboard may
        // report it: with Shift on the unshifted key, and as the shifted symbol.
        {"toggleMediaBrowser",
         QT_TRANSLATE_NOOP("MenuCommands", "Toggle Media Browser"),
         {keys(ctrlAlt, Qt::Key_1)},
         {Menu::view, 1, 1},
         [](C& c) { c.toggleMediaBrowser(); }},
        {"toggleBehaviors",
         QT_TRANSLATE_NOOP("MenuCommands", "Toggle Behaviours"),
         {keys(ctrlAlt, Qt::Key_3)},
         {Menu::view, 1, 2},
         [](C& c) { c.toggleBehaviors(); }},
        {"toggleInspector",
         QT_TRANSLATE_NOOP("MenuCommands", "Toggle Inspector"),
         {keys(ctrlAlt, Qt::Key_2)},
         {Menu::view, 1, 3},
         [](C& c) {
             c.editor().inspectorView().setInspectorVisible(!c.editor().inspectorView().isInspectorVisible());
         }},
        {"toggleAnimationMode",
         QT_TRANSLATE_NOOP("MenuCommands", "Toggle Animation Mode"),
         {keys(ctrlShift, Qt::Key_K)},
         {Menu::view, 1, 4},
         [](C& c) { c.editor().setAnimationModeEnabled(!c.editor().isAnimationModeEnabled()); }},
        {"zoomStageIn",
         QT_TRANSLATE_NOOP("MenuCommands", "Zoom In"),
         {keys(ctrlShift, Qt::Key_Equal), keys(ctrl, Qt::Key_Plus)},
         {Menu::view, 2, 1},
         [](C& c) { c.editor().stageView().zoomViewer(1.25); }},
        {"zoomStageOut",
         QT_TRANSLATE_NOOP("MenuCommands", "Zoom Out"),
         {keys(ctrlShift, Qt::Key_Minus), keys(ctrl, Qt::Key_Underscore)},
         {Menu::view, 2, 2},
         [](C& c) { c.editor().stageView().zoomViewer(0.8); }},
        {"zoomStageToFit",
         QT_TRANSLATE_NOOP("MenuCommands", "Zoom to Fit"),
         {keys(ctrl, Qt::Key_0)},
         {Menu::view, 2, 3},
         [](C& c) { c.editor().stageView().setViewerZoomAutomatic(true); }},
        {"zoomStageActualSize",
         QT_TRANSLATE_NOOP("MenuCommands", "Actual Size"),
         {keys(ctrl, Qt::Key_1)},
         {Menu::view, 2, 4},
         [](C& c) { c.editor().stageView().setViewerZoom(1.0); }},
        {"zoomTimelineIn",
         QT_TRANSLATE_NOOP("MenuCommands", "Zoom Timeline In"),
         {TimelineViewState::zoomInKeys()},
         {Menu::view, 3, 1},
         [](C& c) { c.editor().timelineView().zoomTimeline(1.4); }},
        {"zoomTimelineOut",
         QT_TRANSLATE_NOOP("MenuCommands", "Zoom Timeline Out"),
         {TimelineViewState::zoomOutKeys()},
         {Menu::view, 3, 2},
         [](C& c) { c.editor().timelineView().zoomTimeline(0.7142857142857143); }},
        {"toggleGrid",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Grid"),
         {keys(ctrl, Qt::Key_Apostrophe)},
         {Menu::guides, 1, 1},
         [](C& c) { c.editor().stageView().setShowsGrid(!c.editor().stageView().showsGrid()); }},
        {"toggleSafeAreas",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Safe Areas"),
         {keys(ctrlShift, Qt::Key_Apostrophe), keys(ctrl, Qt::Key_QuoteDbl)},
         {Menu::guides, 1, 2},
         [](C& c) { c.editor().stageView().setShowsSafeAreas(!c.editor().stageView().showsSafeAreas()); }},
        {"toggleCentreGuides",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Centre Guides"),
         {keys(ctrl, Qt::Key_Semicolon)},
         {Menu::guides, 1, 3},
         [](C& c) { c.editor().stageView().setShowsGuides(!c.editor().stageView().showsGuides()); }},
        {"toggleTransformHandles",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Transform Handles"),
         {keys(ctrlShift, Qt::Key_H)},
         {Menu::guides, 2, 1},
         [](C& c) {
             c.editor().stageView().setShowsTransformHandles(!c.editor().stageView().showsTransformHandles());
         }},
        {"toggleMotionPaths",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Motion Paths"),
         {keys(ctrlShift, Qt::Key_P)},
         {Menu::guides, 2, 2},
         [](C& c) { c.editor().stageView().setShowsMotionPaths(!c.editor().stageView().showsMotionPaths()); }},
        {"toggleMaskPaths",
         QT_TRANSLATE_NOOP("MenuCommands", "Show Mask Paths"),
         {keys(ctrlShift, Qt::Key_M)},
         {Menu::guides, 2, 3},
         [](C& c) { c.editor().stageView().setShowsMasks(!c.editor().stageView().showsMasks()); }},
        // Control-Shift-S is Save As.
        {"toggleSnapping",
         QT_TRANSLATE_NOOP("MenuCommands", "Snap in Timeline"),
         {keys(ctrlAlt, Qt::Key_S)},
         {Menu::view, 4, 2},
         [](C& c) { c.editor().timelineView().setSnappingEnabled(!c.editor().timelineView().isSnappingEnabled()); }},
        // No item: the menu's "Smart Guides" toggle writes the setting itself.
        {"toggleSmartGuides", nullptr, {}, {}, [](C& c) { c.toggleSmartGuides(); }},

        // Layer. Control-Alt-T opens a terminal on most desktops.
        {"importFootage",
         QT_TRANSLATE_NOOP("MenuCommands", "Import Footage…"),
         {},
         {Menu::layer, 1, 1},
         [](C& c) { c.importFootage(); },
         [](const C& c) { return bool(c.m_window->hooks().chooseMediaFiles); }},
        {"addTextLayer",
         QT_TRANSLATE_NOOP("MenuCommands", "New Text Layer"),
         {keys(ctrlShift, Qt::Key_T)},
         {Menu::layer, 2, 1},
         [](C& c) { c.addTextLayer(); }},
        {"addSolidLayer",
         QT_TRANSLATE_NOOP("MenuCommands", "New Solid Layer"),
         {keys(ctrlAlt, Qt::Key_Y)},
         {Menu::layer, 2, 2},
         [](C& c) { c.addSolidLayer(); }},
        {"addAdjustmentLayer",
         QT_TRANSLATE_NOOP("MenuCommands", "New Adjustment Layer"),
         {keys(ctrlAltShift, Qt::Key_Y)},
         {Menu::layer, 2, 3},
         [](C& c) { c.addAdjustmentLayer(); }},
        {"splitAtPlayhead",
         QT_TRANSLATE_NOOP("MenuCommands", "Split at Playhead"),
         {keys(ctrlShift, Qt::Key_D)},
         {Menu::layer, 3, 1},
         [](C& c) { c.splitAtPlayhead(); }},
        {"cropSelection",
         QT_TRANSLATE_NOOP("MenuCommands", "Crop on Stage"),
         {keys(ctrlShift, Qt::Key_C)},
         {Menu::layer, 3, 2},
         [](C& c) { c.cropSelection(); }},
        {"resetTransform",
         QT_TRANSLATE_NOOP("MenuCommands", "Reset Transform"),
         {keys(ctrlShift, Qt::Key_R)},
         {Menu::layer, 3, 3},
         [](C& c) { c.resetTransform(); }},
        {"addMaskRectangle",
         QT_TRANSLATE_NOOP("MenuCommands", "Rectangle"),
         {keys(ctrlAlt, Qt::Key_R)},
         {Menu::addMask, 1, 1},
         [](C& c) { c.addMask(MaskShapePreset::rectangle); }},
        {"addMaskEllipse",
         QT_TRANSLATE_NOOP("MenuCommands", "Ellipse"),
         {keys(ctrlAlt, Qt::Key_E)},
         {Menu::addMask, 1, 2},
         [](C& c) { c.addMask(MaskShapePreset::ellipse); }},
        {"previousKeyframe",
         QT_TRANSLATE_NOOP("MenuCommands", "Previous Keyframe"),
         {keys(ctrl, Qt::Key_J)},
         {Menu::layer, 4, 1},
         [](C& c) { c.seekKeyframe(true); }},
        {"nextKeyframe",
         QT_TRANSLATE_NOOP("MenuCommands", "Next Keyframe"),
         {keys(ctrl, Qt::Key_K)},
         {Menu::layer, 4, 2},
         [](C& c) { c.seekKeyframe(false); }},

        // Playback.
        {"togglePlayback",
         QT_TRANSLATE_NOOP("MenuCommands", "Play / Pause"),
         {bare(Qt::Key_Space)},
         {Menu::playback, 1, 1},
         [](C& c) { c.playback().togglePlayback(); }},
        {"present",
         QT_TRANSLATE_NOOP("MenuCommands", "Present Full Screen"),
         {keys(ctrlShift, Qt::Key_Return), keys(ctrlShift, Qt::Key_Enter)},
         {Menu::playback, 1, 2},
         [](C& c) { c.m_window->present(); },
         [](const C& c) { return c.m_window->canPresent(); }},
        {"stepBackward",
         QT_TRANSLATE_NOOP("MenuCommands", "Previous Frame"),
         {bare(Qt::Key_Left)},
         {Menu::playback, 2, 1},
         [](C& c) { c.playback().stepFrames(-1); }},
        {"stepForward",
         QT_TRANSLATE_NOOP("MenuCommands", "Next Frame"),
         {bare(Qt::Key_Right)},
         {Menu::playback, 2, 2},
         [](C& c) { c.playback().stepFrames(1); }},
        {"goToStart",
         QT_TRANSLATE_NOOP("MenuCommands", "Go to Start"),
         {bare(Qt::Key_Home)},
         {Menu::playback, 2, 3},
         [](C& c) { c.playback().goToStart(); }},
        {"goToEnd",
         QT_TRANSLATE_NOOP("MenuCommands", "Go to End"),
         {bare(Qt::Key_End)},
         {Menu::playback, 2, 4},
         [](C& c) { c.playback().goToEnd(); }},
        {"setWorkAreaStart",
         QT_TRANSLATE_NOOP("MenuCommands", "Set Work Area Start"),
         {bare(Qt::Key_B)},
         {Menu::playback, 3, 1},
         [](C& c) { c.setWorkAreaStart(); }},
        {"setWorkAreaEnd",
         QT_TRANSLATE_NOOP("MenuCommands", "Set Work Area End"),
         {bare(Qt::Key_N)},
         {Menu::playback, 3, 2},
         [](C& c) { c.setWorkAreaEnd(); }},
        {"clearWorkArea",
         QT_TRANSLATE_NOOP("MenuCommands", "Clear Work Area"),
         {keys(ctrlAlt, Qt::Key_B)},
         {Menu::playback, 3, 3},
         [](C& c) { c.clearWorkArea(); }},
    };
    return rows;
}

const WindowCommands::Row* WindowCommands::row(QAnyStringView id)
{
    for (const Row& row : table()) {
        // The first row whose id matches wins, so identifiers must be unique. The comparison is
        // case-sensitive. "undo" has no row in this table and gives null.
        if (QAnyStringView::equal(id, QLatin1String(row.id)))
            return &row;
    }
    return nullptr;
}

bool WindowCommands::isAvailable(QAnyStringView id) const
{
    const Row* command = row(id);
    // An unknown identifier is unavailable, and a row without a rule is available: "cut" answers
    // true even with nothing selected, while "showExport" asks canShowExport().
    return command && (!command->enabled || command->enabled(*this));
}

bool WindowCommands::run(QAnyStringView id)
{
    if (!isAvailable(id))
        return false;
    row(id)->handler(*this);
    // True says that the handler was called, not that it changed anything: running
    // "duplicateSelection" with no layer selected still returns true.
    return true;
}

// ---- Layer edits. ----

void WindowCommands::splitAtPlayhead()
{
    // The timeline's toolbar splits through the same routine.
    LayerSplitting::splitAtPlayhead(context());
}

void WindowCommands::duplicateSelection()
{
    const std::vector<QUuid> ids = selectedLayers();
    // With no layer selected the document is not called, so no empty step can reach the undo
    // history.
    if (!ids.empty())
        document().duplicateLayers(ids, undoManager());
}

void WindowCommands::deleteSelection()
{
    const std::vector<QUuid> ids = selectedLayers();
    if (!ids.empty())
        document().deleteLayers(ids, undoManager());
    // Cleared even when nothing was deleted; without this the selection could go on naming layers
    // that no longer exist.
    editor().clearLayerSelection();
}

void WindowCommands::selectAllLayers()
{
    // Text reached through the focused widget, such as the stage's text editor, takes the command
    // first. A line edit that holds the focus itself is passed over, so choosing the menu item
    // then selects layers.
    if (forwardToTextEditing(QStringLiteral("selectAll:"), true))
        return;
    std::vector<QUuid> ids;
    if (const Composition* composition = context().composition()) {
        for (const Layer& layer : composition->layers)
            ids.push_back(layer.id);
    }
    editor().selection().selectLayers(ids);
}

// ---- The history. ----

void WindowCommands::undo()
{
    // The typing in the stage's text editor first, as the chord does there.
    if (typingCanUndo(false) && forwardToTextEditing(QStringLiteral("undo:"), true))
        return;
    // A step of the project is never undone from underneath open typing:
    // the typing ends first, as a step of its own when it changed anything,
    // and undo takes the history's top step from there.
    document().endSession();
    undoManager().undo();
}

// Mirrors undo(): embedded typing first, then the project history after any open session has
// ended.
void WindowCommands::redo()
{
    if (typingCanUndo(true) && forwardToTextEditing(QStringLiteral("redo:"), true))
        return;
    // Typing that ends as a step clears what there was to redo.
    if (!canRedo())
        return;
    document().endSession();
    undoManager().redo();
}

bool WindowCommands::canUndo() const
{
    // The manager is asked as well because a step may have no name: undoStepName() would then be
    // empty although there is something to undo.
    return !undoStepName().isEmpty() || undoManager().canUndo();
}

bool WindowCommands::canRedo() const
{
    // Typing in an embedded field can be redone on its own. For the history, a named open session
    // rules redo out even if the undo manager has steps, because ending that session would record
    // a step and clear them.
    return typingCanUndo(true) || (document().openSessionStepName().isEmpty() && undoManager().canRedo());
}

QString WindowCommands::undoStepName() const
{
    // The order is the one undo() follows, so the name matches the step that would go: typing in
    // an embedded field, then the open session, then the top of the history.
    if (typingCanUndo(false))
        return tr("Typing");
    if (const QString session = document().openSessionStepName(); !session.isEmpty())
        return session;
    return undoManager().canUndo() ? undoManager().undoActionName() : QString();
}

QString WindowCommands::redoStepName() const
{
    if (typingCanUndo(true))
        return tr("Typing");
    // An empty name covers both having no redo step and having one held back by an open session.
    return canRedo() ? undoManager().redoActionName() : QString();
}

bool WindowCommands::typingCanUndo(bool redoing)
{
    // Embedded fields only, matching the forwarding in undo() and redo(): if this counted other
    // fields, it could say yes to typing that those calls would not forward.
    const QWidget* field = focusedTextTarget(true);
    // Plain and rich text edits keep their history in the QTextDocument, while QLineEdit answers
    // for itself below.
    const QTextDocument* text = nullptr;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        text = plain->document();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        text = rich->document();
    if (text)
        return redoing ? text->isRedoAvailable() : text->isUndoAvailable();
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return redoing ? line->isRedoAvailable() : line->isUndoAvailable();
    return false;
}

bool WindowCommands::editsText() const
{
    return focusedTextTarget(true) != nullptr;
}

// ---- The clipboard. ----

QWidget* WindowCommands::focusedTextTarget(bool embeddedOnly)
{
    QWidget* focus = QApplication::focusWidget();
    // Focus in a window that is not the active one is ignored, so a command cannot edit text
    // there. With no active window at all the two also differ, and the result is null.
    if (!focus || focus->window() != QApplication::activeWindow())
        return nullptr;
    // resolve() returning the same widget means the keys are not passed on to another field, so
    // nothing is embedded.
    if (embeddedOnly && TextEntryFocus::resolve(focus) == focus)
        return nullptr;
    return textEditingTarget(focus);
}

bool WindowCommands::forwardToTextEditing(const QString& action, bool embeddedOnly) const
{
    QWidget* target = focusedTextTarget(embeddedOnly);
    // Read-only text can be copied and selected but not changed.
    const bool changesText = action != QLatin1String("copy:") && action != QLatin1String("selectAll:");
    bool handled = false;
    // Cut, paste, undo and redo are refused on read-only text; the command then counts as
    // unhandled and the caller goes on to its layer or project work.
    if (target && !(changesText && isReadOnlyText(target))) {
        // The last character is dropped to get the slot's name: "selectAll:" loses its colon and
        // becomes "selectAll", which the Qt text widgets offer as a slot.
        const QByteArray method = action.chopped(1).toLatin1();
        // True means that the slot was found and called, not that text changed. Cut in a field
        // with nothing selected therefore ends there and does not fall through to cutting layers.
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
        // Selected keyframes take precedence over selected layers: with both selected, only the
        // keyframes are cut, as long as one of them still resolves.
        if (!editor().selection().selectedKeyframes().isEmpty()) {
            const std::vector<KeyframeRef> refs = selectedKeyframeRefs();
            if (!refs.empty()) {
                // Only keyframes that reached the clipboard are deleted.
                if (document().cutKeyframes(refs, undoManager()))
                    editor().selection().setSelectedKeyframes({});
                // Returns even when cutKeyframes() gives false, so the keyframes then stay
                // selected and the cut does not spread to the layers.
                return;
            }
            // The selected keyframes are gone: the selection is stale, and
            // the cut falls to the selected layers.
            editor().selection().setSelectedKeyframes({});
        }
        const std::vector<QUuid> ids = selectedLayers();
        if (ids.empty())
            return;
        // A ClipboardError thrown here jumps past the clearing of the selection, so the layers
        // stay selected and the user can try again.
        document().cutLayers(ids, undoManager());
        editor().clearLayerSelection();
    } catch (const ClipboardError& error) {
        // Nothing was deleted.
        showClipboardError(error.description());
    }
}

void WindowCommands::copy()
{
    // A read-only field still takes this, because copying leaves its text unchanged.
    if (forwardToTextEditing(QStringLiteral("copy:")))
        return;
    // The same order as in cut(): keyframes first, layers when no selected keyframe can be
    // resolved any more.
    if (!editor().selection().selectedKeyframes().isEmpty()) {
        const std::vector<KeyframeRef> refs = selectedKeyframeRefs();
        if (!refs.empty()) {
            // The status counts what copyableKeyframeRefs() returns, not what was selected: if 5
            // keyframes were resolved and 3 came back, it says 3.
            const std::vector<KeyframeRef> copied = copyableKeyframeRefs(refs);
            document().copyKeyframes(copied);
            editor().showStatus(tr("%1 keyframe(s) copied.").arg(qsizetype(copied.size())));
            return;
        }
        // None of the selected keyframes could be resolved, so the stale selection is dropped and
        // the layers are copied instead.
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
        // The program's own clipboard content wins over plain text. Text goes into a layer here
        // only when there is no such content and textLayerForPasting() names a target; with text
        // but no target, control goes on to the general paste below.
        if (!QMClipboard::hasContent() && TextPasteboard::hasText()) {
            if (const std::optional<QUuid> target = textLayerForPasting()) {
                document().pasteText(*target, true, undoManager());
                return;
            }
        }
        const std::vector<QUuid> ids = document().paste(playback().currentTime(), selectedLayers(), undoManager());
        // The pasted layers become the selection. An empty result leaves the old selection in
        // place instead of clearing it.
        if (!ids.empty())
            editor().selection().selectLayers(ids);
    } catch (const ClipboardError& error) {
        showClipboardError(error.description());
    }
}

// ---- New layers. ----

void WindowCommands::addTextLayer()
{
    // The new layer opens for typing at once. Without an id there is no layer to edit, and editing
    // does not start.
    if (const std::optional<QUuid> id = document().addTextLayer(playback().currentTime(), undoManager()))
        editor().beginEditingText(*id);
}

void WindowCommands::addSolidLayer()
{
    const QMColor color(0.2, 0.2, 0.24, 1);
    // The new layer becomes the selection, so commands that act on selected layers apply to it
    // next. Without an id the previous selection stays.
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
    // Goes through the program's top-level windows, not just this one, so other minimised windows
    // come back as well.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isMinimized())
            window->showNormal();
    }
    // Comes after the loop, so that this window, and not one just restored, asks last to be in
    // front.
    m_window->raise();
    m_window->activateWindow();
}

void WindowCommands::showCameraRecord()
{
    // The window comes up first; otherwise the capture presentation would change in a window the
    // user cannot see.
    restoreMinimisedWindow();
    editor().setCapturePresentation(EditorState::CapturePresentation::camera);
}

void WindowCommands::showScreenRecord()
{
    restoreMinimisedWindow();
    // Camera and screen share this one setting, so choosing one replaces the other.
    editor().setCapturePresentation(EditorState::CapturePresentation::screen);
}

void WindowCommands::toggleMediaBrowser()
{
    LibraryViewState& library = editor().libraryView();
    // Three cases: visible on the media tab, the column hides; visible on the behaviours tab, it
    // stays open and switches to media; hidden, it opens on media.
    if (library.isMediaBrowserVisible() && library.leftLibraryTab() == EditorState::LeftLibraryTab::media) {
        library.setMediaBrowserVisible(false);
        return;
    }
    library.setMediaBrowserVisible(true);
    library.setLeftLibraryTab(EditorState::LeftLibraryTab::media);
}

void WindowCommands::toggleBehaviors()
{
    // The local reference hides the member function of the same name, hence this-> in the call.
    EditorState& editor = this->editor();
    LibraryViewState& library = editor.libraryView();
    // Hides the column only when behaviours is the tab in view; with media showing, the command
    // switches tabs and keeps the column open.
    if (library.isMediaBrowserVisible() && library.leftLibraryTab() == EditorState::LeftLibraryTab::behaviors) {
        library.setMediaBrowserVisible(false);
        return;
    }
    library.setMediaBrowserVisible(true);
    library.setLeftLibraryTab(EditorState::LeftLibraryTab::behaviors);
    // Shown on opening the column or switching tabs; the hiding path has already returned.
    editor.showStatus(tr("Behaviours — drag a preset onto a clip, or select a layer and double-click."));
}
