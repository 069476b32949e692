/*
 * Shows the state of one export job as a strip with icon, title, progress, error message and file
 * path. The queue's signals lead to a single refresh, which picks the job to show and rewrites the
 * widgets from it, so no state is carried from one job to the next apart from the output path and
 * the background colour. The path is kept for the reveal button and the colour for painting. The
 * queue is held by reference and has to outlive the banner.
 */
#include "workspace/sheets/ExportStatusBanner.h"

#include "export/ExportQueue.h"
#include "model/animation/Rounding.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/ExportStateColor.h"
#include "ui/theme/Theme.h"
#include "ui/actions/RevealFile.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace sheetwidgets;

ExportStatusBanner::ExportStatusBanner(ExportQueue& queue, QWidget* parent) : QWidget(parent), m_queue(queue)
{
    using namespace QMTheme;
    // Not fixed: a wrapped failure message makes it taller for its width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(int(Spacing::medium), int(Spacing::small), int(Spacing::medium), int(Spacing::small));
    stack->setSpacing(int(Spacing::tight));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Spacing::small));
    m_icon = new ExportSymbol(QStringLiteral("clock"), 15, Palette::accent(), this);
    m_icon->setObjectName(QStringLiteral("icon"));
    row->addWidget(m_icon);
    m_title = new ElidedLabel(Typography::labelStrong(), Palette::textPrimary(), Qt::ElideRight, this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    row->addWidget(m_title, 1);
    m_revealButton = new LinkButton(RevealFile::title(), false, this);
    m_revealButton->setObjectName(QStringLiteral("revealButton"));
    applyStatusTip(m_revealButton, tr("Reveal the finished file"));
    connect(m_revealButton, &QAbstractButton::clicked, this, &ExportStatusBanner::revealOutput);
    row->addWidget(m_revealButton);
    stack->addLayout(row);

    m_progress = thinProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    stack->addWidget(m_progress);
    m_percentage = styledLabel(QString(), Typography::label(), Palette::textSecondary(), this);
    m_percentage->setTextFormat(Qt::PlainText);
    m_percentage->setObjectName(QStringLiteral("percentageLabel"));
    stack->addWidget(m_percentage);
    m_message = new ElidedLabel(Typography::label(), Palette::danger(), Qt::ElideRight, this);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setMaximumLines(2);
    stack->addWidget(m_message);
    m_path = new ElidedLabel(Typography::label(), Palette::textSecondary(), Qt::ElideMiddle, this);
    m_path->setObjectName(QStringLiteral("pathLabel"));
    stack->addWidget(m_path);

    // Both signals are needed, since the displayed job can come from either the active or the
    // finished one.
    connect(&m_queue, &ExportQueue::jobsChanged, this, &ExportStatusBanner::refresh);
    connect(&m_queue, &ExportQueue::latestFinishedJobChanged, this, &ExportStatusBanner::refresh);
    // Last, because it writes to all the widgets made above. It also hides the banner at once if
    // there is no job yet.
    refresh();
}

// A running export takes precedence over the last result, which returns once nothing is active.
// With neither, the result is empty and the banner hides.
std::optional<ExportJob> ExportStatusBanner::displayedJob() const
{
    if (std::optional<ExportJob> active = m_queue.activeJob())
        return active;
    return m_queue.latestFinishedJob();
}

QString ExportStatusBanner::iconName(const ExportJob::State& state)
{
    using Kind = ExportJob::State::Kind;
    switch (state.kind()) {
    case Kind::waiting:
        return QStringLiteral("clock");
    case Kind::rendering:
        return QStringLiteral("arrow.down.circle");
    case Kind::completed:
        return QStringLiteral("checkmark.circle.fill");
    case Kind::failed:
        return QStringLiteral("xmark.octagon.fill");
    case Kind::cancelled:
        return QStringLiteral("slash.circle");
    }
    return {};
}

QColor ExportStatusBanner::color(const ExportJob::State& state)
{
    return QMTheme::exportStateColor(state, QMTheme::Palette::accent());
}

QColor ExportStatusBanner::background(const ExportJob::State& state)
{
    using Kind = ExportJob::State::Kind;
    switch (state.kind()) {
    case Kind::completed:
    // Only the two outcomes worth noticing are tinted. The faint alpha relies on `paintEvent`
    // filling an opaque base first.
    case Kind::failed:
        // A tint of the state's own colour.
        return QMTheme::withAlpha(color(state), 0.12);
    case Kind::waiting:
    case Kind::rendering:
    case Kind::cancelled:
        break;
    }
    return QMTheme::Palette::panelElevated();
}

QString ExportStatusBanner::title(const ExportJob& job)
{
    const QString fileName = job.outputURL.fileName();
    using Kind = ExportJob::State::Kind;
    switch (job.state.kind()) {
    case Kind::waiting:
        return tr("Waiting — %1").arg(fileName);
    case Kind::rendering:
        return tr("Exporting — %1").arg(fileName);
    case Kind::completed:
        return tr("Export complete — %1").arg(fileName);
    case Kind::failed:
        return tr("Export failed — %1").arg(fileName);
    // The one title without a file name.
    case Kind::cancelled:
        return tr("Export cancelled");
    }
    return {};
}

// Turns a fraction into whole percent: 0.426 gives 43.
int ExportStatusBanner::percentage(double progress)
{
    return int(roundToInt64(progress * 100));
}

void ExportStatusBanner::refresh()
{
    const std::optional<ExportJob> job = displayedJob();
    if (!job) {
        setVisible(false);
        return;
    }
    // A banner without a parent is a window of its own: its owner shows it.
    if (parentWidget())
        setVisible(true);
    using Kind = ExportJob::State::Kind;
    const Kind kind = job->state.kind();
    // Stored for every state, though the button that uses it is visible only after completion. A
    // URL that is not a local file gives an empty path, which `revealOutput` ignores.
    m_outputPath = job->outputURL.toLocalFile();
    m_icon->setName(iconName(job->state));
    m_icon->setColor(color(job->state));
    m_title->setFullText(title(*job));
    m_revealButton->setVisible(kind == Kind::completed);
    m_progress->setVisible(kind == Kind::rendering);
    m_percentage->setVisible(kind == Kind::rendering);
    if (kind == Kind::rendering) {
        const double progress = job->state.progress();
        // The bar counts in thousandths, so it moves more smoothly than the label: 0.426 sets it
        // to 426 while the text reads 43%. Values outside 0 to 1 are clamped.
        m_progress->setValue(int(roundToInt64(std::clamp(progress, 0.0, 1.0) * 1000)));
        // Both texts go in through one `arg` call. With chained calls, a file name containing
        // something like %1 could be taken for a placeholder.
        m_percentage->setText(
            tr("%1% \u00b7 %2").arg(QString::number(percentage(progress)), job->outputURL.fileName()));
    }
    m_message->setVisible(kind == Kind::failed);
    // Cleared in the other states, so an earlier failure's text does not linger in the hidden
    // label.
    m_message->setFullText(kind == Kind::failed ? job->state.message() : QString());
    m_path->setVisible(kind == Kind::completed);
    m_path->setFullText(kind == Kind::completed ? m_outputPath : QString());
    const QColor fill = background(job->state);
    // Progress can refresh the banner often, so a repaint is requested only when the fill really
    // changes.
    if (fill != m_background) {
        m_background = fill;
        update();
    }
}

void ExportStatusBanner::revealOutput()
{
    // The file is not looked for first: the file manager says if it is gone.
    if (m_outputPath.isEmpty())
        return;
    // Told perhaps after the banner is gone.
    const QPointer<ExportStatusBanner> self(this);
    const FileRevealer::Unavailable unavailable = [self](const QString& message) {
        if (self)
            Q_EMIT self->revealUnavailable(message);
    };
    // A handler set in `m_reveal` replaces the file manager. Both get the same callback for
    // reporting that revealing is not possible.
    if (m_reveal)
        m_reveal(m_outputPath, unavailable);
    else
        FileRevealer::reveal(m_outputPath, unavailable);
}

void ExportStatusBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The state's tint over the sheet's own background.
    painter.fillRect(rect(), QMTheme::Palette::panelBackground());
    // Drawn second, as a translucent tint needs the base colour beneath it.
    painter.fillRect(rect(), m_background);
}
