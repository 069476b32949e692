/*
 * Draws a clip's length as a strip with the marked range and the playhead on it, and turns presses
 * and drags into seeks. It keeps no position of its own: painting reads the player, the mouse
 * handlers only call seek, and the player's signals then cause the repaint.
 */
#include "library/preview/SelectionScrubber.h"

#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Stands in for a zero duration, so the divisions below stay finite before media is loaded.
constexpr double minimumDuration = 0.001;

void capsule(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

SelectionScrubber::SelectionScrubber(MediaPreviewPlayer& player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("selectionScrubber"));
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyStatusTip(this, tr("Scrub · selection is the In/Out range"));
    for (const auto signal : {&MediaPreviewPlayer::currentTimeChanged, &MediaPreviewPlayer::durationChanged,
                              &MediaPreviewPlayer::inPointChanged, &MediaPreviewPlayer::outPointChanged})
        connect(&player, signal, this, qOverload<>(&QWidget::update));
}

// Seconds to pixels, without clamping. For width 200 and duration 10, in 2.5, out 7.5 and playhead
// 5 give 50, 150 and 100.
SelectionScrubber::Positions SelectionScrubber::positions(double width, double durationSeconds, double inSeconds,
                                                          double outSeconds, double playSeconds)
{
    const double w = std::max(width, 1.0);
    const double d = std::max(durationSeconds, minimumDuration);
    return {inSeconds / d * w, outSeconds / d * w, playSeconds / d * w};
}

// The inverse for one point, clamped to the strip: with width 200 and duration 10, x = 50 gives
// 2.5 and x = 250 gives 10.
double SelectionScrubber::secondsAt(double x, double width, double durationSeconds)
{
    const double w = std::max(width, 1.0);
    const double d = std::max(durationSeconds, minimumDuration);
    return std::clamp(x / w, 0.0, 1.0) * d;
}

void SelectionScrubber::paintEvent(QPaintEvent*)
{
    using namespace QMTheme;
    const Positions at = positions(width(), m_player.duration().seconds(), m_player.inPoint().seconds(),
                                   m_player.outPoint().seconds(), m_player.currentTime().seconds());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double middle = height() / 2.0;
    capsule(painter, QRectF(0, middle - 4, width(), 8), Palette::trackBackground());
    // At least 2 wide, so an empty range can still be seen.
    capsule(painter, QRectF(at.inX, middle - 4, std::max(at.outX - at.inX, 2.0), 8), Palette::accentMuted());
    capsule(painter, QRectF(std::max(at.playX - 1, 0.0), middle - 7, 2, 14), Palette::playhead());
}

void SelectionScrubber::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    scrubTo(event->position().x());
}

void SelectionScrubber::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports held buttons in buttons(); its button() is always NoButton.
    if (event->buttons().testFlag(Qt::LeftButton))
        scrubTo(event->position().x());
}

void SelectionScrubber::scrubTo(double x)
{
    m_player.seek(QMTime::fromSeconds(secondsAt(x, width(), m_player.duration().seconds())));
}
