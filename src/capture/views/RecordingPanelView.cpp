/*
 * Lays out the panel's row and keeps its readings in step with the controller. Each elapsedChanged
 * signal runs showTimes, which reads the time and the dropped count afresh, so the view stores
 * neither as a number. Stop goes the other way, as a queued call on the controller. The controller
 * is held by reference and must stay alive while the view can still be clicked.
 */
#include "capture/views/RecordingPanelView.h"

#include "capture/DroppedFrames.h"
#include "capture/RecordingPanel.h"
#include "capture/ScreenRecordingController.h"
#include "capture/views/RecordingClockLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

RecordingPanelView::RecordingPanelView(ScreenRecordingController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    using namespace QMTheme;
    setObjectName(QStringLiteral("recordingPanelView"));
    setFixedSize(RecordingPanel::panelWidth, RecordingPanel::panelHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(PixelSpacing::medium, 0, PixelSpacing::medium, 0);
    row->setSpacing(PixelSpacing::small);

    auto* dot = new SymbolLabel(QStringLiteral("circle.fill"), QMTheme::Metrics::Symbol::small, this);
    dot->setObjectName(QStringLiteral("recordingDot"));
    dot->setColor(Palette::danger());
    row->addWidget(dot, 0, Qt::AlignVCenter);

    // The clock, and under it, once the movie has lost pictures, how many.
    auto* times = new QVBoxLayout;
    times->setContentsMargins(0, 0, 0, 0);
    times->setSpacing(0);
    // The equal stretches above and below keep the clock in the middle while the dropped count is
    // hidden, and centre the pair once it shows.
    times->addStretch(1);
    m_clock = new RecordingClockLabel(Typography::labelStrong(), Palette::textPrimary(), this);
    m_clock->setObjectName(QStringLiteral("recordingClock"));
    m_clock->setText(RecordingClockLabel::timecode(controller.elapsed()));
    times->addWidget(m_clock, 0, Qt::AlignLeft);
    m_dropped = new QLabel(this);
    m_dropped->setObjectName(QStringLiteral("recordingDroppedFrames"));
    m_dropped->setFont(systemFont(9));
    QPalette warning = m_dropped->palette();
    warning.setColor(QPalette::WindowText, Palette::warning());
    m_dropped->setPalette(warning);
    times->addWidget(m_dropped, 0, Qt::AlignLeft);
    times->addStretch(1);
    row->addLayout(times);
    row->addStretch(1);

    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setObjectName(QStringLiteral("recordingStopButton"));
    m_stop->setFont(Typography::labelStrong());
    m_stop->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("stop.fill"), Metrics::Capture::stopSymbolSize,
                                             Palette::onAccent(), devicePixelRatioF())));
    m_stop->setIconSize(QSize(Metrics::Capture::stopSymbolSize, Metrics::Capture::stopSymbolSize));
    // The button never takes the keyboard focus, neither by a click nor by Tab.
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->setAutoDefault(false);
    // The first arg call fills %1 and %2 together; each later one fills the lowest number still
    // left, so the radius lands in %3 and the pressed colour in %4. The order of the calls
    // matters. darker(125) divides the colour's brightness by 1.25, so 200 becomes 160.
    m_stop->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                                         " padding: 2px 8px; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(css(Palette::danger()), css(Palette::onAccent()))
                              .arg(int(Radius::small))
                              .arg(css(Palette::danger().darker(125))));
    row->addWidget(m_stop, 0, Qt::AlignVCenter);

    // The click finishes before the stop begins: the stop takes this panel
    // down.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // Captures the controller's pointer and not the view, which may be gone when the queued
        // call runs. With the controller as the context object, Qt drops the call if the
        // controller is destroyed first.
        QMetaObject::invokeMethod(
            &m_controller, [controller = &m_controller] { controller->stop(); }, Qt::QueuedConnection);
    });
    connect(&controller, &ScreenRecordingController::elapsedChanged, this, &RecordingPanelView::showTimes);
    // Hides the dropped count, or fills it in, before the first signal arrives.
    showTimes();
}

void RecordingPanelView::showTimes()
{
    m_clock->setText(RecordingClockLabel::timecode(m_controller.elapsed()));
    // The panel has room for the count only; the tip says what it counts.
    const int dropped = m_controller.droppedFrames();
    m_dropped->setText(dropped > 0 ? tr("%1 dropped").arg(dropped) : QString());
    m_dropped->setToolTip(droppedFramesNote(dropped));
    // A hidden label gives up its place in the layout, so the clock has the column to itself.
    m_dropped->setVisible(dropped > 0);
}

void RecordingPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelBackground());
}
