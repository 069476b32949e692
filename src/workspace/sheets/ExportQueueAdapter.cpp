/*
 * Owns an export queue and presents it through the workspace's queue interface, translating the
 * latest finished job into that interface's own type and passing on its change signal.
 */
#include "workspace/sheets/ExportQueueAdapter.h"

ExportQueueAdapter::ExportQueueAdapter(QObject* parent) : WorkspaceExportQueue(parent), m_queue(new ExportQueue(this))
{
    connect(m_queue, &ExportQueue::latestFinishedJobChanged, this, &WorkspaceExportQueue::latestFinishedJobChanged);
}

// The queue is a child of the adapter, so Qt deletes it and nothing is left to do here.
ExportQueueAdapter::~ExportQueueAdapter() = default;

std::optional<WorkspaceExportQueue::FinishedJob> ExportQueueAdapter::latestFinishedJob() const
{
    if (const std::optional<ExportJob>& job = m_queue->latestFinishedJob())
        return finishedJob(*job);
    return std::nullopt;
}

WorkspaceExportQueue::FinishedJob ExportQueueAdapter::finishedJob(const ExportJob& job)
{
    FinishedJob finished;
    finished.id = job.id;
    // Comes out empty when the URL is not a local file.
    finished.outputPath = job.outputURL.toLocalFile();
    using Kind = ExportJob::State::Kind;
    // There is no default case, so a compiler can warn when a kind is added without a match here.
    switch (job.state.kind()) {
    case Kind::waiting:
        finished.state = FinishedJob::State::waiting;
        break;
    case Kind::rendering:
        finished.state = FinishedJob::State::rendering;
        break;
    case Kind::completed:
        finished.state = FinishedJob::State::completed;
        break;
    case Kind::failed:
        finished.state = FinishedJob::State::failed;
        finished.failureMessage = job.state.message();
        break;
    case Kind::cancelled:
        finished.state = FinishedJob::State::cancelled;
        break;
    }
    return finished;
}
