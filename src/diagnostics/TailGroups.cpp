/*
 * Checks two kinds of window: the help window with its page, and the presentation with its answer
 * to Space and Escape. The help check ends by opening the assistant and waiting for its window to
 * become active, which has to be over before the presentation check takes the focus. Both judge a
 * window ready by the same test of visibility, exposure and focus. A wait that runs out is not a
 * failure, as the log lines record whatever state was reached; a missing context, assistant or
 * playback controller is what ends a check with stop.
 */
#include "diagnostics/TailGroups.h"

#include "assistant/chat/AIChatPresenter.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/WorkspaceContext.h"
#include "workspace/PresentationPresenter.h"
#include "workspace/help/HelpPresenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>

#include <chrono>

namespace StageDiagnostics {

namespace {

// Finds the help window by its exact title and hands it back through `window`. The first match
// decides, and `window` can be set although the result is null, when that widget holds no browser;
// callers test the result before using `window`.
QTextBrowser* helpBrowser(QWidget*& window)
{
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowTitle() != QLatin1String("Quillmoor Help"))
            continue;
        window = candidate;
        // findChild() searches descendants only, so a window that is itself the browser has to be
        // caught here.
        if (auto* browser = qobject_cast<QTextBrowser*>(candidate))
            return browser;
        return candidate->findChild<QTextBrowser*>();
    }
    return nullptr;
}

// The widget's window is on screen and the one input goes to.
bool shownAndActive(const QWidget* widget)
{
    // A widget has no window handle until its native window exists. isVisible() turns true on
    // show(), while isExposed() waits for the platform to put the window on screen.
    const QWindow* handle = widget ? widget->windowHandle() : nullptr;
    return handle && widget->isVisible() && handle->isExposed() && handle == QGuiApplication::focusWindow();
}

bool fillsItsScreen(const QWindow& window)
{
    const QScreen* screen = window.screen();
    // Position and size must both match exactly: on a 1920 × 1080 screen, a frame of 1920 × 1040
    // that leaves room for a task bar does not count.
    return screen && window.frameGeometry() == screen->geometry();
}

} // namespace

QString helpPageText(const QTextDocument& page)
{
    int sections = 0;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        // Only second-level headings count as sections, so a page titled "Guide" with one
        // first-level and three second-level headings gives "Guide | sections=3".
        if (block.blockFormat().headingLevel() == 2)
            ++sections;
    }
    return page.metaInformation(QTextDocument::DocumentTitle) + QLatin1String(" | sections=")
         + QString::number(sections);
}

SelfTestTask<GroupEnd> runHelpCheck(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    HelpPresenter::show();
    co_await waitUntil(
        [] {
            // The window is looked up afresh at each poll, so no pointer is kept across the wait.
            // A page without a title counts as not loaded yet.
            QWidget* window = nullptr;
            const QTextBrowser* browser = helpBrowser(window);
            return browser && shownAndActive(window)
                && !browser->document()->metaInformation(QTextDocument::DocumentTitle).isEmpty();
        },
        3s);
    QWidget* window = nullptr;
    if (QTextBrowser* browser = helpBrowser(window)) {
        const QString page = helpPageText(*browser->document());
        const QSizeF frame = window->frameGeometry().size();
        note([&] {
            return QStringLiteral("help: window=%1 %2 frame=%3")
                .arg(LogText::flag(window->isVisible()), page, LogText::size(frame));
        });
    } else {
        note([] { return QStringLiteral("help: window not found"); });
    }
    if (!run.context || !run.assistant)
        co_return GroupEnd::stop;
    // The self-test edits without a history.
    run.assistant->show(*run.context, UndoManager::discarding());
    // Active before the presentation opens, so that it does not take the
    // input back from the presentation afterwards.
    const QPointer<AIChatPresenter> assistant = run.assistant;
    // The QPointer turns null if the presenter is destroyed meanwhile; the condition then stays
    // false and the wait ends at its limit.
    co_await waitUntil([&assistant] { return assistant && shownAndActive(assistant->window()); }, 2s);
    co_return GroupEnd::goOn;
}

SelfTestTask<GroupEnd> runPresentationCheck(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (!run.context)
        co_return GroupEnd::stop;
    const QPointer<PlaybackController> playback = &run.context->playback();
    // The frames logged later are differences from these counts: 1200 shown before and 1230 after
    // are reported as 30.
    const Player::FrameCounts before = playback->player().frameCounts();
    PresentationPresenter::present(playback);
    co_await waitUntil(
        [&playback] {
            return playback && playback->isPlaying() && PresentationPresenter::isPresenting()
                && shownAndActive(PresentationPresenter::window());
        },
        1s);
    if (!playback)
        co_return GroupEnd::stop;
    // Both keys go to the window that has the focus now. It is held in a QPointer because it may
    // be destroyed before Escape is posted.
    const QPointer<QWindow> key = QGuiApplication::focusWindow();
    note([&] {
        return QStringLiteral("present: presenting=%1 playing=%2 keyWindowIsFullScreen=%3 t=%4")
            .arg(LogText::flag(PresentationPresenter::isPresenting()), LogText::flag(playback->isPlaying()),
                 LogText::flag(key && fillsItsScreen(*key)), LogText::number(playback->currentTime().seconds()));
    });
    if (key)
        postKey(49, key);
    // Space is expected to stop playback; if it does not, the wait ends after half a second and
    // the next line logs playing as still on.
    co_await waitUntil([&playback] { return !playback || !playback->isPlaying(); }, 500ms);
    if (!playback)
        co_return GroupEnd::stop;
    note([&] { return QStringLiteral("present: after Space playing=") + LogText::flag(playback->isPlaying()); });
    note([&] {
        const Player::FrameCounts after = playback->player().frameCounts();
        return QStringLiteral("present: frames shown=%1 dropped=%2")
            .arg(after.shown - before.shown)
            .arg(after.dropped - before.dropped);
    });
    if (key)
        postKey(53, key);
    // Waits for the presentation to be over as well as for playback to be stopped, because Space
    // may already have stopped playback.
    co_await waitUntil(
        [&playback] { return !playback || (!PresentationPresenter::isPresenting() && !playback->isPlaying()); },
        500ms);
    if (!playback)
        co_return GroupEnd::stop;
    note([&] {
        return QStringLiteral("present: after Esc presenting=%1 playing=%2")
            .arg(LogText::flag(PresentationPresenter::isPresenting()), LogText::flag(playback->isPlaying()));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
