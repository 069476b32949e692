#pragma once

// Test support for the export sheet: saved presets kept in a private
// settings folder, compositions built in code, and exports that end as the
// test says instead of rendering.

#include "export/ExportError.h"
#include "export/ExportPreset.h"
#include "export/ExportQueue.h"
#include "model/project/Composition.h"

#include "support/EventLoop.h"
#include "support/ScratchSettings.h"

#include <QDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

namespace sheetfixtures {

// The export sheet's save-preset alert on show; a closed one lingers among
// the sheet's children until it is deleted.
inline QDialog* shownPresetAlert(const QWidget& sheet)
{
    for (QDialog* alert : sheet.findChildren<QDialog*>(QStringLiteral("savePresetAlert"))) {
        if (alert->isVisible())
            return alert;
    }
    throw std::runtime_error("no save-preset alert on show");
}

inline Layer solidLasting(double seconds)
{
    return Layer(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMColor(1, 0, 0, 1), QMSize(32, 18))),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
}

// A composition of `size` over ten seconds at 30 fps with one solid, and
// with an audio layer when `audible`.
inline Composition composition(const QString& name, QMSize size = QMSize(1280, 720), bool audible = false)
{
    Composition c = Composition::make({.name = name, .size = size});
    std::vector<Layer> layers{solidLasting(10)};
    if (audible)
        layers.emplace_back(QStringLiteral("Voice"), LayerContent::audio(QUuid::createUuid()),
                            QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
    c.layers = CowVector<Layer>(std::move(layers));
    return c;
}

// Exports that report and end only when the test says, keyed by the output
// file name. A cancelled export ends at once.
class ScriptedExports {
public:
    ExportQueue::ExportRunner runner()
    {
        return [this](ExportSession& session, const ExportJob& job, const ExportSession::Progress& progress) {
            const QString name = job.outputURL.fileName();
            for (;;) {
                std::unique_lock lock(m_lock);
                if (session.isCancelled())
                    throw ExportError::cancelled();
                std::deque<Step>& steps = m_steps[name];
                if (steps.empty()) {
                    m_changed.wait_for(lock, std::chrono::milliseconds(5));
                    continue;
                }
                const Step step = steps.front();
                steps.pop_front();
                lock.unlock();
                if (step.kind == Step::progress)
                    progress(step.fraction);
                else if (step.kind == Step::fail)
                    throw ExportError::writerFailed(step.message);
                else
                    return;
            }
        };
    }

    void progress(const QString& name, double fraction) { add(name, {Step::progress, fraction, {}}); }
    void complete(const QString& name) { add(name, {Step::complete, 0, {}}); }
    void fail(const QString& name, const QString& message) { add(name, {Step::fail, 0, message}); }

private:
    struct Step {
        enum Kind { progress, complete, fail } kind;
        double fraction;
        QString message;
    };

    void add(const QString& name, Step step)
    {
        const std::lock_guard guard(m_lock);
        m_steps[name].push_back(std::move(step));
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<QString, std::deque<Step>> m_steps;
};

// A queue driven by scripted exports, announcing nothing.
struct ScriptedQueue {
    ScriptedQueue()
    {
        ensureCoreApplication();
        queue.setExportRunner(exports.runner());
        queue.setAnnouncer([](const ExportJob&) {});
    }

    // Queues an export of a small composition into "/tmp/<fileName>".
    void enqueue(const QString& fileName)
    {
        const Composition c = composition(fileName, QMSize(64, 36));
        queue.enqueue(c, QMProject::make({}), ExportPreset::matchComposition().settingsFor(c),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/") + fileName));
    }

    const ExportJob* job(const QString& fileName) const
    {
        for (const ExportJob& j : queue.jobs()) {
            if (j.outputURL.fileName() == fileName)
                return &j;
        }
        return nullptr;
    }

    bool waitFor(const QString& fileName, ExportJob::State::Kind kind)
    {
        return runEventLoopUntil([&] {
            const ExportJob* j = job(fileName);
            return j && j->state.kind() == kind;
        });
    }

    bool waitForProgress(const QString& fileName, double fraction)
    {
        return runEventLoopUntil([&] {
            const ExportJob* j = job(fileName);
            return j && j->state == ExportJob::State::rendering(fraction);
        });
    }

    // Leaves the queue with a completed, a failed and a cancelled job, one
    // rendering at `progress` and one waiting, in this order.
    void fillWithEveryState(double progress = 0.5)
    {
        enqueue(QStringLiteral("done.mp4"));
        exports.complete(QStringLiteral("done.mp4"));
        EXPECT_TRUE(waitFor(QStringLiteral("done.mp4"), ExportJob::State::Kind::completed));
        enqueue(QStringLiteral("broken.mp4"));
        exports.fail(QStringLiteral("broken.mp4"), QStringLiteral("The disk is full."));
        EXPECT_TRUE(waitFor(QStringLiteral("broken.mp4"), ExportJob::State::Kind::failed));
        enqueue(QStringLiteral("stopped.mp4"));
        queue.removeJob(job(QStringLiteral("stopped.mp4"))->id);
        EXPECT_TRUE(waitFor(QStringLiteral("stopped.mp4"), ExportJob::State::Kind::cancelled));
        enqueue(QStringLiteral("running.mp4"));
        enqueue(QStringLiteral("next.mp4"));
        exports.progress(QStringLiteral("running.mp4"), progress);
        EXPECT_TRUE(waitForProgress(QStringLiteral("running.mp4"), progress));
    }

    ScriptedExports exports;
    ExportQueue queue;
};

} // namespace sheetfixtures
