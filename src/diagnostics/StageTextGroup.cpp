/*
 * Drives one text layer through a whole editing session: it is added, opened with a posted double
 * click, typed into and pasted into, and its string is logged after the typing and after the
 * paste. The steps form one coroutine, and each relies on the state the previous one left, since
 * typed keys reach the text only while its editor has the focus. A conditional wait that runs out
 * does not fail the group; the log line then shows the state reached beside the expected one. The
 * context can disappear during a wait, so it is held in a QPointer and tested again before it is
 * used.
 */
#include "diagnostics/StageTextGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"
#include "workspace/commands/WindowCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace StageDiagnostics {

namespace {

// The layer's text, or none when it is gone or holds no text.
std::optional<QString> layerText(const WorkspaceContext& context, const QUuid& id)
{
    const Composition* composition = context.document().activeComposition();
    const Layer* layer = composition ? composition->layer(id) : nullptr;
    const TextContent* text = layer ? layer->content.textContent() : nullptr;
    // An empty string still counts as text. Only a missing composition, layer or text content
    // gives none, which the waits below take as a reason to stop waiting.
    if (!text)
        return std::nullopt;
    return text->string;
}

} // namespace

QString firstResponderText(const QWindow* window)
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus widget belongs to the whole application, so its top-level window is compared with
    // the given one; focus in another window reads as "nil".
    if (!window || !focus || focus->window()->windowHandle() != window)
        return LogText::optional(std::nullopt);
    return LogText::optional(QString::fromLatin1(focus->metaObject()->className()));
}

// Ends with goOn once the paste has been waited for, whatever the strings turned out to be; a
// failed layer, a missing window or box, or a lost context gives stop.
SelfTestTask<GroupEnd> runStageTextGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> text = document.addTextLayer(QMTime::zero, none);
    if (!text) {
        note([] { return QStringLiteral("stagetext: could not add text"); });
        co_return GroupEnd::stop;
    }
    // With editing ended here, an editing layer seen after the double click was opened by that
    // double click.
    context->editor().stageView().endEditingText();
    context->editor().selection().selectLayer(*text, false);
    // The click is aimed at the last recorded box, so the new layer's box has to be drawn, and the
    // layout at rest, before the centre is read.
    co_await stageDrawn(1500ms, 100ms);

    const QPointer<QWindow> window = testWindow();
    const std::optional<QPointF> centre = lastBoxCenter();
    if (!window || !centre || !context) {
        note([] { return QStringLiteral("stagetext: no window/box"); });
        co_return GroupEnd::stop;
    }
    // The overlay counts y downwards and post() expects it upwards. With the overlay's top-left at
    // (300, 80), a centre of (200, 150) and a window 900 high, the global point (500, 230) becomes
    // (500, 670), and post() flips it back to 230.
    const QPointF at = windowPointOfOverlayPoint(*centre, *window);
    post(MouseKind::leftDown, at, window, 1);
    post(MouseKind::leftUp, at, window, 1);
    // The count of 2 makes post() send the marked press followed by the double-click event.
    post(MouseKind::leftDown, at, window, 2);
    post(MouseKind::leftUp, at, window, 2);
    // Until the layer is being edited and its editor takes the keys.
    co_await postedEventsHandled();
    co_await waitUntil(
        [&] {
            // Keys are posted to the window and go on to its focus widget, so the editing state
            // alone is not enough: the editor must hold the focus too. A lost context also ends
            // the wait, and is told apart afterwards.
            const QWidget* focus = QApplication::focusWidget();
            return !context
                || (context->editor().stageView().editingTextLayerID() == std::optional(*text) && focus
                    && focus->isVisible() && focus->inherits("StageTextEditor"));
        },
        1500ms);
    if (!context)
        co_return GroupEnd::stop;
    note([&] {
        const StageViewState& stage = context->editor().stageView();
        return QStringLiteral("stagetext: after double-click editing=%1 cropping=%2 (expect editing, not cropping)")
            .arg(LogText::optionalOf(stage.editingTextLayerID(), LogText::identifier),
                 LogText::optionalOf(stage.croppingLayerID(), LogText::identifier));
    });

    // Letters only: the key is the letter's own code, the text the letter.
    for (const QChar letter : QStringLiteral("HELLO")) {
        if (!window)
            break;
        // This works for capitals only: 'H' is 0x48, the same as Qt::Key_H, while 'h' is 0x68. The
        // event queue takes ownership of the event.
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, letter.unicode(), Qt::NoModifier, QString(letter)));
        co_await wait(120ms);
    }
    co_await postedEventsHandled();
    co_await waitUntil(
        [&] {
            // Compares the end of the string, so text the layer held before the typing may stay in
            // front. A lost context or text ends the wait early.
            const std::optional<QString> string = context ? layerText(*context, *text) : std::nullopt;
            return !string || string->endsWith(QLatin1String("HELLO"));
        },
        1s);
    if (!context)
        co_return GroupEnd::stop;
    if (const std::optional<QString> string = layerText(*context, *text)) {
        note([&] {
            return QStringLiteral("stagetext: string is now \"%1\" (expect the typed characters)").arg(*string);
        });
    } else {
        note([] { return QStringLiteral("stagetext: layer is no longer text"); });
    }

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QStringLiteral("PASTED FROM OUTSIDE"));
    note([&] { return QStringLiteral("stagetext: first responder is ") + firstResponderText(window); });
    // Paste runs through the window's command, not through a posted shortcut. Without an active
    // workspace window nothing is pasted, and the wait below runs to its limit.
    if (WorkspaceWindow* active = WorkspaceWindow::lastActiveWindow())
        active->commands().paste();
    co_await waitUntil(
        [&] {
            const std::optional<QString> string = context ? layerText(*context, *text) : std::nullopt;
            return !string || string->endsWith(QLatin1String("PASTED FROM OUTSIDE"));
        },
        1500ms);
    if (!context)
        co_return GroupEnd::stop;
    if (const std::optional<QString> string = layerText(*context, *text)) {
        note([&] {
            return QStringLiteral("stagetext: after ⌘V string is \"%1\" (expect the pasted words)").arg(*string);
        });
    }
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
