/*
 * Draws the graph editor's curve list and turns clicks on its rows into changes of the hidden
 * curves and the keyframe selection. Painting, hit-testing and tooltips share one cached layout,
 * built on demand by layout() and dropped whenever something it was made from changes. New curves
 * come in through setCurves, which repaints as few rows as it can. A click changes the editor's
 * shared state rather than the list itself, and the resulting signals may call back into setCurves
 * while the click is still being handled.
 */
#include "timeline/graph/GraphEditorPropertyList.h"

#include "timeline/graph/GraphCurveListLayout.h"
#include "ui/keyframes/KeyframeGlyphLegend.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {

constexpr double swatchRadius = 2;
constexpr double symbolSize = 10;
constexpr double rangeTextSize = 9;

QFont rangeFont()
{
    QFont font = QMTheme::Typography::value();
    // QFont takes whole pixels, so a fractional size would lose its fraction here.
    font.setPixelSize(int(rangeTextSize));
    return font;
}

} // namespace

GraphEditorPropertyList::GraphEditorPropertyList(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_legend(new KeyframeGlyphLegend(this)), m_tip(this)
{
    setObjectName(QStringLiteral("graphEditorPropertyList"));
    setMouseTracking(true);
    QPalette legendPalette = m_legend->palette();
    legendPalette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    m_legend->setPalette(legendPalette);
    // The legend is a child lying over the bottom of the list, so it fills its background to cover
    // rows that scroll beneath it.
    m_legend->setAutoFillBackground(true);
    m_legend->hide();
    // The layout reads the hidden curves from the view state, so the cached one is stale now. The
    // full update is needed here: a later setCurves builds its "before" layout with the new hidden
    // set already in place and would see no difference.
    connect(&context.editor().timelineView(), &TimelineViewState::hiddenGraphCurvesChanged, this, [this] {
        m_layout.reset();
        update();
    });
}

GraphEditorPropertyList::~GraphEditorPropertyList() = default;

namespace {

// Whether two lists hold the same curves (the same ids, names and colours)
// in the same order, whatever their keyframes.
bool sameCurves(const std::vector<GraphCurve>& a, const std::vector<GraphCurve>& b)
{
    // The four-iterator form also compares the lengths, so lists of different size are unequal.
    // The keyframe property is left out on purpose, as setCurves compares it row by row.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const GraphCurve& x, const GraphCurve& y) {
        return x.address == y.address && x.component == y.component && x.label == y.label && x.color == y.color;
    });
}

} // namespace

void GraphEditorPropertyList::setCurves(const std::vector<GraphCurve>& curves)
{
    // The same curves with other keyframes (a drag): the rows stay as they
    // are but for the range of a curve whose keyframes changed, and only
    // those curves are taken anew.
    if (m_layout && sameCurves(m_curves, curves)) {
        // Since both lists hold the same curves in the same order, a row's curve index is good for
        // either of them. The cached layout is edited in place and stays valid.
        for (GraphCurveListLayout::Row& row : m_layout->rows) {
            if (row.kind != GraphCurveListLayout::Row::Kind::curve
                || m_curves[row.curve].property == curves[row.curve].property)
                continue;
            m_curves[row.curve].property = curves[row.curve].property;
            QString range = GraphCurveListLayout::rangeText(m_curves[row.curve].valueRange());
            // Keyframes can change without altering the shown text, and then the row needs no
            // repaint.
            if (range != row.range) {
                row.range = std::move(range);
                update(row.rect.toAlignedRect());
            }
        }
        return;
    }
    // Copied first: `curves` may be the list's own.
    std::vector<GraphCurve> given = curves;
    // Makes sure a layout exists to be moved from. It must run while m_curves still holds the old
    // curves, because the result stands for what the list showed before.
    layout();
    const GraphCurveListLayout before = std::move(*m_layout);
    // Moving the value out leaves the optional engaged with a moved-from layout, which layout()
    // would take for a valid one without this reset.
    m_layout.reset();
    const std::vector<GraphCurve> earlier = std::exchange(m_curves, std::move(given));
    m_legend->setVisible(!m_curves.empty());
    placeLegend();
    repaintChangedRows(before, earlier);
}

void GraphEditorPropertyList::setVerticalOffset(double offset)
{
    // Offsets below zero count as zero: with the list at 0, a call with -12 changes nothing and
    // returns below.
    const double wanted = std::max(0.0, offset);
    if (wanted == m_verticalOffset)
        return;
    m_verticalOffset = wanted;
    m_layout.reset();
    update();
}

void GraphEditorPropertyList::repaintChangedRows(const GraphCurveListLayout& before,
                                                 const std::vector<GraphCurve>& earlier)
{
    // A drag changes the range of a curve or two at each step: only their
    // rows are painted again. Anything else paints the whole list.
    const GraphCurveListLayout& after = layout();
    // Rows can be compared pairwise only when their number is the same. Going from no curves to
    // some, or back, also swaps the hint text for the rows, which no row rectangle covers.
    if (earlier.empty() != m_curves.empty() || before.rows.size() != after.rows.size()) {
        update();
        return;
    }
    for (size_t i = 0; i < after.rows.size(); ++i) {
        const GraphCurveListLayout::Row& a = before.rows[i];
        const GraphCurveListLayout::Row& b = after.rows[i];
        // Only a curve row's index is looked up in the curve lists. The "before" rows index the
        // earlier list and the "after" rows the current one, so each colour is read from its own
        // list.
        const bool curveRows =
            a.kind == GraphCurveListLayout::Row::Kind::curve && b.kind == GraphCurveListLayout::Row::Kind::curve;
        const bool same = a.kind == b.kind && a.rect == b.rect && a.isVisible == b.isVisible && a.swatch == b.swatch
                       && a.range == b.range && a.title == b.title
                       && (!curveRows || earlier.at(a.curve).color == m_curves.at(b.curve).color);
        if (!same)
            update(a.rect.united(b.rect).toAlignedRect());
    }
}

// Builds the layout on first use after a reset. It depends on the curves, the hidden set, the
// width and the vertical offset, so code that changes one of these must reset m_layout. The
// returned reference holds only until the next reset.
const GraphCurveListLayout& GraphEditorPropertyList::layout() const
{
    if (!m_layout) {
        m_layout = GraphCurveListLayout::make(m_curves, m_context.editor().timelineView().hiddenGraphCurves(), width(),
                                              m_verticalOffset);
    }
    return *m_layout;
}

void GraphEditorPropertyList::placeLegend()
{
    const int height = m_legend->sizeHint().height();
    // Keeps the legend at the bottom edge over the full width: in a list 300 high, a legend 40
    // high starts at 260.
    m_legend->setGeometry(0, this->height() - height, width(), height);
}

void GraphEditorPropertyList::resizeEvent(QResizeEvent* event)
{
    m_layout.reset();
    placeLegend();
    QWidget::resizeEvent(event);
}

// Finds the first row under the point and whether the point is in a curve row's swatch area.
// Callers take a row below zero as a miss.
GraphEditorPropertyList::Target GraphEditorPropertyList::targetAt(const QPointF& point) const
{
    const GraphCurveListLayout& laid = layout();
    for (size_t i = 0; i < laid.rows.size(); ++i) {
        const GraphCurveListLayout::Row& row = laid.rows[i];
        if (row.rect.contains(point))
            return {int(i), row.kind == GraphCurveListLayout::Row::Kind::curve && row.swatch.contains(point)};
    }
    return {};
}

void GraphEditorPropertyList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Target target = targetAt(event->position());
    // A press outside the rows also clears an earlier one, so its release does nothing.
    m_pressed = target.row >= 0 ? std::optional<Target>(target) : std::nullopt;
    event->accept();
}

void GraphEditorPropertyList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Target pressed = *m_pressed;
    // Cleared before acting, so that a press is used for one click at most, even when the release
    // lands elsewhere.
    m_pressed.reset();
    // A click lands where it was pressed; no modifier changes what it does.
    if (targetAt(event->position()) != pressed)
        return;
    // A copy, not a reference: the calls below can lead back into setCurves, which drops the
    // cached layout while `row` is still in use. The pressed index is in range because targetAt
    // has just returned it for this layout.
    const GraphCurveListLayout laid = layout();
    const GraphCurveListLayout::Row& row = laid.rows[size_t(pressed.row)];
    TimelineViewState& view = m_context.editor().timelineView();
    if (row.kind == GraphCurveListLayout::Row::Kind::showAll) {
        view.showAllGraphCurves();
    } else {
        // Copied first: showing or hiding a curve makes the timeline hand
        // the list its curves anew.
        const QString id = m_curves[row.curve].id();
        if (pressed.swatch) {
            view.toggleGraphCurve(id);
        } else {
            // A click beside the swatch selects all keyframes of the curve in place of the
            // previous selection. Their ids are gathered before the curve is shown, since showing
            // it may replace m_curves.
            QSet<QUuid> keyframes;
            for (const Keyframe& keyframe : m_curves[row.curve].keyframes())
                keyframes.insert(keyframe.id);
            if (!row.isVisible)
                view.setGraphCurve(id, true);
            m_context.editor().selection().setSelectedKeyframes(std::move(keyframes));
        }
    }
    event->accept();
}

void GraphEditorPropertyList::mouseMoveEvent(QMouseEvent* event)
{
    const Target target = targetAt(event->position());
    QString tip;
    if (target.row >= 0) {
        // Mouse tracking is on, so this runs for moves without a button too. A "show all" row
        // never reports a swatch and thus gives its plain tip.
        const GraphCurveListLayout laid = layout();
        const GraphCurveListLayout::Row& row = laid.rows[size_t(target.row)];
        tip = target.swatch ? row.swatchTip : row.tip;
    }
    m_tip.setText(tip);
    QWidget::mouseMoveEvent(event);
}

void GraphEditorPropertyList::leaveEvent(QEvent* event)
{
    m_tip.setText({});
    QWidget::leaveEvent(event);
}

void GraphEditorPropertyList::changeEvent(QEvent* event)
{
    // The rows' texts are translated.
    if (event->type() == QEvent::LanguageChange)
        m_layout.reset();
    QWidget::changeEvent(event);
}

void GraphEditorPropertyList::hideEvent(QHideEvent* event)
{
    // The release may never arrive once the list is hidden, so the press is forgotten.
    m_pressed.reset();
    m_tip.setText({});
    QWidget::hideEvent(event);
}

void GraphEditorPropertyList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const double inset = QMTheme::Spacing::small;
    if (m_curves.empty()) {
        const double margin = QMTheme::Spacing::medium;
        painter.setFont(QMTheme::Typography::label());
        painter.setPen(QMTheme::Palette::textTertiary());
        painter.drawText(QRectF(rect()).adjusted(margin, margin, -margin, -margin),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         tr("Select a layer with keyframes to plot its curves."));
        return;
    }
    const GraphCurveListLayout& laid = layout();
    const QFontMetricsF labelMetrics(QMTheme::Typography::label());
    const QFontMetricsF rangeMetrics(rangeFont());
    painter.setRenderHint(QPainter::Antialiasing);
    for (const GraphCurveListLayout::Row& row : laid.rows) {
        // After a change to one row only its rectangle is asked for, and the other rows are
        // skipped here.
        if (!row.rect.intersects(event->rect()))
            continue;
        const QRectF content = row.rect.adjusted(inset, 0, -inset, 0);
        // Save and restore confine the clip, font and pen to one row; without them each row would
        // be clipped by all the rows before it.
        painter.save();
        painter.setClipRect(row.rect, Qt::IntersectClip);
        if (row.kind == GraphCurveListLayout::Row::Kind::showAll) {
            const int symbol = SymbolIcon::pixelSize(symbolSize);
            const QRectF symbolFrame(content.left(), content.center().y() - symbol / 2.0, symbol, symbol);
            SymbolIcon::paint(painter, QStringLiteral("eye"), symbolFrame, symbolSize, QMTheme::Palette::accent());
            painter.setFont(QMTheme::Typography::label());
            painter.setPen(QMTheme::Palette::accent());
            const QRectF text = content.adjusted(symbol + inset, 0, 0, 0);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             labelMetrics.elidedText(row.title, Qt::ElideRight, text.width()));
        } else {
            const QColor& colour = m_curves[row.curve].color;
            // The row's swatch rectangle is the area that takes clicks; the square drawn is
            // centred in it with its own side.
            const QRectF swatch(row.swatch.center().x() - GraphCurveListLayout::swatchSide / 2,
                                row.swatch.center().y() - GraphCurveListLayout::swatchSide / 2,
                                GraphCurveListLayout::swatchSide, GraphCurveListLayout::swatchSide);
            QPainterPath square;
            square.addRoundedRect(swatch, swatchRadius, swatchRadius);
            // A hidden curve keeps just the outline of its swatch.
            if (row.isVisible)
                painter.fillPath(square, colour);
            painter.strokePath(square, QPen(colour, 1));

            // The range keeps its whole width; the name gives way first.
            painter.setFont(rangeFont());
            painter.setPen(QMTheme::Palette::textTertiary());
            // Measured with the same font that draws it, so the range fits its rectangle exactly.
            const double rangeWidth = rangeMetrics.horizontalAdvance(row.range);
            const QRectF range(content.right() - rangeWidth, content.top(), rangeWidth, content.height());
            painter.drawText(range, Qt::AlignRight | Qt::AlignVCenter, row.range);

            const double nameLeft = row.swatch.right() + inset;
            const double nameRight = range.left() - inset - QMTheme::Spacing::tight - inset;
            // In a narrow column the range can reach past the start of the name: with nameLeft at
            // 50 and nameRight at 40 the width becomes 0 instead of -10.
            const QRectF name(nameLeft, content.top(), std::max(0.0, nameRight - nameLeft), content.height());
            painter.setFont(QMTheme::Typography::label());
            painter.setPen(row.isVisible ? QMTheme::Palette::textPrimary() : QMTheme::Palette::textTertiary());
            painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                             labelMetrics.elidedText(row.title, Qt::ElideRight, name.width()));
        }
        painter.restore();
    }
}
