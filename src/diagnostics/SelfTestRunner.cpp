#include "diagnostics/SelfTestRunner.h"

#include "assistant/chat/AIChatPresenter.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QGuiApplication>
#include <QWindow>

#include <array>
#include <chrono>

namespace StageDiagnostics {

namespace {

bool runStarted = false;
bool untitledProjectAsked = false;
bool cutShort = false;

constexpr std::array<GroupSlot, 21> slots{{
    {"drags", nullptr},
    {"export", "QM_SELFTEST_EXPORT"},
    {"package", "QM_SELFTEST_PACKAGE"},
    {"images", "QM_SELFTEST_IMAGES"},
    {"ai", "QM_SELFTEST_AI"},
    {"mask", "QM_SELFTEST_MASK"},
    {"presets", "QM_SELFTEST_PRESETS"},
    {"sequence", "QM_SELFTEST_SEQUENCE"},
    {"text", "QM_SELFTEST_TEXT"},
    {"seqfootage", "QM_SELFTEST_SEQFOOTAGE"},
    {"clipframes", "QM_SELFTEST_CLIPFRAMES"},
    {"select", "QM_SELFTEST_SELECT"},
    {"stagetext", "QM_SELFTEST_STAGETEXT"},
    {"typeon", "QM_SELFTEST_TYPEON"},
    {"fade", "QM_SELFTEST_FADE"},
    {"tips", "QM_SELFTEST_TIPS"},
    {"stageui", "QM_SELFTEST_STAGEUI"},
    {"guides", "QM_SELFTEST_GUIDES"},
    {"help", nullptr},
    {"screen", "QM_SELFTEST_SCREEN"},
    {"presentation", nullptr},
}};

SelfTestTask<void> runGroups(SelfTestRun run, GroupBodies groups)
{
    using namespace std::chrono_literals;
    if (QWindow* window = testWindow())
        window->requestActivate();
    // Until the window is shown, active and has placed its stage.
    co_await waitUntil(
        [] {
            const QWindow* window = testWindow();
            return window && window->isExposed() && window == QGuiApplication::focusWindow()
                && !overlayGlobalFrame().isEmpty();
        },
        3s);
    if (QWindow* key = QGuiApplication::focusWindow()) {
        key->raise();
        key->requestActivate();
    }
    if (!run.context)
        co_return;
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> layer =
        run.context->document().addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    if (!layer) {
        note([] { return QStringLiteral("selftest: addShapeLayer failed"); });
        co_return;
    }
    run.layerID = *layer;
    run.context->editor().selection().selectLayer(*layer, false);
    run.context->editor().setAnimationModeEnabled(false);
    run.position = PropertyAddress::transform(*layer, LayerTransform::Channel::position);
    run.scale = PropertyAddress::transform(*layer, LayerTransform::Channel::scale);
    run.rotation = PropertyAddress::transform(*layer, LayerTransform::Channel::rotation);
    // The drags start from the box the stage draws.
    co_await stageDrawn(1500ms, 250ms);

    for (const GroupSlot& slot : slots) {
        if (slot.switchName && qgetenv(slot.switchName) != "1")
            continue;
        const auto body = groups.constFind(QString::fromLatin1(slot.name));
        if (body == groups.constEnd() || !*body)
            continue;
        // A window closed under the run takes its project along.
        if (!run.context)
            co_return;
        if (co_await (*body)(run) == GroupEnd::stop)
            co_return;
    }
    if (!run.context)
        co_return;
    note([&] {
        return QStringLiteral("selftest: done; isInteracting=")
             + LogText::flag(run.context->document().isInteracting());
    });
}

// The project the run edits is its own test bed (never a saved one): once the
// run ends, by its final line or a stop, its edits count as nothing to save,
// so closing the window or ending the program does not ask about them. Edits
// made afterwards mark the project edited as usual.
SelfTestTask<void> runSelfTest(SelfTestRun run, GroupBodies groups)
{
    const QPointer<WorkspaceContext> context = run.context;
    co_await runGroups(std::move(run), std::move(groups));
    if (context)
        context->undoManager().markSaved();
}

} // namespace

bool waitsCutShort()
{
    return cutShort;
}

void setWaitsCutShort(bool value)
{
    cutShort = value;
}

std::span<const GroupSlot> groupOrder()
{
    return slots;
}

void runSelfTestIfRequested(WorkspaceContext& context, SelfTestStart start)
{
    if (!selfTestRequested() || runStarted)
        return;
    if (context.filePath()) {
        // Not in a project the user saved: in a new one of its own.
        if (!untitledProjectAsked && start.openUntitledProject) {
            untitledProjectAsked = true;
            start.openUntitledProject();
        }
        return;
    }
    runStarted = true;
    SelfTestRun run;
    run.context = &context;
    run.assistant = start.assistant;
    startDetached(runSelfTest(std::move(run), std::move(start.groups)));
}

void forgetSelfTestRunForTesting()
{
    runStarted = false;
    untitledProjectAsked = false;
}

} // namespace StageDiagnostics
