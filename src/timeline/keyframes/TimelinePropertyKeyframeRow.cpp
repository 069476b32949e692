/*
 * Draws one curve's keyframes as a timeline row and turns pointer input into selection changes,
 * retiming and a menu. A press only remembers the keyframe under it; movement past a small
 * distance turns that into a drag, and a release without a drag counts as a click. The first
 * dragging move records the group's starting times and opens an interaction on the document, later
 * moves send whole sets of target times, and endDrag closes the interaction. Hit testing, tips and
 * the menu share keyframeAt, so they agree on which glyph is meant.
 */
#include "timeline/keyframes/TimelinePropertyKeyframeRow.h"

#include "document/ProjectDocument.h"
#include "timeline/keyframes/KeyframeDragGroup.h"
#include "timeline/TimelineLayout.h"
#include "ui/controls/ModifierKeys.h"
#include "ui/keyframes/KeyframeEasingMenu.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TimelinePropertyKeyframeRow::TimelinePropertyKeyframeRow(WorkspaceContext& context) : m_context(context)
{
}

QString TimelinePropertyKeyframeRow::statusTipText(const GraphCurve& curve)
{
    return curve.name()
         + QCoreApplication::translate("TimelinePropertyKeyframeRow", " keyframes \u2014 drag diamonds to retime");
}

QString TimelinePropertyKeyframeRow::glyphStatusTipText()
{
    return QCoreApplication::translate("TimelinePropertyKeyframeRow",
                                       "Drag to retime \u00B7 Shift or Ctrl click to select several and move them "
                                       "together");
}

// Replaces what is shown but leaves the press and drag members alone, so it can run in the middle
// of a gesture. Without a layer in the data the previous layer range stays.
void TimelinePropertyKeyframeRow::update(const TrackRowData& data)
{
    m_metrics = data.metrics;
    m_maxTime = data.composition.duration;
    if (data.layer)
        m_layerRange = data.layer->timeRange;
    if (data.propertyItem && data.propertyItem->curve())
        m_curve = *data.propertyItem->curve();
    else
        m_curve.reset();
}

QRectF TimelinePropertyKeyframeRow::glyphBox(const Keyframe& keyframe) const
{
    // In a row 14 high the box is still 18 high and reaches 2 beyond the row at top and bottom.
    const double height = std::max(frame().height(), minimumHitHeight);
    const QPointF centre(m_metrics.x(keyframe.time), frame().center().y());
    return QRectF(centre.x() - hitWidth / 2, centre.y() - height / 2, hitWidth, height);
}

// The result points into m_curve and is valid only until update replaces the curve, so copy
// whatever must last longer.
const Keyframe* TimelinePropertyKeyframeRow::keyframeAt(const QPointF& content) const
{
    if (!m_curve)
        return nullptr;
    const std::vector<Keyframe>& keyframes = m_curve->keyframes();
    // Later glyphs lie over earlier ones.
    for (auto it = keyframes.rbegin(); it != keyframes.rend(); ++it) {
        if (glyphBox(*it).contains(content))
            return &*it;
    }
    return nullptr;
}

bool TimelinePropertyKeyframeRow::hitTest(const QPointF& content) const
{
    return keyframeAt(content) != nullptr;
}

void TimelinePropertyKeyframeRow::paint(QPainter& painter, const TrackPaint& paint) const
{
    if (!m_curve)
        return;
    const QRectF row = frame();
    painter.save();
    QColor band = m_curve->color;
    band.setAlphaF(0.08);
    const QRectF shownRow = paint.toViewport(row);
    if (!shownRow.isEmpty())
        painter.fillRect(shownRow, band);

    const double barLeft = m_metrics.x(m_layerRange.start);
    const double barWidth = std::max(0.0, m_metrics.width(m_layerRange.duration));
    const QRectF bar(barLeft, row.top() + 3, barWidth, std::max(0.0, row.height() - 6));
    // Only the part near the view is filled. The 4 extra on each side exceeds the corner radius of
    // 2, so the rounded ends of a cut bar fall outside the view.
    const QRectF seenBar = bar.intersected(paint.visible.adjusted(-4, 0, 4, 0));
    if (!seenBar.isEmpty()) {
        QColor fill = m_curve->color;
        fill.setAlphaF(0.12);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(seenBar.translated(paint.shift), 2, 2);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const QSet<QUuid>& selected = m_context.editor().selection().selectedKeyframes();
    for (const Keyframe& keyframe : m_curve->keyframes()) {
        const double x = m_metrics.x(keyframe.time);
        // Skips a glyph only when it is more than a full glyph size outside the view, so partly
        // visible ones are still painted.
        if (x + glyphSize < paint.visible.left() || x - glyphSize > paint.visible.right())
            continue;
        KeyframeMarker::Look look;
        look.mode = keyframe.mode;
        look.color = m_curve->color;
        look.size = glyphSize;
        look.isSelected = selected.contains(keyframe.id);
        KeyframeMarker::paint(painter, look, paint.toViewport(QPointF(x, row.center().y())));
    }

    QColor line = QMTheme::Palette::divider();
    line.setAlphaF(0.35);
    const QRectF bottom = paint.toViewport(QRectF(row.left(), row.bottom() - 1, row.width(), 1));
    if (!bottom.isEmpty())
        painter.fillRect(bottom, line);
    painter.restore();
}

void TimelinePropertyKeyframeRow::select(const QUuid& keyframeID, bool extending)
{
    SelectionState& selection = m_context.editor().selection();
    if (!extending) {
        selection.setSelectedKeyframes({keyframeID});
        return;
    }
    QSet<QUuid> ids = selection.selectedKeyframes();
    // QSet::remove returns false when the id was absent, which makes this a toggle: a selected
    // keyframe is dropped, an unselected one added.
    if (!ids.remove(keyframeID))
        ids.insert(keyframeID);
    selection.setSelectedKeyframes(std::move(ids));
}

void TimelinePropertyKeyframeRow::press(const TrackPointer& pointer)
{
    // Every press starts a new gesture; a drag whose end never came is
    // closed first, so it cannot leave stale origins behind.
    if (m_draggingID)
        endDrag();
    m_pressed.reset();
    // Stored by value, because the curve may be replaced while the button is down.
    if (const Keyframe* keyframe = keyframeAt(pointer.content))
        m_pressed = *keyframe;
}

void TimelinePropertyKeyframeRow::move(const TrackPointer& pointer)
{
    if (!m_pressed || !m_curve)
        return;
    const QPointF translation = pointer.content - pointer.pressContent;
    // The distance counts in both directions, though only the horizontal part retimes: an offset
    // of (1, 1) is about 1.4 and does not start a drag, while (0, 2) does. Once dragging, the test
    // is skipped, so the pointer can return to its starting point.
    if (!m_draggingID && std::hypot(translation.x(), translation.y()) < dragDistance)
        return;
    // An empty optional differs from any id, so this block runs on the first dragging move and not
    // on the following ones.
    if (m_draggingID != m_pressed->id) {
        m_draggingID = m_pressed->id;
        m_dragStartTime = m_pressed->time;
        // Must come before the origins are gathered: dragging an unselected glyph first makes it
        // the whole selection, so the group holds it alone. A glyph already selected keeps the
        // others with it.
        if (!m_context.editor().selection().selectedKeyframes().contains(m_pressed->id))
            select(m_pressed->id, false);
        m_groupOrigins = KeyframeDragGroup::origins(m_context.editor().selection().selectedKeyframes(), *m_pressed,
                                                    m_curve->address, m_context.document().activeComposition());
        m_context.document().beginInteraction();
    }
    if (!m_dragStartTime || m_groupOrigins.isEmpty())
        return;
    const QMTime delta = m_metrics.timeDelta(translation.x());
    // The offset is measured from the press and added to the starting times, not to the current
    // ones, so repeated moves don't accumulate and a clamped group follows the pointer again when
    // it comes back.
    const QMTime applied = KeyframeDragGroup::clampedDelta(m_groupOrigins, delta, m_maxTime);
    QHash<KeyframeRef, QMTime> targets;
    targets.reserve(m_groupOrigins.size());
    for (auto it = m_groupOrigins.cbegin(); it != m_groupOrigins.cend(); ++it)
        targets.insert(it.key(), it.value() + applied);
    m_context.document().moveKeyframesInteractively(targets);
}

void TimelinePropertyKeyframeRow::release(const TrackPointer& pointer)
{
    Q_UNUSED(pointer);
    if (m_draggingID) {
        // The selection isn't touched after a drag, so a group that was moved stays selected.
        endDrag();
    } else if (m_pressed) {
        const Qt::KeyboardModifiers keys = ModifierKeys::current();
        select(m_pressed->id, keys.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier));
    }
    m_pressed.reset();
}

void TimelinePropertyKeyframeRow::cancel()
{
    // A drag that lost the mouse ends as a release would; a bare press that
    // lost it is no click.
    if (m_draggingID)
        endDrag();
    m_pressed.reset();
}

void TimelinePropertyKeyframeRow::endDrag()
{
    // The name depends on the group's size, so it is chosen before the origins are cleared.
    const QString name = m_groupOrigins.size() > 1
                           ? QCoreApplication::translate("TimelinePropertyKeyframeRow", "Move Keyframes")
                           : QCoreApplication::translate("TimelinePropertyKeyframeRow", "Move Keyframe");
    m_dragStartTime.reset();
    m_draggingID.reset();
    m_groupOrigins.clear();
    // Called last, when the drag members are already empty: anything that asks isDragging during
    // this call gets false.
    m_context.document().endInteraction(name, m_context.undoManager());
}

QString TimelinePropertyKeyframeRow::statusTipAt(const QPointF& content) const
{
    if (!m_curve)
        return QString();
    return keyframeAt(content) ? glyphStatusTipText() : statusTipText(*m_curve);
}

QString TimelinePropertyKeyframeRow::toolTipAt(const QPointF& content) const
{
    if (!m_curve)
        return QString();
    if (keyframeAt(content))
        return QCoreApplication::translate("TimelinePropertyKeyframeRow", "Drag to retime ") + m_curve->name();
    return statusTipText(*m_curve);
}

QMenu* TimelinePropertyKeyframeRow::contextMenu(const QPointF& content, QWidget* parent)
{
    const Keyframe* keyframe = keyframeAt(content);
    if (!keyframe || !m_curve)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("keyframeMenu"));
    // The address and time are copied because the keyframe pointer may not outlive the next
    // update. The delete action captures these copies and the context instead of the row, and it
    // finds the keyframe by address and time, not by id.
    const PropertyAddress address = m_curve->address;
    const QMTime time = keyframe->time;
    KeyframeEasingMenu::fill(*menu, m_context, {KeyframeRef(address, keyframe->id)});
    menu->addSeparator();
    QAction* remove = menu->addAction(QCoreApplication::translate("TimelinePropertyKeyframeRow", "Delete Keyframe"));
    remove->setObjectName(QStringLiteral("keyframeMenu.delete"));
    WorkspaceContext& context = m_context;
    QObject::connect(remove, &QAction::triggered, menu, [&context, address, time] {
        context.document().removeKeyframe(address, time, context.undoManager());
    });
    return menu;
}
