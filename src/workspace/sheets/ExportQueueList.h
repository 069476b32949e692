#pragma once

// The jobs of a window's export queue as a list of small cards: the output
// file name, the state, a progress bar while the job renders, the failure
// message after a failure, and a button that cancels or removes the job,
// under a header with "Clear Finished". It keeps no state of its own and
// follows the queue's job list.
//
// A card's parts are named "fileNameLabel", "stateLabel", "progressBar",
// "messageLabel" and "cancelButton"; the header's link "clearFinishedButton".

#include "export/ExportJob.h"

#include <QUuid>
#include <QWidget>

#include <vector>

class ExportQueue;
class QLabel;
class QProgressBar;
class QVBoxLayout;

class ElidedLabel;

namespace sheetwidgets {
class LinkButton;
} // namespace sheetwidgets
class IconButton;

// One job's card.
class ExportQueueCard : public QWidget {
    Q_OBJECT

public:
    ExportQueueCard(ExportQueue& queue, const QUuid& jobID, QWidget* parent = nullptr);

    const QUuid& jobID() const { return m_jobID; }
    void display(const ExportJob& job);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUuid m_jobID;
    ElidedLabel* m_fileName;
    QLabel* m_state;
    QProgressBar* m_progress;
    QLabel* m_message;
    IconButton* m_cancel;
};

class ExportQueueList : public QWidget {
    Q_OBJECT

public:
    explicit ExportQueueList(ExportQueue& queue, QWidget* parent = nullptr);

    // The cards in the queue's order.
    const std::vector<ExportQueueCard*>& cards() const { return m_cards; }

private:
    void refresh();

    ExportQueue& m_queue;
    sheetwidgets::LinkButton* m_clearFinished;
    QVBoxLayout* m_stack;
    std::vector<ExportQueueCard*> m_cards;
};
