/*
 * Checks how the export queue orders, cancels, reports and announces its jobs, mostly without
 * rendering. ScriptedExports replaces the renderer: its runner blocks in the queue's export until
 * a test calls end() with the composition's name or the session is cancelled. Results reach the
 * tests through the event loop, so a test queues, scripts an ending, runs the loop until the job
 * is finished and then looks at the list. The last test leaves the real runner in place and
 * exports short movies to a temporary folder.
 */
#include "export/ExportQueue.h"

#include "export/ExportPreset.h"
#include "ExportFixtures.h"

#include "render/CacheFolder.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace exportfixtures;
using namespace std::chrono_literals;

namespace {

using Kind = ExportJob::State::Kind;

// Stands in for rendering: each export waits until the test tells it how to
// end (after which progress reports, if any), or until it is cancelled.
class ScriptedExports {
public:
    // The runner plays these in a fixed order: the progress reports, the start of the late
    // report's thread, then the exception. A lateProgress below zero means no late report, as 0 is
    // itself a valid fraction.
    struct Ending {
        std::vector<double> progress{};
        std::function<void()> thenThrow{}; // none: the export completes
        double lateProgress = -1;          // reported from another thread after the export ended
    };

    // Destroying a std::thread that has not been joined ends the program, so the late threads are
    // joined here even when a test did not ask for it.
    ~ScriptedExports() { joinLateReports(); }

    // Waits until every late report has been sent.
    void joinLateReports()
    {
        // The threads are moved out under the lock and joined after it is released. Joining can
        // take the full 100 ms of a late report, and a runner or an end() call needing m_lock
        // should not wait for that.
        std::vector<std::thread> late;
        {
            const std::lock_guard guard(m_lock);
            late.swap(m_late);
        }
        for (std::thread& thread : late)
            thread.join();
    }

    // The returned function keeps a pointer to this object, so the object has to outlive the queue
    // that runs it. Endings are looked up by composition name and stay stored, so end() may come
    // before or after the job starts, and a second job of the same name would end the same way.
    ExportQueue::ExportRunner runner()
    {
        return [this](ExportSession& session, const ExportJob& job, const ExportSession::Progress& progress) {
            std::unique_lock lock(m_lock);
            m_started.push_back(job.compositionName);
            while (!m_endings.count(job.compositionName)) {
                // Cancelling does not notify m_changed, so the flag is polled: the wait below
                // gives up after 5 ms and the loop looks again. Once an ending is stored the loop
                // is left and the flag is no longer read.
                if (session.isCancelled())
                    throw ExportError::cancelled();
                m_changed.wait_for(lock, 5ms);
            }
            // Copied while the lock is held, then used without it. The progress callback and
            // thenThrow are foreign code, and running them under m_lock would block end() and
            // started() on the test's thread.
            const Ending ending = m_endings[job.compositionName];
            lock.unlock();
            for (const double fraction : ending.progress)
                progress(fraction);
            if (ending.lateProgress >= 0) {
                const std::lock_guard guard(m_lock);
                // The callback is captured by copy because the runner's reference to it ends when
                // the runner returns. The sleep gives the export time to finish first, which is
                // what makes the report late.
                m_late.emplace_back([progress, late = ending.lateProgress] {
                    std::this_thread::sleep_for(100ms);
                    progress(late);
                });
            }
            if (ending.thenThrow)
                ending.thenThrow();
        };
    }

    void end(const QString& name) { end(name, Ending()); }
    void end(const QString& name, Ending ending)
    {
        const std::lock_guard guard(m_lock);
        m_endings[name] = std::move(ending);
        m_changed.notify_all();
    }

    // Returns a copy made under the lock, since a runner may append to the list from another
    // thread at the same time.
    std::vector<QString> started()
    {
        const std::lock_guard guard(m_lock);
        return m_started;
    }

private:
    // Guards m_endings, m_started and m_late, which runners and the test's thread both use.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<QString, Ending> m_endings;
    std::vector<QString> m_started;
    std::vector<std::thread> m_late;
};

class ExportQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        m_queue = std::make_unique<ExportQueue>();
        // The runner and the announcer go in before a test queues anything, because an idle queue
        // starts a new job at once.
        m_queue->setExportRunner(m_exports.runner());
        // Keeps a copy of the job as it was when announced, so later changes to the list do not
        // alter what the tests compare.
        m_queue->setAnnouncer([this](const ExportJob& job) { m_announced.push_back(job); });
    }

    void enqueue(const QString& name)
    {
        // The name is the key for everything here: it becomes the job's compositionName, by which
        // ScriptedExports finds the ending and job() finds the entry. The project can stay empty
        // because the scripted runner does not read it.
        Composition composition = Composition::make({.name = name, .size = QMSize(64, 36)});
        const QMProject project = QMProject::make({});
        m_queue->enqueue(composition, project, ExportPreset::matchComposition().settingsFor(composition),
                         QUrl::fromLocalFile(QStringLiteral("/tmp/") + name + QStringLiteral(".mp4")));
    }

    const ExportJob& job(const QString& name) const
    {
        for (const ExportJob& j : m_queue->jobs()) {
            if (j.compositionName == name)
                return j;
        }
        // A missing name is recorded as a failure and the first job is returned in its place, so
        // the calling test can go on to its next checks.
        ADD_FAILURE() << "no job " << name.toStdString();
        return m_queue->jobs().front();
    }

    bool waitUntilFinished(const QString& name)
    {
        // The job is looked up by name again on each check, so the wait sees the entry as the
        // queue has it now. The loop has to run, as the queue takes in an export's progress and
        // outcome through it.
        return runEventLoopUntil([&] { return job(name).state.isFinished(); });
    }

    std::vector<QString> announcedNames() const
    {
        std::vector<QString> names;
        for (const ExportJob& j : m_announced)
            names.push_back(j.compositionName);
        return names;
    }

    // Declared before m_queue and so destroyed after it: the queue's runner points into this
    // object.
    ScriptedExports m_exports;
    std::unique_ptr<ExportQueue> m_queue;
    std::vector<ExportJob> m_announced;
};

} // namespace

TEST(ExportJobTest, StatesAndDerivedValues)
{
    // Being finished and having full progress are separate: a failed or cancelled job is finished
    // but reports 0, and just the completed one reports 1.
    const struct {
        ExportJob::State state;
        const char* name;
        bool finished;
        double progress;
    } states[] = {
        {ExportJob::State::waiting(), "Waiting", false, 0},
        {ExportJob::State::rendering(0.25), "Rendering", false, 0.25},
        {ExportJob::State::completed(), "Completed", true, 1},
        {ExportJob::State::failed(QStringLiteral("M")), "Failed", true, 0},
        {ExportJob::State::cancelled(), "Cancelled", true, 0},
    };
    for (const auto& c : states) {
        EXPECT_EQ(c.state.displayName(), QLatin1String(c.name));
        EXPECT_EQ(c.state.isFinished(), c.finished) << c.name;
        EXPECT_EQ(c.state.progress(), c.progress) << c.name;
    }
    EXPECT_EQ(ExportJob::State::rendering(0.5), ExportJob::State::rendering(0.5));
    EXPECT_NE(ExportJob::State::rendering(0.5), ExportJob::State::rendering(0.6));
    EXPECT_NE(ExportJob::State::failed(QStringLiteral("a")), ExportJob::State::failed(QStringLiteral("b")));

    ExportJob job;
    job.settings.frameRate = FrameRate::fps30;
    job.settings.range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(10));
    job.state = ExportJob::State::rendering(0.5);
    // Ten seconds at 30 fps are 300 frames, and half of them is frame 150.
    EXPECT_EQ(job.currentFrame(), 150);
    EXPECT_EQ(job.totalFrames(), 300);

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    EXPECT_EQ(job.estimatedTimeRemaining(start.addSecs(10)), std::nullopt); // not started
    job.startedAt = start;
    // Half the work took 10 s, so the other half is expected to take another 10 s.
    EXPECT_EQ(job.estimatedTimeRemaining(start.addSecs(10)), 10.0);
    job.state = ExportJob::State::rendering(0.01);
    // The limit itself is excluded: at exactly 0.01 there is no estimate yet, at 0.0101 there is
    // one. So early, a tiny change in progress would swing the estimate by minutes.
    EXPECT_EQ(job.estimatedTimeRemaining(start.addSecs(10)), std::nullopt);
    job.state = ExportJob::State::rendering(0.0101);
    EXPECT_TRUE(job.estimatedTimeRemaining(start.addSecs(10)).has_value());
    job.state = ExportJob::State::completed();
    // startedAt is still set here, so it is the finished state that takes the estimate away.
    EXPECT_EQ(job.estimatedTimeRemaining(start.addSecs(10)), std::nullopt);
}

TEST_F(ExportQueueTest, JobsRunOneAtATimeInOrderWhateverTheOutcome)
{
    int latestChanges = 0;
    QObject::connect(m_queue.get(), &ExportQueue::latestFinishedJobChanged, m_queue.get(), [&] { ++latestChanges; });
    enqueue(QStringLiteral("A"));
    enqueue(QStringLiteral("B"));
    // The first starts at once, before any progress arrives; the second waits.
    EXPECT_EQ(job(QStringLiteral("A")).state, ExportJob::State::rendering(0));
    EXPECT_TRUE(job(QStringLiteral("A")).startedAt.has_value());
    // The event loop has not run since the jobs were queued and neither has an ending, so these
    // states cannot change between the checks.
    EXPECT_EQ(job(QStringLiteral("B")).state, ExportJob::State::waiting());
    EXPECT_FALSE(job(QStringLiteral("B")).startedAt.has_value());
    EXPECT_TRUE(m_queue->isExporting());
    EXPECT_EQ(m_queue->activeJob()->compositionName, QLatin1String("A"));

    // The export fails after reporting half its progress, which shows that a failure replaces the
    // rendering state whatever the progress was.
    m_exports.end(QStringLiteral("A"), {.progress = {0.5}, .thenThrow = [] {
                                            throw ExportError::writerFailed(QStringLiteral("The disk is full."));
                                        }});
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("A")));
    const ExportJob& a = job(QStringLiteral("A"));
    // The job carries the error's whole description, "Writing the output file failed. The disk is
    // full.", and not just the message given to writerFailed.
    EXPECT_EQ(a.state,
              ExportJob::State::failed(ExportError::writerFailed(QStringLiteral("The disk is full.")).description()));
    EXPECT_TRUE(a.finishedAt.has_value());
    EXPECT_EQ(m_queue->latestFinishedJob()->id, a.id);
    // The next starts in the same turn as the finish.
    EXPECT_EQ(job(QStringLiteral("B")).state.kind(), Kind::rendering);

    m_exports.end(QStringLiteral("B"), {.progress = {0.5, 1}});
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("B")));
    EXPECT_EQ(job(QStringLiteral("B")).state, ExportJob::State::completed());
    EXPECT_EQ(m_exports.started(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(announcedNames(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(m_announced.back().state, ExportJob::State::completed());
    // One signal for each of the two finished jobs, the failed one included; starting a job does
    // not count.
    EXPECT_EQ(latestChanges, 2);
    EXPECT_FALSE(m_queue->isExporting());
    EXPECT_EQ(m_queue->activeJob(), std::nullopt);

    // Queuing while idle, with finished jobs listed, starts the new job at once.
    enqueue(QStringLiteral("C"));
    EXPECT_EQ(job(QStringLiteral("C")).state, ExportJob::State::rendering(0));
    m_exports.end(QStringLiteral("C"));
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("C")));
}

TEST_F(ExportQueueTest, ProgressIsShownOnTheGuiThreadAndDroppedOnceFinished)
{
    std::vector<double> seen;
    // Connected before the job is queued, so the change to rendering at progress 0 is seen as
    // well.
    QObject::connect(m_queue.get(), &ExportQueue::jobsChanged, m_queue.get(), [&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        // Changes that come with the job finished are left out, which is why the expected list
        // below ends at 0.75.
        if (!m_queue->jobs().empty() && m_queue->jobs().front().state.kind() == Kind::rendering)
            seen.push_back(m_queue->jobs().front().state.progress());
    });
    enqueue(QStringLiteral("A"));
    // The late value, 0.4, lies below the last regular one and comes from a thread of its own, so
    // taking it in would turn a completed job back into a rendering one.
    m_exports.end(QStringLiteral("A"), {.progress = {0.25, 0.5, 0.75}, .lateProgress = 0.4});
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("A")));
    EXPECT_EQ(seen, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    // Joining makes sure the report has been sent; the event loop then has to run for it to be
    // delivered. Without both steps the last check could pass before the report had a chance to do
    // harm.
    m_exports.joinLateReports();
    runEventLoop(50ms); // the late report arrives and is dropped
    EXPECT_EQ(job(QStringLiteral("A")).state, ExportJob::State::completed());
}

TEST_F(ExportQueueTest, FailuresShowTheirErrorsDescription)
{
    // One row for each way an export can throw: ExportError, the assembler's error, the settings
    // error and a plain standard exception. The first three give their description, the last the
    // text of what().
    const struct {
        const char* name;
        std::function<void()> thenThrow;
        QString message;
    } cases[] = {
        {"nothing", [] { throw ExportError::nothingToRender(); }, ExportError::nothingToRender().description()},
        {"missing", [] { throw CompositionAssemblyError({QStringLiteral("Clip")}); },
         CompositionAssemblyError({QStringLiteral("Clip")}).description()},
        {"settings", [] { throw ExportSettingsError(ExportSettingsError::Kind::size, QStringLiteral("Too big.")); },
         QStringLiteral("Too big.")},
        {"other", [] { throw std::runtime_error("Out of space"); }, QStringLiteral("Out of space")},
    };
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.name);
        enqueue(name);
        // The script is set after queuing, which works because the runner waits for it. Each job
        // ends before the next is queued, so a wrong message belongs to the row named in the
        // output.
        m_exports.end(name, {.thenThrow = c.thenThrow});
        ASSERT_TRUE(waitUntilFinished(name));
        EXPECT_EQ(job(name).state, ExportJob::State::failed(c.message)) << c.name;
    }
}

TEST_F(ExportQueueTest, RemovingAndCancelling)
{
    // A finished job comes first in the list so that the running one is not at its front; code
    // that took the first entry for the active one would fail below.
    enqueue(QStringLiteral("Done"));
    m_exports.end(QStringLiteral("Done"));
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("Done")));
    enqueue(QStringLiteral("Running"));
    enqueue(QStringLiteral("Removed"));
    enqueue(QStringLiteral("Next"));

    // A waiting job goes at once and never runs.
    m_queue->removeJob(job(QStringLiteral("Removed")).id);
    // Done, Running and Next are left.
    EXPECT_EQ(m_queue->jobs().size(), 3u);

    // An unknown identifier changes nothing.
    int changes = 0;
    // Connected after the removal above, so the counter sees nothing but what the unknown
    // identifier causes.
    QObject::connect(m_queue.get(), &ExportQueue::jobsChanged, m_queue.get(), [&] { ++changes; });
    m_queue->removeJob(QUuid::createUuid());
    EXPECT_EQ(changes, 0);

    // The running one, behind a finished job, is cancelled and stays listed.
    const QUuid running = job(QStringLiteral("Running")).id;
    m_queue->removeJob(running);
    // Removing the running job just asks its session to stop. The runner notices within about 5 ms
    // and throws, and the state changes when the event loop delivers that, so the job is still
    // rendering here.
    EXPECT_EQ(job(QStringLiteral("Running")).state.kind(), Kind::rendering);
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("Running")));
    EXPECT_EQ(job(QStringLiteral("Running")).state, ExportJob::State::cancelled());
    EXPECT_TRUE(job(QStringLiteral("Running")).finishedAt.has_value());
    EXPECT_EQ(m_queue->latestFinishedJob()->id, running);
    // A cancelled job reaches the announcer too.
    EXPECT_EQ(m_announced.back().id, running);
    // Next has moved up in the same turn, past the removed job.
    EXPECT_EQ(job(QStringLiteral("Next")).state.kind(), Kind::rendering);

    // cancelActive() cancels the same way.
    m_queue->cancelActive();
    ASSERT_TRUE(waitUntilFinished(QStringLiteral("Next")));
    EXPECT_EQ(job(QStringLiteral("Next")).state, ExportJob::State::cancelled());
    // The runner's own record shows that the removed job was not started, whatever the list says.
    EXPECT_EQ(m_exports.started(),
              (std::vector<QString>{QStringLiteral("Done"), QStringLiteral("Running"), QStringLiteral("Next")}));

    // Removing finished jobs leaves the latest one remembered.
    m_queue->removeJob(job(QStringLiteral("Done")).id);
    EXPECT_EQ(m_queue->jobs().size(), 2u);
    m_queue->removeFinishedJobs();
    EXPECT_TRUE(m_queue->jobs().empty());
    // The latest finished job is remembered apart from the list, so it can still be read after the
    // list has been emptied.
    EXPECT_EQ(m_queue->latestFinishedJob()->compositionName, QLatin1String("Next"));
}

TEST_F(ExportQueueTest, ClosingTheWindowCancelsTheRunningExport)
{
    enqueue(QStringLiteral("A"));
    enqueue(QStringLiteral("B"));
    // Gives the first export time to reach its runner, where it waits because no ending was
    // scripted.
    runEventLoop(20ms);
    m_queue.reset(); // returns once the export has stopped
    // An export stopped by destroying the queue is not announced, unlike one stopped by
    // cancelActive(), and the second job does not get its turn.
    EXPECT_TRUE(m_announced.empty());
    EXPECT_EQ(m_exports.started(), std::vector<QString>{QStringLiteral("A")});
}

TEST(ExportQueueNoticeTest, FinishedJobsAreAnnouncedThroughTheQueuesNotifier)
{
    ensureCoreApplication();
    // Declared before the queue so that it is destroyed after it, as the queue's runner points to
    // it.
    ScriptedExports exports;
    ExportQueue queue;
    queue.setExportRunner(exports.runner());
    std::vector<ExportCompletionNotifier::Attention> attention;
    std::vector<ExportCompletionNotifier::Sound> sounds;
    // No announcer is set in this test, so finished jobs go to the queue's own notifier. Recording
    // callbacks stand in for the desktop's attention request and sound.
    queue.completionNotifier().setAttentionRequest([&](auto request) { attention.push_back(request); });
    queue.completionNotifier().setSoundPlayer([&](auto sound) { sounds.push_back(sound); });
    // No socket exists at this address, so the connection fails and no notification reaches the
    // desktop of whoever runs the tests.
    queue.completionNotifier().setNotificationBus(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    // Both jobs are queued before either may end: the first runs, the second waits and starts as
    // soon as the first is finished.
    for (const char* name : {"Done", "Stopped"}) {
        const Composition composition = Composition::make({.name = QLatin1String(name), .size = QMSize(64, 36)});
        queue.enqueue(composition, QMProject::make({}), ExportPreset::matchComposition().settingsFor(composition),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/") + composition.name + QStringLiteral(".mp4")));
    }
    exports.end(QStringLiteral("Done"));
    ASSERT_TRUE(runEventLoopUntil([&] { return queue.jobs().front().state.isFinished(); }));
    // By now the second job is the active one, and it has no ending, so cancelling is the way it
    // stops.
    queue.cancelActive();
    ASSERT_TRUE(runEventLoopUntil([&] { return !queue.isExporting(); }));
    // The cancelled one is not announced.
    EXPECT_EQ(sounds, std::vector{ExportCompletionNotifier::Sound::complete});
    // Exactly one entry: the completed job's. A second would come from the cancelled one.
    EXPECT_EQ(attention, std::vector{ExportCompletionNotifier::Attention::informational});
}

TEST(ExportQueueRenderTest, RendersTheSnapshotTakenWhenQueued)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    ensureCoreApplication();
    useTemporaryCacheFolder();
    QTemporaryDir folder;
    Scene scene = exportfixtures::scene(0.5, false);
    // No runner is set, so the queue renders for real.
    ExportQueue queue;
    std::vector<ExportJob> finished;
    queue.setAnnouncer([&](const ExportJob& job) { finished.push_back(job); });
    const ExportSettings settings = ExportPreset::matchComposition().settingsFor(scene.composition);
    const QString output = folder.filePath(QStringLiteral("Intro.mp4"));
    queue.enqueue(scene.composition, scene.project, settings, QUrl::fromLocalFile(output));
    // An edit after queuing does not reach the job.
    scene.composition.duration = QMTime::fromSeconds(30);
    // A folder cannot be replaced by the movie.
    queue.enqueue(scene.composition, scene.project, settings, QUrl::fromLocalFile(folder.path()));
    // Nor the project's own file, as it is stored when the job is queued.
    const QString projectFile = folder.filePath(QStringLiteral("Intro.quillmoor"));
    QFile stored(projectFile);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("{\"fv\":1}");
    stored.close();
    // Set after the first two jobs were queued, so the third is the one checked against this
    // project file.
    queue.setProjectFileSource([&] { return std::optional(projectFile); });
    queue.enqueue(scene.composition, scene.project, settings, QUrl::fromLocalFile(projectFile));
    // The announcer is called in the order the jobs finish, which is the order they were queued,
    // so the indexes below match the three calls to enqueue.
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.size() == 3; }, 120s));
    EXPECT_EQ(finished[0].state, ExportJob::State::completed());
    EXPECT_TRUE(QFileInfo(output).isFile());
    // About half a second, the length when the job was queued, and not the 30 s set afterwards.
    EXPECT_NEAR(number(probe(output).format, "duration"), 0.5, 0.1);
    EXPECT_EQ(finished[1].state.kind(), Kind::failed);
    EXPECT_EQ(finished[1].state.message(),
              ExportError::writerFailed(QStringLiteral("The destination is a folder.")).description());
    EXPECT_EQ(finished[2].state.kind(), Kind::failed);
    EXPECT_TRUE(finished[2].state.message().contains(QStringLiteral("\u201cIntro.quillmoor\u201d")))
        << finished[2].state.message().toStdString();
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The same bytes as before: the refused export did not truncate the project file.
    EXPECT_EQ(stored.readAll(), QByteArray("{\"fv\":1}"));
}
