/*
 * Drives the queue list and the status banner from a queue whose exports are scripted, so that
 * each job can be moved to a chosen state without encoding anything. A test enqueues jobs, reports
 * progress or an ending through the script, waits until the queue has taken it in, and then reads
 * the child widgets by object name. The wait matters, because the reports arrive through the event
 * loop and the widgets follow the queue. The banner's icons, colours, titles and percentages are
 * also checked on their own, through static functions that need no widget.
 */
#include "workspace/sheets/ExportQueueList.h"
#include "workspace/sheets/ExportStatusBanner.h"

#include "SheetFixtures.h"
#include "support/NamedChild.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/theme/Theme.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace sheetfixtures;
using Kind = ExportJob::State::Kind;

namespace {

// Gives the names in the order of the cards. The full text is read, not the drawn one, so a card
// too narrow for its name does not change the result.
QStringList cardNames(const ExportQueueList& list)
{
    QStringList names;
    for (const ExportQueueCard* card : list.cards())
        names << namedChild<ElidedLabel>(*card, "fileNameLabel")->fullText();
    return names;
}

// Finds a card by its whole file name and gives nullptr when there is none, which the tests also
// use to check that a card has gone. With two jobs of the same name the first card wins.
const ExportQueueCard* card(const ExportQueueList& list, const QString& fileName)
{
    for (const ExportQueueCard* c : list.cards()) {
        if (namedChild<ElidedLabel>(*c, "fileNameLabel")->fullText() == fileName)
            return c;
    }
    return nullptr;
}

} // namespace

// Compares the cards with a table of all five states, then follows one card from rendering to
// completed.
TEST(ExportQueueListTest, ACardPerJobShowsItsState)
{
    ScriptedQueue queued;
    ExportQueueList list(queued.queue);
    list.resize(400, 600);
    // A child of a hidden window never counts as visible in Qt, so the list has to be shown before
    // isVisible() can tell anything about its labels and bars.
    list.show();
    // No jobs: the header alone.
    EXPECT_TRUE(list.cards().empty());
    EXPECT_TRUE(namedChild<sheetwidgets::LinkButton>(list, "clearFinishedButton")->isVisible());

    queued.fillWithEveryState(0.5);
    // The cards stand in one fixed order: the three ended jobs, then the one being exported, then
    // the waiting one.
    EXPECT_EQ(cardNames(list),
              QStringList({QStringLiteral("done.mp4"), QStringLiteral("broken.mp4"), QStringLiteral("stopped.mp4"),
                           QStringLiteral("running.mp4"), QStringLiteral("next.mp4")}));
    // One row per state. The message column holds just the runner's part of the text; the sentence
    // in front of it is added in the comparison below.
    const struct {
        const char* file;
        const char* state;
        QColor colour;
        bool progress;
        const char* message; // none: no message line
    } cases[] = {
        {"done.mp4", "Completed", QMTheme::Palette::success(), false, nullptr},
        {"broken.mp4", "Failed", QMTheme::Palette::danger(), false, "The disk is full."},
        {"stopped.mp4", "Cancelled", QMTheme::Palette::warning(), false, nullptr},
        {"running.mp4", "Rendering", QMTheme::Palette::textSecondary(), true, nullptr},
        {"next.mp4", "Waiting", QMTheme::Palette::textSecondary(), false, nullptr},
    };
    for (const auto& c : cases) {
        const ExportQueueCard* shown = card(list, QLatin1String(c.file));
        ASSERT_NE(shown, nullptr) << c.file;
        EXPECT_EQ(namedChild<QLabel>(*shown, "stateLabel")->text(), QLatin1String(c.state));
        EXPECT_EQ(namedChild<QLabel>(*shown, "stateLabel")->palette().color(QPalette::WindowText), c.colour) << c.file;
        EXPECT_EQ(namedChild<QProgressBar>(*shown, "progressBar")->isVisible(), c.progress) << c.file;
        // The label exists on all the cards and is hidden where there is nothing to tell, so it
        // can be looked up even for a job that did not fail.
        EXPECT_EQ(namedChild<QLabel>(*shown, "messageLabel")->isVisible(), c.message != nullptr) << c.file;
        if (c.message) {
            EXPECT_EQ(namedChild<QLabel>(*shown, "messageLabel")->text(),
                      QStringLiteral("Writing the output file failed. ") + c.message);
        }
        EXPECT_EQ(namedChild<IconButton>(*shown, "cancelButton")->systemImage(), QLatin1String("xmark.circle.fill"));
        EXPECT_EQ(namedChild<IconButton>(*shown, "cancelButton")->toolTip(),
                  QLatin1String("Cancel or remove this export"));
    }
    // The bar counts in thousandths: the progress of 0.5 given above becomes 500, and 0.75 below
    // becomes 750.
    EXPECT_EQ(namedChild<QProgressBar>(*card(list, QStringLiteral("running.mp4")), "progressBar")->value(), 500);

    // A progress report updates the same card; the bar goes when it ends.
    const ExportQueueCard* running = card(list, QStringLiteral("running.mp4"));
    queued.exports.progress(QStringLiteral("running.mp4"), 0.75);
    ASSERT_TRUE(queued.waitForProgress(QStringLiteral("running.mp4"), 0.75));
    // The pointers are compared, not the texts. A list that rebuilt its cards on each report would
    // fail here, and the pointer kept in running would dangle in the checks that follow.
    EXPECT_EQ(card(list, QStringLiteral("running.mp4")), running);
    EXPECT_EQ(namedChild<QProgressBar>(*running, "progressBar")->value(), 750);
    queued.exports.complete(QStringLiteral("running.mp4"));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("running.mp4"), Kind::completed));
    // The card found before the job ended is still the one in use, so a change of state updates it
    // in place as well.
    EXPECT_FALSE(namedChild<QProgressBar>(*running, "progressBar")->isVisible());
    EXPECT_EQ(namedChild<QLabel>(*running, "stateLabel")->text(), QLatin1String("Completed"));
}

// The same button on a card does three things, depending on the job: it drops a waiting job,
// cancels a running one and removes a finished one. The steps build on each other, so their order
// matters.
TEST(ExportQueueListTest, ClearFinishedAndTheCardButtons)
{
    ScriptedQueue queued;
    ExportQueueList list(queued.queue);
    list.show();
    // card() gives a const pointer, while click() is not const, hence the cast. The file must have
    // a card when this is called, as the result is dereferenced at once.
    const auto press = [&](const char* fileName) {
        namedChild<IconButton>(*const_cast<ExportQueueCard*>(card(list, QLatin1String(fileName))), "cancelButton")
            ->click();
    };
    // The first job starts and the second has to wait for it, which gives the next steps one job
    // of either kind.
    queued.enqueue(QStringLiteral("first.mp4"));
    queued.enqueue(QStringLiteral("second.mp4"));
    // Nothing finished: the list stays as it is.
    namedChild<sheetwidgets::LinkButton>(list, "clearFinishedButton")->click();
    EXPECT_EQ(list.cards().size(), 2u);
    // The card of a waiting job takes it out of the list.
    press("second.mp4");
    // No wait is needed: the card of a waiting job is gone by the time click() returns.
    EXPECT_EQ(cardNames(list), QStringList{QStringLiteral("first.mp4")});
    queued.exports.complete(QStringLiteral("first.mp4"));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("first.mp4"), Kind::completed));

    // Adds the five jobs after first.mp4, which is still listed as completed, so the running job
    // now has finished ones above it.
    queued.fillWithEveryState();
    // Reads the queue's own record of the last job to end. The optional is dereferenced unchecked,
    // so this may be called once a job has finished, not earlier.
    const auto latest = [&] { return queued.queue.latestFinishedJob()->outputURL.fileName(); };
    EXPECT_EQ(latest(), QLatin1String("stopped.mp4"));
    // The job being exported, below finished ones, is cancelled and its card stays.
    press("running.mp4");
    // Unlike the removal of a waiting job, cancelling one that runs has to be waited for, because
    // the export must come to its end first.
    ASSERT_TRUE(queued.waitFor(QStringLiteral("running.mp4"), Kind::cancelled));
    EXPECT_EQ(namedChild<QLabel>(*card(list, QStringLiteral("running.mp4")), "stateLabel")->text(),
              QLatin1String("Cancelled"));
    EXPECT_FALSE(namedChild<QProgressBar>(*card(list, QStringLiteral("running.mp4")), "progressBar")->isVisible());
    // A finished job's card removes it.
    press("done.mp4");
    // Removal is direct again, and it leaves the last finished job alone, since done.mp4 was not
    // the last to end.
    EXPECT_EQ(card(list, QStringLiteral("done.mp4")), nullptr);

    namedChild<sheetwidgets::LinkButton>(list, "clearFinishedButton")->click();
    // Takes away first.mp4, broken.mp4, stopped.mp4 and running.mp4, which have all ended.
    // next.mp4 has not, so it stays.
    EXPECT_EQ(cardNames(list), QStringList{QStringLiteral("next.mp4")});
    // The banner's job stays with the queue.
    EXPECT_EQ(latest(), QLatin1String("running.mp4"));
}

// Follows one banner through two jobs: progress on the first, its failure, the second taking over
// and completing, and at last an emptied list.
TEST(ExportStatusBannerTest, ShowsTheActiveJobElseTheLastFinished)
{
    ScriptedQueue queued;
    ExportStatusBanner banner(queued.queue);
    std::vector<QString> revealed;
    FileRevealer::Unavailable unavailable;
    // Stands in for the system's file manager. It records the path and keeps the callback, so that
    // the case of a missing file manager can be played later in the test.
    banner.setRevealer([&](const QString& path, const FileRevealer::Unavailable& told) {
        revealed.push_back(path);
        unavailable = told;
    });
    banner.resize(500, 80);
    EXPECT_FALSE(banner.displayedJob().has_value());
    EXPECT_FALSE(banner.isVisible());

    queued.enqueue(QStringLiteral("clip.mp4"));
    queued.enqueue(QStringLiteral("later.mp4"));
    banner.show();
    queued.exports.progress(QStringLiteral("clip.mp4"), 0.125);
    ASSERT_TRUE(queued.waitForProgress(QStringLiteral("clip.mp4"), 0.125));
    // Two jobs are pending, and the banner takes the one being exported, not the one added last.
    EXPECT_EQ(banner.displayedJob()->outputURL.fileName(), QLatin1String("clip.mp4"));
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "titleLabel")->fullText(), QStringLiteral("Exporting — clip.mp4"));
    EXPECT_EQ(namedChild<sheetwidgets::ExportSymbol>(banner, "icon")->name(), QLatin1String("arrow.down.circle"));
    EXPECT_EQ(namedChild<sheetwidgets::ExportSymbol>(banner, "icon")->color(), QMTheme::Palette::accent());
    EXPECT_TRUE(namedChild<QProgressBar>(banner, "progressBar")->isVisible());
    // 0.125 is 12.5 percent, and the half is rounded up to 13.
    EXPECT_EQ(namedChild<QLabel>(banner, "percentageLabel")->text(), QStringLiteral("13% · clip.mp4"));
    EXPECT_FALSE(namedChild<sheetwidgets::LinkButton>(banner, "revealButton")->isVisible());
    EXPECT_FALSE(namedChild<ElidedLabel>(banner, "messageLabel")->isVisible());

    // Failing moves on to the next pending job, which starts at once.
    queued.exports.fail(QStringLiteral("clip.mp4"), QStringLiteral("The encoder stopped."));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("clip.mp4"), Kind::failed));
    // The failure of clip.mp4 is not shown, as a job in progress goes before a finished one.
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "titleLabel")->fullText(), QStringLiteral("Exporting — later.mp4"));
    EXPECT_EQ(namedChild<QLabel>(banner, "percentageLabel")->text(), QStringLiteral("0% · later.mp4"));
    queued.exports.progress(QStringLiteral("later.mp4"), 1);
    ASSERT_TRUE(queued.waitForProgress(QStringLiteral("later.mp4"), 1));
    // Full progress is not yet the end: the banner keeps its progress line at 100% until the
    // runner reports completion.
    EXPECT_EQ(namedChild<QLabel>(banner, "percentageLabel")->text(), QStringLiteral("100% · later.mp4"));

    queued.exports.complete(QStringLiteral("later.mp4"));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("later.mp4"), Kind::completed));
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "titleLabel")->fullText(),
              QStringLiteral("Export complete — later.mp4"));
    EXPECT_EQ(namedChild<sheetwidgets::ExportSymbol>(banner, "icon")->name(), QLatin1String("checkmark.circle.fill"));
    EXPECT_EQ(namedChild<sheetwidgets::ExportSymbol>(banner, "icon")->color(), QMTheme::Palette::success());
    // The label shows a local path, not the file URL that the job holds.
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "pathLabel")->fullText(), QLatin1String("/tmp/later.mp4"));
    EXPECT_TRUE(namedChild<ElidedLabel>(banner, "pathLabel")->isVisible());
    EXPECT_FALSE(namedChild<QProgressBar>(banner, "progressBar")->isVisible());
    // An ASSERT, since the rest of this part depends on the button being there to press.
    ASSERT_TRUE(namedChild<sheetwidgets::LinkButton>(banner, "revealButton")->isVisible());
    EXPECT_EQ(namedChild<sheetwidgets::LinkButton>(banner, "revealButton")->toolTip(),
              QLatin1String("Reveal the finished file"));
    namedChild<sheetwidgets::LinkButton>(banner, "revealButton")->click();
    // The click passes on the plain path, once.
    EXPECT_EQ(revealed, std::vector<QString>{QStringLiteral("/tmp/later.mp4")});
    // Without a file manager, the banner passes on what to tell the user.
    QStringList told;
    QObject::connect(&banner, &ExportStatusBanner::revealUnavailable,
                     [&](const QString& message) { told.append(message); });
    // The click must have handed over a callback before it can be called.
    ASSERT_TRUE(unavailable);
    // Plays the part of a revealer that found no file manager. The text has to come out of the
    // banner's signal unchanged.
    unavailable(FileRevealer::unavailableMessage(QStringLiteral("/tmp/later.mp4")));
    EXPECT_EQ(told, QStringList{FileRevealer::unavailableMessage(QStringLiteral("/tmp/later.mp4"))});

    // Taking every job out of the list keeps the banner on the last one.
    queued.queue.removeFinishedJobs();
    EXPECT_TRUE(queued.queue.jobs().empty());
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "titleLabel")->fullText(),
              QStringLiteral("Export complete — later.mp4"));
}

// Checks the static functions that turn a state into an icon, colours and a title, so no banner is
// built and nothing is enqueued.
TEST(ExportStatusBannerTest, LookByState)
{
    ensureCoreApplication();
    // The colour is taken by value, so the alpha is set on a copy. 0.12 gives the faint tint
    // expected behind a completed or failed job.
    const auto opacity = [](QColor c) {
        c.setAlphaF(0.12f);
        return c;
    };
    // Completed and failed jobs get a tinted background, the other three the plain panel colour.
    // The title of a cancelled job names no file, and the failure message "x" must not show up in
    // its title.
    const struct {
        ExportJob::State state;
        const char* icon;
        QColor colour, background;
        const char* title;
    } cases[] = {
        {ExportJob::State::waiting(), "clock", QMTheme::Palette::accent(), QMTheme::Palette::panelElevated(),
         "Waiting — a.mov"},
        {ExportJob::State::rendering(0.3), "arrow.down.circle", QMTheme::Palette::accent(),
         QMTheme::Palette::panelElevated(), "Exporting — a.mov"},
        {ExportJob::State::completed(), "checkmark.circle.fill", QMTheme::Palette::success(),
         opacity(QMTheme::Palette::success()), "Export complete — a.mov"},
        {ExportJob::State::failed(QStringLiteral("x")), "xmark.octagon.fill", QMTheme::Palette::danger(),
         opacity(QMTheme::Palette::danger()), "Export failed — a.mov"},
        {ExportJob::State::cancelled(), "slash.circle", QMTheme::Palette::warning(), QMTheme::Palette::panelElevated(),
         "Export cancelled"},
    };
    for (const auto& c : cases) {
        ExportJob job;
        job.outputURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"));
        job.state = c.state;
        EXPECT_EQ(ExportStatusBanner::iconName(c.state), QLatin1String(c.icon));
        // Guards against an icon name that the symbol widget does not know, which comparing two
        // strings would not reveal.
        EXPECT_TRUE(sheetwidgets::ExportSymbol::isKnown(QLatin1String(c.icon)));
        EXPECT_EQ(ExportStatusBanner::color(c.state), c.colour) << c.icon;
        EXPECT_EQ(ExportStatusBanner::background(c.state), c.background) << c.icon;
        // The titles contain a dash outside Latin-1, so they are decoded as UTF-8. QLatin1String
        // would turn its bytes into separate characters.
        EXPECT_EQ(ExportStatusBanner::title(job), QString::fromUtf8(c.title));
    }
    // Pairs on either side of the rounding steps: 0.004 stays at 0 while 0.005 becomes 1, and
    // 0.994 stays at 99 while 0.995 becomes 100. So 100 can appear shortly before the progress
    // reaches 1.
    const struct {
        double progress;
        int percent;
    } percentages[] = {{0, 0}, {0.125, 13}, {0.004, 0}, {0.005, 1}, {0.994, 99}, {0.995, 100}, {1, 100}};
    for (const auto& p : percentages)
        EXPECT_EQ(ExportStatusBanner::percentage(p.progress), p.percent) << p.progress;
}

// Checks the height of the message label and where its text is cut, first with a message too long
// for two lines, then with one that fits a single line.
TEST(ExportStatusBannerTest, AFailedJobShowsItsMessageInTwoLinesAtMost)
{
    ScriptedQueue queued;
    ExportStatusBanner banner(queued.queue);
    banner.resize(300, 120);
    queued.enqueue(QStringLiteral("long.mp4"));
    // 39 characters six times over make 234, far more than two lines hold at a width of 300. The
    // trailing space is kept in the full text compared below.
    const QString message = QStringLiteral("The movie could not be written because ").repeated(6);
    queued.exports.fail(QStringLiteral("long.mp4"), message);
    ASSERT_TRUE(queued.waitFor(QStringLiteral("long.mp4"), Kind::failed));
    banner.show();
    // As tall as its width asks for, as in the sheet.
    banner.resize(300, banner.heightForWidth(300));
    EXPECT_TRUE(namedChild<ElidedLabel>(banner, "messageLabel")->isVisible());
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "messageLabel")->fullText(),
              QStringLiteral("Writing the output file failed. ") + message);
    EXPECT_EQ(namedChild<sheetwidgets::ExportSymbol>(banner, "icon")->name(), QLatin1String("xmark.octagon.fill"));
    EXPECT_FALSE(namedChild<sheetwidgets::LinkButton>(banner, "revealButton")->isVisible());
    EXPECT_FALSE(namedChild<ElidedLabel>(banner, "pathLabel")->isVisible());
    // Layouts are settled by posted events, so the label has its final height and line breaks once
    // the loop has run.
    runEventLoop(std::chrono::milliseconds(20));
    // Measured with the label's own font, so the check holds whatever font the machine provides.
    const int twoLines = 2 * QFontMetrics(namedChild<ElidedLabel>(banner, "messageLabel")->font()).lineSpacing();
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "messageLabel")->height(), twoLines);
    // The drawn text separates its lines with a line feed, so splitting it counts the lines.
    const QStringList shown =
        namedChild<ElidedLabel>(banner, "messageLabel")->displayedText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("Writing the output file failed.")));
    // U+2026 is the ellipsis. It belongs at the end of the second line, where the rest of the
    // message is cut off.
    EXPECT_TRUE(shown[1].endsWith(QChar(0x2026)));

    // A short message takes one line.
    queued.enqueue(QStringLiteral("short.mp4"));
    queued.exports.fail(QStringLiteral("short.mp4"), QStringLiteral("No room."));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("short.mp4"), Kind::failed));
    // The height the banner asks for depends on its message, so it is asked again after the long
    // message has given way to the short one.
    banner.resize(300, banner.heightForWidth(300));
    runEventLoop(std::chrono::milliseconds(20));
    // Neither a line feed nor an ellipsis: the text is drawn whole.
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "messageLabel")->displayedText(),
              QLatin1String("Writing the output file failed. No room."));
    // Half of two line spacings is one, so the label shrinks with its text and keeps no empty
    // second line.
    EXPECT_EQ(namedChild<ElidedLabel>(banner, "messageLabel")->height(), twoLines / 2);
}
