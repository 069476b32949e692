#pragma once

// A window's export queue as the workspace window sees it: the job that
// finished last and a notice when it changes. The adapter owns the queue;
// the export sheet reaches the queue itself through it.

#include "document/ProjectDocument.h" // WorkspaceContext guards a pointer to it
#include "export/ExportQueue.h"
#include "ui/WorkspaceContext.h"

class ExportQueueAdapter : public WorkspaceExportQueue {
    Q_OBJECT

public:
    explicit ExportQueueAdapter(QObject* parent = nullptr);
    ~ExportQueueAdapter() override;

    ExportQueue& queue() { return *m_queue; }

    std::optional<FinishedJob> latestFinishedJob() const override;

    // The window's view of a job.
    static FinishedJob finishedJob(const ExportJob& job);

private:
    ExportQueue* m_queue;
};
