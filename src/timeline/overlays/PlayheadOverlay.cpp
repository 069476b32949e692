/*
 * Draws the playhead and keeps its grab strip in place over it. The signals connected in the
 * constructor lead to follow(), which works out x, asks for a repaint of the old and new places
 * and moves the strip. Input runs the other way: the strip's scrubAt() turns the pointer into a
 * time for TimelineScrub. Both directions use the same metrics and horizontal offset, so
 * playheadX() and scrubAt() must stay inverse to each other.
 */
#include "timeline/overlays/PlayheadOverlay.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "timeline/gestures/TimelineScrub.h"
#include "timeline/marks/TimelinePlayhead.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/TimelinePanelState.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PlayheadOverlay::PlayheadOverlay(TimelinePanelState& state, PlaybackController& playback, TimelineScrub& scrub,
                                 QWidget* parent)
    : QWidget(parent), m_state(state), m_playback(playback), m_scrub(scrub)
{
    setObjectName(QLatin1String(TimelinePartNames::playheadOverlay));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    const TimelineViewState& view = state.context().editor().timelineView();
    connect(&playback, &PlaybackController::currentTimeChanged, this, &PlayheadOverlay::follow);
    // The mark looks different while scrubbing: drawn again where it is.
    connect(&scrub, &TimelineScrub::isScrubbingChanged, this, [this] {
        // follow() alone would skip the repaint, since neither the rectangle nor x changes when
        // scrubbing starts or stops.
        update(m_paintedRect);
        follow();
    });
    connect(&state, &TimelinePanelState::offsetsChanged, this, &PlayheadOverlay::follow);
    connect(&state, &TimelinePanelState::viewportSizeChanged, this, &PlayheadOverlay::follow);
    connect(&view, &TimelineViewState::pixelsPerSecondChanged, this, &PlayheadOverlay::follow);
    connect(&state.context().document(), &ProjectDocument::projectChanged, this, &PlayheadOverlay::follow);
}

double PlayheadOverlay::playheadX() const
{
    return m_state.metrics().x(m_playback.currentTime()) - m_state.horizontalOffset();
}

double PlayheadOverlay::markHeight() const
{
    return TimelinePanelState::rulerHeight + std::max(0.0, m_state.viewportSize().height());
}

QRect PlayheadOverlay::markRect(double x) const
{
    // Rounded outwards to whole pixels, so that soft edges are covered, then cut to the widget:
    // out of view the result is empty.
    return TimelinePlayhead::paintedRect(x, markHeight()).toAlignedRect().intersected(rect());
}

void PlayheadOverlay::setGrabStrip(QWidget* strip)
{
    m_grabStrip = strip;
    follow();
}

void PlayheadOverlay::follow()
{
    const double x = playheadX();
    // Only where the mark was and where it is now: a playhead step repaints
    // two narrow strips, whatever the timeline holds.
    const QRect now = markRect(x);
    // A change that leaves the mark where it is (most edits) repaints
    // nothing: what lies under the strip is drawn again with it.
    if (now != m_paintedRect || x != m_paintedX)
        update(m_paintedRect.united(now));
    // Kept for the next call, which must erase the mark here. x is kept as well because a move
    // from 10.2 to 10.4 can leave the whole-pixel rectangle the same while the mark is drawn
    // differently.
    m_paintedRect = now;
    m_paintedX = x;
    if (m_grabStrip) {
        const QRect handle(int(std::lround(x - TimelinePlayhead::grabWidth / 2)), 0, int(TimelinePlayhead::grabWidth),
                           int(TimelinePanelState::rulerHeight));
        const QRect shown = handle.intersected(rect());
        m_grabStrip->setVisible(!shown.isEmpty());
        // The strip is a sibling, so its geometry is in the parent's coordinates: with the overlay
        // at x = 200, a handle at 40 goes to 240.
        if (!shown.isEmpty())
            m_grabStrip->setGeometry(shown.translated(pos()));
    }
}

void PlayheadOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const double x = playheadX();
    if (x + TimelinePlayhead::grabWidth < 0 || x - TimelinePlayhead::grabWidth > width())
        return;
    TimelinePlayhead::paint(painter, x, markHeight(), m_scrub.isScrubbing());
}

void PlayheadOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow();
}

// Moving the overlay leaves x as it was, but the strip's place is derived from pos() and has to be
// set again.
void PlayheadOverlay::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    follow();
}

PlayheadGrabStrip::PlayheadGrabStrip(TimelinePanelState& state, TimelineScrub& scrub, QWidget* overlay,
                                     QWidget* parent)
    : QWidget(parent), m_state(state), m_scrub(scrub), m_overlay(overlay)
{
    setObjectName(QLatin1String(TimelinePartNames::playheadGrab));
    setAttribute(Qt::WA_NoSystemBackground);
    applyStatusTip(this, tr("Drag the playhead"));
}

// The strip moves with the playhead, so a position local to it means little by itself. In the
// overlay, x = 50 with an offset of 300 is content x 350, which becomes the time.
void PlayheadGrabStrip::scrubAt(const QPointF& local)
{
    // The overlay and the strip are siblings in the body.
    const QPointF inView = m_overlay->mapFrom(parentWidget(), mapToParent(local));
    m_scrub.scrub(m_state.metrics().timeForX(inView.x() + m_state.horizontalOffset()));
}

void PlayheadGrabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isDragging = true;
    scrubAt(event->position());
}

void PlayheadGrabStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isDragging)
        return;
    // No left button held means the release went elsewhere; without this the scrub would go on
    // with the button up.
    if (!(event->buttons() & Qt::LeftButton)) {
        cancel();
        return;
    }
    scrubAt(event->position());
}

void PlayheadGrabStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_isDragging)
        return;
    m_isDragging = false;
    m_scrub.endScrub();
}

void PlayheadGrabStrip::cancel()
{
    if (!m_isDragging)
        return;
    m_isDragging = false;
    m_scrub.endScrub();
}
