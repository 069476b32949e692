/*
 * Lists the jobs of an export queue, one card per job, and keeps the list in step with it. The
 * jobsChanged signal runs refresh(), which matches cards to jobs by id, creates and removes cards
 * as needed and has each card display its job. The buttons work the other way: they only ask the
 * queue to remove jobs, and the list changes when the queue reports it. The list and the cards'
 * buttons refer to the queue without owning it, so it must stay alive while they are in use.
 */
#include "workspace/sheets/ExportQueueList.h"

#include "export/ExportQueue.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/ExportStateColor.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include <map>

using namespace sheetwidgets;

// ---- ExportQueueCard ----

ExportQueueCard::ExportQueueCard(ExportQueue& queue, const QUuid& jobID, QWidget* parent)
    : QWidget(parent), m_jobID(jobID)
{
    using namespace QMTheme;
    const int inset = int(Spacing::small);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(inset, inset, inset, inset);
    lines->setSpacing(QMTheme::PixelSpacing::minimal);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_fileName = new ElidedLabel(Typography::labelStrong(), Palette::textPrimary(), Qt::ElideRight, this);
    m_fileName->setObjectName(QStringLiteral("fileNameLabel"));
    row->addWidget(m_fileName, 1);
    m_state = styledLabel(QString(), Typography::label(), Palette::textSecondary(), this);
    m_state->setObjectName(QStringLiteral("stateLabel"));
    row->addWidget(m_state);
    m_cancel = new IconButton(
        QStringLiteral("xmark.circle.fill"), tr("Cancel or remove this export"), Palette::textTertiary(),
        [&queue, jobID] { queue.removeJob(jobID); }, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // The symbol is one of the export states' own drawings.
    auto* symbol = new ExportSymbol(QStringLiteral("xmark.circle.fill"), 15, Palette::textTertiary());
    m_cancel->setLabel(symbol);
    m_cancel->setFixedSize(int(Metrics::iconButton), int(Metrics::iconButton));
    row->addWidget(m_cancel);
    lines->addLayout(row);

    m_progress = thinProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    lines->addWidget(m_progress);
    m_message = styledLabel(QString(), Typography::label(), Palette::danger(), this);
    // Shown as plain text, so a message holding angle brackets is not read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(m_message);
}

// Sets every part that depends on the job's state, because the same card is reused as the job
// moves from one state to the next.
void ExportQueueCard::display(const ExportJob& job)
{
    m_fileName->setFullText(job.outputURL.fileName());
    m_state->setText(job.state.displayName());
    setTextColor(m_state, QMTheme::exportStateColor(job.state, QMTheme::Palette::textSecondary()));
    const bool rendering = job.state.kind() == ExportJob::State::Kind::rendering;
    m_progress->setVisible(rendering);
    // The fraction is clamped and scaled to thousandths: 0.25 gives 250 and 1.2 gives 1000.
    if (rendering)
        m_progress->setValue(int(std::clamp(job.state.progress(), 0.0, 1.0) * 1000));
    const bool failed = job.state.kind() == ExportJob::State::Kind::failed;
    m_message->setVisible(failed);
    m_message->setText(failed ? job.state.message() : QString());
}

void ExportQueueCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
    painter.fillPath(shape, QMTheme::Palette::panelElevated());
}

// ---- ExportQueueList ----

ExportQueueList::ExportQueueList(ExportQueue& queue, QWidget* parent) : QWidget(parent), m_queue(queue)
{
    using namespace QMTheme;
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(int(Spacing::small));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(styledLabel(tr("QUEUE"), Typography::panelTitle(), Palette::textTertiary(), this));
    header->addStretch(1);
    m_clearFinished = new LinkButton(tr("Clear Finished"), false, this);
    m_clearFinished->setObjectName(QStringLiteral("clearFinishedButton"));
    applyStatusTip(m_clearFinished, tr("Remove completed and failed exports from this list"));
    connect(m_clearFinished, &QAbstractButton::clicked, this, [this] { m_queue.removeFinishedJobs(); });
    header->addWidget(m_clearFinished);
    m_stack->addLayout(header);

    connect(&m_queue, &ExportQueue::jobsChanged, this, &ExportQueueList::refresh);
    // This first call shows jobs that were queued before the list existed. The header must already
    // be in the layout, as refresh() counts on it being at index 0.
    refresh();
}

void ExportQueueList::refresh()
{
    // Cards are kept by job, so a progress report never rebuilds the card
    // (and the button) under the pointer.
    std::map<QUuid, ExportQueueCard*> existing;
    for (ExportQueueCard* card : m_cards)
        existing.emplace(card->jobID(), card);
    std::vector<ExportQueueCard*> cards;
    for (const ExportJob& job : m_queue.jobs()) {
        ExportQueueCard* card = nullptr;
        if (const auto found = existing.find(job.id); found != existing.end()) {
            card = found->second;
            // Taking a matched card out leaves in this map only the cards whose job is gone.
            existing.erase(found);
        } else {
            card = new ExportQueueCard(m_queue, job.id, this);
        }
        card->display(job);
        cards.push_back(card);
    }
    // Done before the cards are placed: with A gone from A, B, C, the other two already stand at 1
    // and 2 and need no move.
    for (const auto& [id, card] : existing) {
        m_stack->removeWidget(card);
        card->hide();
        // A click on the card's own button may have led here, so the card is hidden at once but
        // deleted only later, when that button's handler has returned.
        card->deleteLater();
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        // The header holds layout index 0, so card i belongs at i + 1. With cards A, C and jobs C,
        // A, card C moves from 2 to 1 and A, now at 2, stays put. A new card is not in the layout
        // yet, so indexOf() gives -1 and it is inserted.
        if (m_stack->indexOf(cards[i]) != int(i) + 1) {
            m_stack->removeWidget(cards[i]);
            m_stack->insertWidget(int(i) + 1, cards[i]);
        }
        cards[i]->setVisible(true);
    }
    m_cards = std::move(cards);
}
