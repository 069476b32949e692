#include "timeline/graph/GraphEditorCanvas.h"

#include "document/ProjectDocument.h"
#include "timeline/graph/gestures/EasingKnobDrag.h"
#include "timeline/graph/gestures/KeyframeDrag.h"
#include "ui/keyframes/KeyframeEasingMenu.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double backgroundOpacity = 0.82;
constexpr double edgeGridOpacity = 0.7;
constexpr double innerGridOpacity = 0.35;

// Whether the easing handles draw anything within `area`: their tethers
// and knobs lie about the anchors and the knobs.
bool reaches(const GraphEasingHandles& handles, const QRectF& area)
{
    const auto& anchors = handles.anchors();
    if (!anchors)
        return false;
    const QPolygonF points{anchors->from, anchors->to,
                           handles.knobPosition(GraphEasingHandles::Knob::out).value_or(anchors->from),
                           handles.knobPosition(GraphEasingHandles::Knob::in).value_or(anchors->to)};
    const double reach = GraphEasingHandles::knobDiameter / 2 + 3;
    return area.intersects(points.boundingRect().adjusted(-reach, -reach, reach, reach));
}

// Qt's raster engine hands a translucent fill of more than about a hundred
// rows, and a one-pixel line of more than about a hundred pixels, to its
// pool threads, waking them for what takes this thread a few microseconds.
// Painted in bands of fewer rows or columns, the same pixels stay on this
// thread. The bands are cut at whole device pixels, so none overlaps
// another.
constexpr int bandPixels = 64;

// The cuts of `from` … `to` (content coordinates along one axis, whose
// device pixels start at `origin`) into bands: from, the cuts, to.
std::vector<double> bandCuts(double from, double to, double origin, qreal pixelRatio)
{
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    std::vector<double> cuts{from};
    while (cuts.back() < to) {
        const double pixel = (cuts.back() - origin) * ratio;
        const double cut = (std::floor(pixel / bandPixels + 1e-9) + 1) * bandPixels / ratio + origin;
        cuts.push_back(std::min(to, cut));
    }
    return cuts;
}

// Ctrl stands for the Command key of other platforms.
bool isExtending(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

GraphEditorCanvas::GraphEditorCanvas(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_tip(this)
{
    setObjectName(QStringLiteral("graphEditorCanvas"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&context.editor().selection(), &SelectionState::selectedKeyframesChanged, this,
            &GraphEditorCanvas::invalidate);
}

GraphEditorCanvas::~GraphEditorCanvas() = default;

void GraphEditorCanvas::setInputs(GraphCanvasInputs inputs)
{
    GraphCanvasInputs before = std::exchange(m_inputs, std::move(inputs));
    std::optional<GraphCanvasLayout> earlier = std::move(m_layout);
    m_layout.reset();
    // The same view: what did not change is neither sampled nor painted
    // again (a keyframe drag changes a few lines near the keyframe).
    const bool sameView = earlier && before.pixelsPerSecond == m_inputs.pixelsPerSecond
                       && before.plotRange == m_inputs.plotRange && before.width == m_inputs.width
                       && before.height == m_inputs.height && before.offset == m_inputs.offset;
    if (!sameView) {
        invalidate();
        return;
    }
    m_layout = GraphCanvasLayout::make(m_inputs, m_context.editor().selection().selectedKeyframes(), m_frozenRanges,
                                       visibleContent(), GraphCanvasLayout::Earlier{before, *earlier});
    const auto colors = [](const GraphCanvasInputs& of) {
        std::vector<QColor> colors;
        for (const GraphCurve& curve : of.curves)
            colors.push_back(curve.color);
        return colors;
    };
    const QRectF changed = GraphCanvasLayout::changedArea(*earlier, colors(before), *m_layout, colors(m_inputs));
    if (!changed.isNull())
        repaintContent(changed);
}

void GraphEditorCanvas::repaintContent(const QRectF& content)
{
    const QRect area = content.translated(-m_inputs.offset).toAlignedRect().intersected(rect());
    if (area.isEmpty())
        return;
    m_pendingRepaint += area;
    update(area);
}

QPointF GraphEditorCanvas::contentPoint(const QPointF& position) const
{
    return position + m_inputs.offset;
}

QRectF GraphEditorCanvas::visibleContent() const
{
    return QRectF(m_inputs.offset, QSizeF(size()));
}

const GraphCanvasLayout& GraphEditorCanvas::layout()
{
    if (!m_layout) {
        m_layout = GraphCanvasLayout::make(m_inputs, m_context.editor().selection().selectedKeyframes(),
                                           m_frozenRanges, visibleContent());
    }
    return *m_layout;
}

void GraphEditorCanvas::invalidate()
{
    m_layout.reset();
    m_pendingRepaint = rect();
    update();
}

void GraphEditorCanvas::freezeRanges()
{
    if (m_frozenRanges)
        return;
    QHash<QString, GraphValueRange> ranges;
    // The first of two curves with one id wins.
    for (const GraphCurve& curve : m_inputs.curves) {
        const QString id = curve.id();
        if (!ranges.contains(id))
            ranges.insert(id, curve.valueRange());
    }
    m_frozenRanges = std::move(ranges);
    invalidate();
}

void GraphEditorCanvas::releaseRanges()
{
    m_frozenRanges.reset();
    invalidate();
}

void GraphEditorCanvas::select(const QUuid& keyframeID, bool extending)
{
    SelectionState& selection = m_context.editor().selection();
    QSet<QUuid> selected;
    if (extending) {
        selected = selection.selectedKeyframes();
        if (!selected.remove(keyframeID))
            selected.insert(keyframeID);
    } else {
        selected.insert(keyframeID);
    }
    selection.setSelectedKeyframes(std::move(selected));
}

void GraphEditorCanvas::finishDrag()
{
    if (!m_press)
        return;
    // Taken out first: ending a drag re-enters the canvas through the
    // document's and the selection's signals.
    std::optional<Press> press = std::move(m_press);
    m_press.reset();
    if (press->dragging)
        press->drag->end();
}

void GraphEditorCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every press starts afresh, even when the last drag never saw its release.
    finishDrag();
    const QPointF content = contentPoint(event->position());
    const GraphCanvasLayout& laid = layout();
    Press press{content, std::nullopt, nullptr};
    const QPointer<GraphEditorCanvas> canvas(this);
    GraphDragHooks hooks{[canvas] {
                             if (canvas)
                                 canvas->freezeRanges();
                         },
                         [canvas] {
                             if (canvas)
                                 canvas->releaseRanges();
                         }};
    // Markers lie over the knobs.
    if (const GraphCanvasLayout::Marker* marker = laid.markerAt(content)) {
        press.keyframeID = marker->keyframe.id;
        press.drag = std::make_unique<KeyframeDrag>(m_context, m_inputs.curves[marker->curve], marker->keyframe,
                                                    laid.ranges[marker->curve], laid.plot, m_inputs.plotRange.end(),
                                                    std::move(hooks));
    } else if (const auto knob = laid.knobAt(content)) {
        press.drag =
            std::make_unique<EasingKnobDrag>(m_context, laid.handles[knob->first], knob->second, std::move(hooks));
    } else {
        return;
    }
    m_press = std::move(press);
    event->accept();
}

void GraphEditorCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press) {
        updateHoverTip(event->position());
        return;
    }
    // A drag that lost its release ends as the release would.
    if (!(event->buttons() & Qt::LeftButton)) {
        finishDrag();
        updateHoverTip(event->position());
        return;
    }
    const QPointF translation = contentPoint(event->position()) - m_press->content;
    if (!m_press->dragging) {
        if (std::hypot(translation.x(), translation.y()) < m_press->drag->minimumDistance())
            return;
        m_press->dragging = true;
        m_press->drag->begin();
    }
    // Beginning may have ended the press (a signal that finished it).
    if (m_press && m_press->dragging)
        m_press->drag->change(translation);
    event->accept();
}

void GraphEditorCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool clicked = !m_press->dragging;
    const std::optional<QUuid> keyframeID = m_press->keyframeID;
    finishDrag();
    // A press that never moved far enough is a click on its marker.
    if (clicked && keyframeID)
        select(*keyframeID, isExtending(event->modifiers()));
    event->accept();
}

bool GraphEditorCanvas::fillKeyframeMenu(QMenu& menu, const QPointF& position)
{
    const GraphCanvasLayout::Marker* marker = layout().markerAt(contentPoint(position));
    if (!marker)
        return false;
    const GraphCurve& curve = m_inputs.curves[marker->curve];
    KeyframeEasingMenu::fill(menu, m_context, {KeyframeRef(curve.address, marker->keyframe.id)});
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete Keyframe"));
    remove->setObjectName(QStringLiteral("deleteKeyframe"));
    const QPointer<WorkspaceContext> window(&m_context);
    const PropertyAddress address = curve.address;
    const QMTime time = marker->keyframe.time;
    connect(remove, &QAction::triggered, &menu, [window, address, time] {
        if (!window)
            return;
        if (ProjectDocument* document = window->documentPointer())
            document->removeKeyframe(address, time, window->undoManager());
    });
    return true;
}

void GraphEditorCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("graphKeyframeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!fillKeyframeMenu(*menu, event->pos())) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
}

void GraphEditorCanvas::updateHoverTip(const QPointF& position)
{
    const QPointF content = contentPoint(position);
    const GraphCanvasLayout& laid = layout();
    if (laid.markerAt(content))
        m_tip.setText(
            tr("Drag to retime and revalue \u00B7 Shift or Ctrl click to select several \u00B7 "
               "right-click for easing"));
    else if (laid.knobAt(content))
        m_tip.setText(tr("Drag to shape the ease in and out of this keyframe"));
    else
        m_tip.setText({});
}

void GraphEditorCanvas::leaveEvent(QEvent* event)
{
    m_tip.setText({});
    QWidget::leaveEvent(event);
}

void GraphEditorCanvas::hideEvent(QHideEvent* event)
{
    finishDrag();
    m_tip.setText({});
    QWidget::hideEvent(event);
}

void GraphEditorCanvas::changeEvent(QEvent* event)
{
    // A window that loses activation mid-drag will send no release.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        finishDrag();
    QWidget::changeEvent(event);
}

void GraphEditorCanvas::resizeEvent(QResizeEvent* event)
{
    m_layout.reset();
    QWidget::resizeEvent(event);
}

void GraphEditorCanvas::paintEvent(QPaintEvent* event)
{
    m_pendingRepaint = QRegion();
    const GraphCanvasLayout& laid = layout();
    QPainter painter(this);
    painter.translate(-m_inputs.offset);
    // Only what lies in the area asked for is drawn; the rest stays as it is.
    const QRectF visible = QRectF(event->rect()).translated(m_inputs.offset);

    // The background and the grid, over the whole content.
    const QRectF content(0, 0, m_inputs.width, m_inputs.height);
    const QRectF backdrop = content.intersected(visible);
    const QColor background = QMTheme::withAlpha(QMTheme::Palette::graphBackground(), backgroundOpacity);
    // The pixels of what is painted on, which may be an image of its own.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const std::vector<double> rows = bandCuts(backdrop.top(), backdrop.bottom(), m_inputs.offset.y(), ratio);
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        painter.fillRect(QRectF(backdrop.left(), rows[i], backdrop.width(), rows[i + 1] - rows[i]), background);
    const double left = std::max(0.0, visible.left());
    const double right = std::min(m_inputs.width, visible.right());
    // The columns cover the whole area, so that the lines' square caps are cut only where they were.
    const std::vector<double> columns = bandCuts(visible.left(), visible.right(), m_inputs.offset.x(), ratio);
    for (size_t c = 0; c + 1 < columns.size(); ++c) {
        painter.save();
        painter.setClipRect(QRectF(columns[c], visible.top(), columns[c + 1] - columns[c], visible.height()),
                            Qt::IntersectClip);
        for (size_t i = 0; i < laid.gridLines.size(); ++i) {
            const bool edge = i == 0 || i + 1 == laid.gridLines.size();
            painter.setPen(
                QPen(QMTheme::withAlpha(QMTheme::Palette::graphGrid(), edge ? edgeGridOpacity : innerGridOpacity), 1));
            painter.drawLine(QPointF(left, laid.gridLines[i]), QPointF(right, laid.gridLines[i]));
        }
        painter.restore();
    }

    // The curves, a later one over an earlier one, then the easing handles,
    // then the markers on top of everything, so that one wins over a knob
    // beneath it.
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<GraphCurveLines::Line> lines;
    lines.reserve(laid.lines.size());
    for (size_t c = 0; c < laid.lines.size(); ++c)
        lines.push_back({laid.lines[c], m_inputs.curves[c].color, {}});
    // Each marker as a mark of its curve's line, keyed by its look.
    QHash<quint64, KeyframeMarker::Look> looks;
    for (const GraphCanvasLayout::Marker& marker : laid.markers) {
        const KeyframeMarker::Look look{.mode = marker.keyframe.mode,
                                        .color = m_inputs.curves[marker.curve].color,
                                        .size = GraphCanvasLayout::markerSize,
                                        .isSelected = marker.isSelected,
                                        .isFilled = true};
        const quint64 key = lookKey(look);
        looks.insert(key, look);
        lines[marker.curve].marks.push_back({marker.centre, key});
    }
    const GraphCurveLines::Marks marks{GraphCanvasLayout::markerSize,
                                       [this, &looks](QPainter& on, const GraphCurveLines::Mark& mark) {
                                           paintMarker(on, looks.value(mark.look), mark.centre);
                                       }};
    const bool whole = event->rect().contains(rect());
    m_lines.paint(painter, lines, size(), devicePixelRatioF(), m_inputs.offset, whole ? QRectF() : visible, marks,
                  [&laid, &visible, whole](QPainter& on) {
                      for (const GraphEasingHandles& handles : laid.handles) {
                          if (whole || reaches(handles, visible))
                              handles.paint(on);
                      }
                  });
}

quint64 GraphEditorCanvas::lookKey(const KeyframeMarker::Look& look)
{
    // Everything the look holds; the size in sixteenths of a point.
    return quint64(look.color.rgba()) | quint64(look.mode) << 32 | quint64(look.color.isValid()) << 40
         | quint64(look.isSelected) << 41 | quint64(look.isFilled) << 42
         | quint64(std::lround(std::clamp(look.size, 0.0, 1000.0) * 16)) << 43;
}

void GraphEditorCanvas::paintMarker(QPainter& painter, const KeyframeMarker::Look& look, const QPointF& centre)
{
    const quint64 key = lookKey(look);
    // The outline's mitred corners reach past the glyph's square.
    const double reach = look.size / 2 + 6;
    m_markerSprites.paint(painter, key, reach, centre,
                          [&look](QPainter& glyph) { KeyframeMarker::paint(glyph, look, QPointF()); });
}
