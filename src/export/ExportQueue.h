#pragma once

// A window's export queue: the jobs the export sheet queued, run one at a
// time in the order queued, each by a fresh export session on a worker
// thread. Every member is read and changed on the GUI thread; the session's
// progress and outcome are carried there, one queued call per report.

#include "export/ExportCompletionNotifier.h"
#include "export/ExportJob.h"
#include "export/ExportSession.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

class ExportQueue : public QObject {
    Q_OBJECT

public:
    // Renders one job with its session; runs on the job's worker thread and
    // throws as ExportSession::exportComposition does.
    using ExportRunner =
        std::function<void(ExportSession& session, const ExportJob& job, const ExportSession::Progress& progress)>;
    // Told of every job that finishes, after its final state is stored.
    using Announcer = std::function<void(const ExportJob& job)>;

    explicit ExportQueue(QObject* parent = nullptr);
    // Cancels a running export and waits for its thread to end.
    ~ExportQueue() override;

    // Every job in the order queued; finished jobs stay until removed.
    const std::vector<ExportJob>& jobs() const { return m_jobs; }
    // A copy of the job that finished last; removing jobs leaves it.
    const std::optional<ExportJob>& latestFinishedJob() const { return m_latestFinishedJob; }
    // The first job that is not finished.
    std::optional<ExportJob> activeJob() const;
    bool isExporting() const { return m_isRunning; }

    // Queues an export of snapshots of `composition` and `project` into the
    // local file `outputURL`, and starts it when nothing else is running.
    void enqueue(const Composition& composition, const QMProject& project, const ExportSettings& settings,
                 const QUrl& outputURL);
    // Asks the running export to stop; its job then becomes cancelled.
    void cancelActive();
    // Cancels the job's export when it is the one running, else takes the job
    // out of the list (a waiting job then never runs).
    void removeJob(const QUuid& id);
    void removeFinishedJobs();

    // What announces the finished jobs: the window sets its attention
    // request on it.
    ExportCompletionNotifier& completionNotifier() { return m_notifier; }
    // In place of the completion notifier.
    void setAnnouncer(Announcer announcer) { m_announce = std::move(announcer); }
    // In place of rendering through the session (tests drive the queue with it).
    void setExportRunner(ExportRunner runner) { m_runner = std::move(runner); }
    // Where the window's project is stored (none while it was never saved),
    // asked as each job is queued: its movie never replaces that file.
    using ProjectFileSource = std::function<std::optional<QString>()>;
    void setProjectFileSource(ProjectFileSource source) { m_projectFile = std::move(source); }

Q_SIGNALS:
    void jobsChanged();
    void latestFinishedJobChanged();

private:
    void startNextIfIdle();
    void updateProgress(const QUuid& jobID, double fraction);
    void finish(const QUuid& jobID, const ExportJob::State& state);
    ExportJob* job(const QUuid& id);
    void joinWorker();

    std::vector<ExportJob> m_jobs;
    std::optional<ExportJob> m_latestFinishedJob;
    std::shared_ptr<ExportSession> m_activeSession;
    QThread* m_worker = nullptr;
    bool m_isRunning = false;
    ExportCompletionNotifier m_notifier;
    Announcer m_announce;
    ExportRunner m_runner;
    ProjectFileSource m_projectFile;
};
