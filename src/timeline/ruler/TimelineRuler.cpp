/*
 * Draws a time ruler with ticks, markers and the work area, and turns mouse input on it into
 * playhead scrubs and work area changes. It writes nothing to the project itself: each change goes
 * out through the callbacks, and a change in the document leads to a repaint only if what was last
 * painted differs. Drawing and hit testing share content coordinates, the widget's x plus the
 * horizontal scroll offset. A left press picks a target and starts a gesture, moves feed it, and
 * cancelGesture ends it however it ends. The range and tick arithmetic is in functions that hold
 * no state.
 */
#include "timeline/ruler/TimelineRuler.h"

#include "document/ProjectDocument.h"
#include "model/project/Composition.h"
#include "timeline/ruler/TimelineRulerCallbacks.h"
#include "timeline/TimelinePanelState.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rulerHeight = QMTheme::Metrics::timelineRulerHeight;
// The bar lies flush with the ruler's bottom edge; this is its top.
constexpr double rulerBarY = rulerHeight - TimelineRuler::barHeight;
// How far a marker flag reaches to each side of its time.
constexpr double markerReach = 8;

QColor rulerShade(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

// The body target: the bar less the outer handle width at each end, at
// least 20 points of bar counted, and 6 points taller than the bar.
QRectF rulerBodyTarget(const TimelineMetrics& metrics, const QMTimeRange& workArea)
{
    const double x = metrics.x(workArea.start);
    // Four points stay between the two handle widths however short the work area is: one of zero
    // length still gets a body target 4 wide, starting one handle width right of its start.
    const double outer = std::max(metrics.width(workArea.duration), 2 * TimelineRuler::handleWidth + 4);
    const double width = std::max(0.0, outer - 2 * TimelineRuler::handleWidth);
    const double height = TimelineRuler::barHeight + 6;
    const QPointF centre(x + outer / 2, rulerBarY + TimelineRuler::barHeight / 2);
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// The frame is centred on the time and stands on the ruler's bottom edge, so for a work area
// starting at 0 half of it lies left of the content's origin.
QRectF rulerHandleFrame(double x)
{
    return QRectF(x - TimelineRuler::handleFrameWidth / 2, rulerHeight - TimelineRuler::handleFrameHeight,
                  TimelineRuler::handleFrameWidth, TimelineRuler::handleFrameHeight);
}

} // namespace

// ---- The rules. ----

TimelineRuler::TickPlan TimelineRuler::tickPlan(const TimelineMetrics& metrics, const Timecode& timecode,
                                                double scrollOffset, double visibleWidth)
{
    // Positions are in content coordinates. At 100 points a second, a major tick each second with
    // five minor steps, scrolled to 250 in a view 400 wide, first is 2 and last is 7: majors fall
    // at 200 to 700, and minors, 20 apart, are kept from 260 to 640. The major left of the view is
    // included because its label and the minors after it can reach into view.
    TickPlan plan;
    const double major = metrics.majorTickInterval();
    const int minorCount = metrics.minorTicksPerMajor();
    const double zoom = metrics.pixelsPerSecond;
    // Both are divisors below. The negated form also turns away a NaN, which a plain "<= 0" would
    // let through.
    if (!(major > 0) || !(zoom > 0))
        return plan;
    const double first = std::max(0.0, std::floor(scrollOffset / zoom / major));
    const double last = std::ceil((scrollOffset + visibleWidth) / zoom / major);
    const double limit = metrics.contentWidth() / zoom;
    const double right = scrollOffset + visibleWidth;
    const double step = major / minorCount * zoom;
    for (double i = first; i <= last; i += 1) {
        const double t = i * major;
        // No major tick is placed past the end of the content, even when the view is wider.
        if (t > limit)
            break;
        const double x = t * zoom;
        plan.majors.push_back({x, timecode.shortStringFor(QMTime::fromSeconds(t))});
        // With one step per major there is nothing between the majors. A count of 0 would make the
        // step infinite, but it is never used past this line.
        if (minorCount <= 1)
            continue;
        for (int j = 1; j < minorCount; ++j) {
            const double minor = x + j * step;
            if (minor >= scrollOffset && minor <= right)
                plan.minors.push_back(minor);
        }
    }
    return plan;
}

bool TimelineRuler::isMarkerInView(double x, double scrollOffset, double visibleWidth)
{
    // The reach keeps a flag whose time is just outside the view but whose side still shows: with
    // the view starting at 100, a marker at 97 is drawn, as its flag extends to 101.
    return x >= scrollOffset - markerReach && x <= scrollOffset + visibleWidth + markerReach;
}

// Moves the whole range and keeps its length when it meets either end. In a composition of 10 s, a
// work area of 2 to 5 s moved by -3 s becomes 0 to 3 s, and moved by 7 s becomes 7 to 10 s.
QMTimeRange TimelineRuler::shiftWorkArea(const QMTimeRange& origin, const QMTime& delta, const QMTime& duration,
                                         const QMTime& frame)
{
    QMTime start = origin.start + delta;
    QMTime end = origin.end() + delta;
    if (start < QMTime::zero) {
        // The end is moved first, because it needs the start while that is still negative.
        end = end - start;
        start = QMTime::zero;
    }
    if (duration < end) {
        start = start - (end - duration);
        end = duration;
        // Reached when the range is longer than the composition: it then covers all of it and
        // loses the excess length.
        if (start < QMTime::zero)
            start = QMTime::zero;
    }
    end = std::max(end, start + frame);
    return QMTimeRange::fromStartEnd(start, end);
}

// Only the start moves. It is held between zero and one frame before the fixed end, so dragging
// past the end bracket stops there and does not swap the two.
QMTimeRange TimelineRuler::draggedStart(const QMTimeRange& origin, const QMTime& time, const QMTime& frame)
{
    const QMTime start = std::min(std::max(QMTime::zero, time), origin.end() - frame);
    return QMTimeRange::fromStartEnd(start, origin.end());
}

QMTimeRange TimelineRuler::draggedEnd(const QMTimeRange& origin, const QMTime& time, const QMTime& duration,
                                      const QMTime& frame)
{
    // The minimum length is applied last, so it wins over the composition's end where the two
    // conflict.
    const QMTime end = std::max(std::min(time, duration), origin.start + frame);
    return QMTimeRange::fromStartEnd(origin.start, end);
}

QMTimeRange TimelineRuler::workAreaWithStart(const std::optional<QMTimeRange>& workArea, const QMTime& time,
                                             const QMTime& duration, const QMTime& frame)
{
    // Without a work area the new one runs to the composition's end: at 4 s in a composition of 10
    // s it is 4 to 10 s. With one of 2 to 5 s and a time of 8 s, the end stays at 5 s and the
    // start lands one frame before it.
    const QMTime end = workArea ? workArea->end() : duration;
    const QMTime start = std::max(QMTime::zero, std::min(time, end - frame));
    return QMTimeRange::fromStartEnd(start, end);
}

QMTimeRange TimelineRuler::workAreaWithEnd(const std::optional<QMTimeRange>& workArea, const QMTime& time,
                                           const QMTime& duration, const QMTime& frame)
{
    // The mirror of the start's rule: without a work area the new one begins at zero, and a time
    // before the present start gives an end one frame after that start.
    const QMTime start = workArea ? workArea->start : QMTime::zero;
    const QMTime end = std::min(std::max(time, start + frame), duration);
    return QMTimeRange::fromStartEnd(start, end);
}

// ---- The view. ----

TimelineRuler::TimelineRuler(TimelinePanelState& state, TimelineRulerCallbacks& callbacks, QWidget* parent)
    : QWidget(parent), m_state(state), m_callbacks(callbacks), m_tip(this)
{
    setObjectName(QStringLiteral("timelineRuler"));
    // Moves with no button down are needed too, for the tip that follows the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget before
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const auto repaint = [this] { update(); };
    connect(&state, &TimelinePanelState::offsetsChanged, this, repaint);
    connect(&state, &TimelinePanelState::viewportSizeChanged, this, repaint);
    connect(&state.context().editor().timelineView(), &TimelineViewState::pixelsPerSecondChanged, this, repaint);
    // Most edits (a keyframe dragged, a layer moved) change nothing drawn here.
    connect(&state.context().document(), &ProjectDocument::projectChanged, this, [this] {
        if (drawnState() != m_painted)
            update();
    });
}

// What a document change is compared by. The playhead's time is not part of it, so a playhead step
// asks for no repaint from here; a value newly drawn from the composition has to be added, or an
// edit to it alone goes unseen.
TimelineRuler::DrawnState TimelineRuler::drawnState() const
{
    const Composition& shown = composition();
    return DrawnState{metrics(), shown.duration, shown.workArea, shown.markers};
}

TimelineRuler::~TimelineRuler() = default;

const Composition& TimelineRuler::composition() const
{
    return m_state.composition();
}

TimelineMetrics TimelineRuler::metrics() const
{
    return m_state.metrics();
}

double TimelineRuler::scrollOffset() const
{
    return m_state.horizontalOffset();
}

double TimelineRuler::contentX(const QPointF& point) const
{
    return point.x() + scrollOffset();
}

// Without a work area the full range stands in, so the bar and brackets are still there to grab,
// and the first drag starts from that range.
QMTimeRange TimelineRuler::displayedWorkArea() const
{
    return composition().workArea.value_or(composition().fullRange());
}

TimelineRuler::Target TimelineRuler::targetAt(const QPointF& point) const
{
    const TimelineMetrics laid = metrics();
    // Only x is shifted, as the ruler scrolls sideways alone.
    const QPointF content(contentX(point), point.y());
    const QMTimeRange workArea = displayedWorkArea();
    // The end bracket lies over the start bracket, both over the bar.
    if (rulerHandleFrame(laid.x(workArea.end())).contains(content))
        return Target::endHandle;
    if (rulerHandleFrame(laid.x(workArea.start)).contains(content))
        return Target::startHandle;
    if (rulerBodyTarget(laid, workArea).contains(content))
        return Target::body;
    return Target::scrub;
}

QSize TimelineRuler::sizeHint() const
{
    return QSize(0, int(rulerHeight));
}

QSize TimelineRuler::minimumSizeHint() const
{
    return QSize(0, int(rulerHeight));
}

// ---- Drawing. ----

void TimelineRuler::paintEvent(QPaintEvent* event)
{
    // Kept for the next document change to compare with.
    m_painted = drawnState();
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelHeader());
    const TimelineMetrics laid = m_painted.metrics;
    painter.save();
    painter.setClipRect(rect());
    // From here to the restore everything is in content coordinates, which is why the dirty
    // rectangle is shifted the opposite way for the ticks.
    painter.translate(-scrollOffset(), 0);
    paintShades(painter, laid);
    paintTicks(painter, laid, QRectF(event->rect()).translated(scrollOffset(), 0));
    paintMarkers(painter, laid);
    paintWorkAreaBar(painter, laid);
    const QMTimeRange workArea = displayedWorkArea();
    paintBracket(painter, laid.x(workArea.start), true);
    // Painted last, so where the brackets overlap the one on top is the one targetAt picks.
    paintBracket(painter, laid.x(workArea.end()), false);
    painter.restore();
    // Back in widget coordinates, so the divider spans the widget whatever the scroll offset.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QMTheme::Palette::divider());
}

void TimelineRuler::paintShades(QPainter& painter, const TimelineMetrics& metrics) const
{
    const double contentWidth = metrics.contentWidth();
    const double left = scrollOffset();
    const double right = std::min(contentWidth, left + width());
    // Cuts a shade to the visible part of the content; one wholly out of view ends up with no
    // width and is skipped.
    const auto shade = [&](double from, double to, const QColor& colour) {
        from = std::max(from, left);
        to = std::min(to, right);
        if (to > from)
            painter.fillRect(QRectF(from, 0, to - from, rulerHeight), colour);
    };
    const double end = metrics.x(composition().duration);
    if (end < contentWidth)
        shade(end, contentWidth, rulerShade(0.35));
    // Without a work area the shade is there, but clear.
    if (!composition().workArea)
        return;
    // These shades add to the one above: past the composition's end, with the work area ending no
    // later, 0.65 times 0.78, about half, of the background's brightness is left.
    const double a = metrics.x(composition().workArea->start);
    const double b = metrics.x(composition().workArea->end());
    if (a > 0)
        shade(0, a, rulerShade(0.22));
    if (b < contentWidth)
        shade(b, contentWidth, rulerShade(0.22));
}

void TimelineRuler::paintTicks(QPainter& painter, const TimelineMetrics& metrics, const QRectF& dirty) const
{
    const double baseline = rulerHeight - barHeight - 1;
    // The plan covers the whole view, not just the dirty strip. A major tick left of the strip is
    // still drawn if its label reaches into it; the minor ticks are plain fills and are not
    // tested.
    const TickPlan plan = tickPlan(metrics, composition().timecode(), scrollOffset(), width());
    painter.setFont(QMTheme::Typography::value());
    const QFontMetricsF font(painter.font());
    for (const MajorTick& tick : plan.majors) {
        // A playhead step repaints two narrow strips: labels beside them
        // are not laid out again.
        if (tick.x > dirty.right() || tick.x + 4 + font.horizontalAdvance(tick.label) < dirty.left())
            continue;
        painter.fillRect(QRectF(tick.x, baseline - 8, 1, 8), QMTheme::Palette::textSecondary());
        painter.setPen(QMTheme::Palette::textSecondary());
        painter.drawText(QPointF(tick.x + 4, 3 + font.ascent()), tick.label);
    }
    QColor minor = QMTheme::Palette::textTertiary();
    minor.setAlphaF(0.6f);
    for (double x : plan.minors)
        painter.fillRect(QRectF(x, baseline - 4, 1, 4), minor);
}

void TimelineRuler::paintMarkers(QPainter& painter, const TimelineMetrics& metrics) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Marker& marker : composition().markers) {
        const double x = metrics.x(marker.time);
        if (!isMarkerInView(x, scrollOffset(), width()))
            continue;
        // The flag hangs from the top edge and its tip, 7 points down, marks the exact time.
        QPainterPath flag;
        flag.moveTo(x - 4, 0);
        flag.lineTo(x + 4, 0);
        flag.lineTo(x, 7);
        flag.closeSubpath();
        painter.setBrush(marker.color.toQColor());
        painter.drawPath(flag);
    }
    painter.restore();
}

void TimelineRuler::paintWorkAreaBar(QPainter& painter, const TimelineMetrics& metrics) const
{
    const QMTimeRange workArea = displayedWorkArea();
    const double x = metrics.x(workArea.start);
    // At least 2 points wide, so a very short work area stays visible when zoomed out.
    const double w = std::max(metrics.width(workArea.duration), 2.0);
    QColor colour = QMTheme::Palette::workArea();
    // Dimmed when no work area is set and the bar only stands for the full range.
    colour.setAlphaF(composition().workArea ? 1.0f : 0.45f);
    painter.fillRect(QRectF(x, rulerBarY, w, barHeight), colour);
}

// Draws a bracket centred on x that opens towards the bar: the start's upright is on the left, the
// end's on the right, each with a filled square at its lower outer corner.
void TimelineRuler::paintBracket(QPainter& painter, double x, bool isStart) const
{
    const double w = handleWidth;
    const double h = handleFrameHeight;
    const QPointF origin(x - w / 2, rulerHeight - h);
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QMTheme::Palette::workArea(), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (isStart) {
        const QPointF points[] = {{w - 1, 2}, {1, 2}, {1, h - 1}, {w - 1, h - 1}};
        painter.drawPolyline(points, 4);
        painter.fillRect(QRectF(0, h - 7, 6, 6), QMTheme::Palette::workArea());
    } else {
        const QPointF points[] = {{1, 2}, {w - 1, 2}, {w - 1, h - 1}, {1, h - 1}};
        painter.drawPolyline(points, 4);
        painter.fillRect(QRectF(w - 6, h - 7, 6, 6), QMTheme::Palette::workArea());
    }
    painter.restore();
}

// ---- Gestures. ----

void TimelineRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A gesture still open at a new press is ended first, so its end callback comes before the new
    // one's first change.
    if (m_gesture)
        cancelGesture();
    const Target target = targetAt(event->position());
    m_gesture = target;
    // Kept in content coordinates, so scrolling during a drag counts as movement.
    m_pressX = contentX(event->position());
    // Every press on the bar or a bracket starts a drag of its own.
    m_workAreaDragOrigin.reset();
    m_workAreaBodyOriginX.reset();
    switch (target) {
    case Target::scrub:
        m_callbacks.onScrub(metrics().timeForX(m_pressX));
        break;
    case Target::startHandle:
    case Target::endHandle:
        // The press itself is the first change.
        dragTo(m_pressX);
        break;
    case Target::body:
        // The bar moves once the pointer has moved a point.
        break;
    }
    event->accept();
}

void TimelineRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture) {
        updateTip(event->position());
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere.
        cancelGesture();
        updateTip(event->position());
        return;
    }
    const double x = contentX(event->position());
    if (*m_gesture == Target::scrub) {
        m_callbacks.onScrub(metrics().timeForX(x));
        return;
    }
    // The threshold holds only until the first change. Pressed at 100, a move to 100.6 does
    // nothing and one to 101 starts the drag; going back to 100.4 is then followed.
    if (*m_gesture == Target::body && !m_workAreaDragOrigin && std::abs(x - m_pressX) < 1)
        return;
    dragTo(x);
}

void TimelineRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_gesture) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release position is not applied: the last change sent by a press or move stands.
    cancelGesture();
    updateTip(event->position());
}

// Ends the gesture without taking anything back: the same end callbacks follow a release and an
// interruption. Without a gesture it does nothing, so handlers may call it at any time.
void TimelineRuler::cancelGesture()
{
    if (!m_gesture)
        return;
    const Target gesture = *m_gesture;
    // Cleared before the callbacks, so if one of them leads back here the gesture is not ended
    // twice.
    m_gesture.reset();
    // A scrub has no such condition, since its press has already moved the playhead.
    if (gesture == Target::scrub) {
        m_callbacks.onScrubEnded();
        return;
    }
    // A drag that changed nothing ends without a word.
    if (!m_workAreaDragOrigin)
        return;
    m_workAreaDragOrigin.reset();
    if (gesture == Target::body)
        m_workAreaBodyOriginX.reset();
    m_callbacks.onWorkAreaDragEnded();
}

// Each range is worked out from the one at the drag's start, not from the last one sent, so
// pushing past a limit and coming back loses no length. At 100 points a second, a bar of 2 to 5 s
// pressed at 300 and dragged to 350 gives 2.5 to 5.5 s.
void TimelineRuler::dragTo(double x)
{
    const bool isFirstChange = !m_workAreaDragOrigin;
    if (isFirstChange) {
        m_workAreaDragOrigin = displayedWorkArea();
        // Measured from the press and not from x, so the distance covered before the threshold is
        // not lost.
        if (*m_gesture == Target::body)
            m_workAreaBodyOriginX = m_pressX;
    }
    const Composition& shown = composition();
    const TimelineMetrics laid = metrics();
    const QMTime frame = shown.minimumLayerDuration();
    QMTimeRange range;
    switch (*m_gesture) {
    case Target::body: {
        // Keeps the division below from a zoom of zero.
        const double zoom = std::max(laid.pixelsPerSecond, 0.0001);
        const QMTime delta = QMTime::fromSeconds((x - *m_workAreaBodyOriginX) / zoom);
        range = shiftWorkArea(*m_workAreaDragOrigin, delta, shown.duration, frame);
        break;
    }
    case Target::startHandle:
        // A bracket takes the time under the pointer, not a distance moved, so its edge jumps to
        // the pointer on the press.
        range = draggedStart(*m_workAreaDragOrigin, laid.timeForX(x), frame);
        break;
    case Target::endHandle:
        range = draggedEnd(*m_workAreaDragOrigin, laid.timeForX(x), shown.duration, frame);
        break;
    case Target::scrub:
        return;
    }
    m_callbacks.onWorkAreaDragChanged(range, isFirstChange);
}

void TimelineRuler::hideEvent(QHideEvent* event)
{
    // A hidden widget would not get the release, and the drag would stay open.
    cancelGesture();
    m_tip.setText(QString());
    QWidget::hideEvent(event);
}

void TimelineRuler::changeEvent(QEvent* event)
{
    // This event comes on gaining activation as well; only losing it ends the gesture.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        cancelGesture();
    QWidget::changeEvent(event);
}

void TimelineRuler::leaveEvent(QEvent* event)
{
    m_tip.setText(QString());
    QWidget::leaveEvent(event);
}

// Uses the same hit test as a press, so the tip tells what pressing here would do.
void TimelineRuler::updateTip(const QPointF& point)
{
    switch (targetAt(point)) {
    case Target::scrub:
        m_tip.setText(tr("Click or drag to move the playhead \u00B7 drag the yellow bar to set the work area"));
        break;
    case Target::body:
        m_tip.setText(tr("Drag to move the work area"));
        break;
    case Target::startHandle:
        m_tip.setText(tr("Drag to set work area start (B)"));
        break;
    case Target::endHandle:
        m_tip.setText(tr("Drag to set work area end (N)"));
        break;
    }
}

// ---- The menu. ----

QMenu* TimelineRuler::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("timelineRulerMenu"));
    // The values are read when an item is chosen, not when the menu opens.
    const auto add = [menu](const QString& title, const char* name, auto action) {
        QAction* item = menu->addAction(title);
        item->setObjectName(QLatin1String(name));
        // The menu is the connection's context, so the connection ends with it. The actions use
        // the ruler, which must therefore outlive the menu.
        QObject::connect(item, &QAction::triggered, menu, action);
    };
    add(tr("Add Marker at Playhead"), "addMarkerAtPlayhead",
        [this] { m_callbacks.onAddMarker(composition().playheadTime); });
    menu->addSeparator();
    add(tr("Set Work Area Start at Playhead"), "setWorkAreaStart", [this] {
        const Composition& shown = composition();
        m_callbacks.onSetWorkArea(
            workAreaWithStart(shown.workArea, shown.playheadTime, shown.duration, shown.minimumLayerDuration()));
    });
    add(tr("Set Work Area End at Playhead"), "setWorkAreaEnd", [this] {
        const Composition& shown = composition();
        m_callbacks.onSetWorkArea(
            workAreaWithEnd(shown.workArea, shown.playheadTime, shown.duration, shown.minimumLayerDuration()));
    });
    add(tr("Set Work Area to Composition"), "setWorkAreaToComposition",
        [this] { m_callbacks.onSetWorkArea(composition().fullRange()); });
    // Unlike the values, whether this item exists is settled when the menu is made.
    if (composition().workArea)
        add(tr("Clear Work Area"), "clearWorkArea", [this] { m_callbacks.onSetWorkArea(std::nullopt); });
    return menu;
}

void TimelineRuler::contextMenuEvent(QContextMenuEvent* event)
{
    cancelGesture();
    QMenu* menu = makeMenu(this);
    // The popup call returns at once, so the menu has to delete itself on closing; otherwise every
    // one opened would remain a child of the ruler.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
