/*
 * Runs queued exports one after another: enqueue stores a job, startNextIfIdle hands a copy of the
 * first unfinished one to a new thread, and finish records the outcome and starts the next. The
 * worker never touches the job list; it posts progress and outcome back as queued calls that look
 * the job up by id. m_isRunning is set from the start of a job until finish has told its
 * listeners, which keeps a second export from starting in between.
 */
#include "export/ExportQueue.h"

#include "platform/json/DecodeError.h"
#include "render/CompositionAssembler.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

// The finished state an export's outcome gives: the description of its
// error is the message shown for the failed job.
ExportJob::State outcomeOfExport(const std::function<void()>& run)
{
    // Nothing may leave this function as an exception, because one escaping the thread's function
    // would end the program. Handlers are tried in order, so the error types with a description of
    // their own stand before std::exception.
    try {
        run();
        return ExportJob::State::completed();
    } catch (const ExportError& error) {
        // Cancelling reaches this point as an ExportError too, and is told apart so that it is not
        // shown as a failure.
        if (error.kind() == ExportError::Kind::cancelled)
            return ExportJob::State::cancelled();
        return ExportJob::State::failed(error.description());
    } catch (const ExportSettingsError& error) {
        return ExportJob::State::failed(error.description());
    } catch (const CompositionAssemblyError& error) {
        return ExportJob::State::failed(error.description());
    } catch (const DecodeError& error) {
        return ExportJob::State::failed(error.description());
    } catch (const std::exception& error) {
        return ExportJob::State::failed(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return ExportJob::State::failed(QCoreApplication::translate("ExportQueue", "The export failed."));
    }
}

void renderJobWithSession(ExportSession& session, const ExportJob& job, const ExportSession::Progress& progress)
{
    session.exportComposition(job.composition, job.project, job.settings, job.outputURL.toLocalFile(), progress,
                              job.projectFilePath);
}

} // namespace

ExportQueue::ExportQueue(QObject* parent)
    : QObject(parent), m_announce([this](const ExportJob& job) { m_notifier.announce(job); }),
      m_runner(renderJobWithSession)
{
}

ExportQueue::~ExportQueue()
{
    // Cancelling first keeps the wait short: the session only sets a flag, which its pumps check
    // between frames or blocks of sound.
    if (m_activeSession)
        m_activeSession->cancel();
    // Calls the worker queued but that have not yet run are dropped when the QObject is destroyed,
    // so finish does not run for this job.
    joinWorker();
}

std::optional<ExportJob> ExportQueue::activeJob() const
{
    // While an export runs this is the running job, since the first unfinished job is the one
    // started and new jobs join at the end. While idle it may be empty.
    for (const ExportJob& job : m_jobs) {
        if (!job.state.isFinished())
            return job;
    }
    return std::nullopt;
}

void ExportQueue::enqueue(const Composition& composition, const QMProject& project, const ExportSettings& settings,
                          const QUrl& outputURL)
{
    ExportJob job;
    job.compositionName = composition.name;
    job.outputURL = outputURL;
    job.settings = settings;
    job.project = project;
    job.composition = composition;
    if (m_projectFile)
        job.projectFilePath = m_projectFile();
    // Listeners hear of the job while it is still waiting, then again from startNextIfIdle if it
    // starts at once.
    m_jobs.push_back(std::move(job));
    Q_EMIT jobsChanged();
    startNextIfIdle();
}

void ExportQueue::cancelActive()
{
    if (m_activeSession)
        m_activeSession->cancel();
}

void ExportQueue::removeJob(const QUuid& id)
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const ExportJob& j) { return j.id == id; });
    if (found == m_jobs.end())
        return;
    const std::optional<ExportJob> active = activeJob();
    // The running job stays in the list so that finish can find it and store its cancelled state;
    // a later call can then remove it.
    if (m_isRunning && active && active->id == id) {
        cancelActive();
        return;
    }
    m_jobs.erase(found);
    Q_EMIT jobsChanged();
}

void ExportQueue::removeFinishedJobs()
{
    const auto removed = std::erase_if(m_jobs, [](const ExportJob& j) { return j.state.isFinished(); });
    if (removed > 0)
        Q_EMIT jobsChanged();
}

void ExportQueue::startNextIfIdle()
{
    if (m_isRunning)
        return;
    const auto next =
        std::find_if(m_jobs.begin(), m_jobs.end(), [](const ExportJob& j) { return !j.state.isFinished(); });
    if (next == m_jobs.end())
        return;
    m_isRunning = true;
    next->state = ExportJob::State::rendering(0);
    next->startedAt = QDateTime::currentDateTimeUtc();
    // The worker gets its own copy because m_jobs may grow or shrink during the export, which
    // would leave a pointer or iterator into it dangling.
    const ExportJob copy = *next;
    // Each job needs a new session, since a session's cancelled flag is never set back.
    auto session = std::make_shared<ExportSession>();
    m_activeSession = session;
    const QUuid id = copy.id;
    // Every report becomes a call of its own on this queue's thread.
    const ExportSession::Progress progress = [this, id](double fraction) {
        QMetaObject::invokeMethod(
            this, [this, id, fraction] { updateProgress(id, fraction); }, Qt::QueuedConnection);
    };
    // The thread holds the session and the job until the export ends; the
    // queue waits for it before it goes away, so `this` outlives every call.
    m_worker = QThread::create([this, session, copy, progress, runner = m_runner] {
        // The runner was copied into the thread's function, so setExportRunner affects only jobs
        // started later.
        const ExportJob::State outcome = outcomeOfExport([&] { runner(*session, copy, progress); });
        QMetaObject::invokeMethod(
            this, [this, id = copy.id, outcome] { finish(id, outcome); }, Qt::QueuedConnection);
    });
    m_worker->setObjectName(QStringLiteral("com.quorvale.quillmoor.export"));
    m_worker->start();
    Q_EMIT jobsChanged();
}

void ExportQueue::updateProgress(const QUuid& jobID, double fraction)
{
    // The lookup is repeated for each report, and a job that is gone or already finished is left
    // alone, so a late report cannot turn a final state back into rendering.
    ExportJob* target = job(jobID);
    if (!target || target->state.isFinished())
        return;
    target->state = ExportJob::State::rendering(fraction);
    Q_EMIT jobsChanged();
}

void ExportQueue::finish(const QUuid& jobID, const ExportJob::State& state)
{
    // The worker posts this call as its last step and may still be returning from it, so the wait
    // is brief.
    joinWorker();
    if (ExportJob* target = job(jobID)) {
        target->state = state;
        target->finishedAt = QDateTime::currentDateTimeUtc();
        m_latestFinishedJob = *target;
        // Listeners may remove the job or add others while the signals run, which would invalidate
        // target; the announcer gets this copy instead.
        const ExportJob finished = *target;
        Q_EMIT jobsChanged();
        Q_EMIT latestFinishedJobChanged();
        if (m_announce)
            m_announce(finished);
    }
    m_activeSession.reset();
    // Cleared only after the signals: an enqueue made by a listener just adds its job, and the
    // call below picks it up.
    m_isRunning = false;
    startNextIfIdle();
}

ExportJob* ExportQueue::job(const QUuid& id)
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const ExportJob& j) { return j.id == id; });
    return found == m_jobs.end() ? nullptr : &*found;
}

void ExportQueue::joinWorker()
{
    if (!m_worker)
        return;
    // A QThread must not be deleted while it is still running, so the wait has to come first.
    // Clearing the pointer lets the destructor call this again without harm.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}
