/*
 * Draws the motion paths of the selected layers over the stage and turns presses on their squares
 * and handles into drags, selection and a menu. paths() picks the layers with held edits applied,
 * drawn() converts them to view points, and current() keeps that answer until an input changes or
 * an interaction opens or closes. paintEvent() copies it to m_painted, which repaintChanged()
 * later compares with a newer answer to limit the repaint. Hit testing goes another way:
 * targetAt() works from paths() and controls() directly, and presses, cursors and menus all ask
 * it, so they agree on what lies under the pointer.
 */
#include "stage/overlays/MotionPathOverlay.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/gestures/KeyframePathDrag.h"
#include "stage/gestures/SpatialHandleDrag.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/views/PolylineStroke.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

QString pathSquareTip()
{
    return MotionPathOverlay::tr("Drag to move this keyframe — right-click for Linear / Auto Bezier / Bezier");
}

QString pathHandleTip()
{
    return MotionPathOverlay::tr("Drag to shape the path into and out of this keyframe");
}

// The test is square, not round, and `side` is the whole width with its padding. For a keyframe's
// square that is 9 + 4 = 13, so a point 6.5 away on both axes still counts.
bool inPathSquare(const QPointF& point, const QPointF& centre, double side)
{
    return std::abs(point.x() - centre.x()) <= side / 2 && std::abs(point.y() - centre.y()) <= side / 2;
}

QColor pathColour(double opacity = 1)
{
    QColor colour = QMTheme::Palette::Channel::position();
    colour.setAlphaF(float(opacity));
    return colour;
}

// The dots and squares of a path, drawn once per look and copied after.
enum class Glyph : quint64 { sample, square };

// A dot's or a square's look: its kind and its colour.
quint64 glyphKey(Glyph glyph, const QColor& colour)
{
    // The kind sits above the 32 colour bits, because a dot and an unselected square share one
    // colour. For a colour value c the dot's key is c and the square's is 0x100000000 + c, so
    // neither is copied in place of the other.
    return quint64(glyph) << 32 | colour.rgba();
}

} // namespace

MotionPathOverlay::MotionPathOverlay(WorkspaceContext& context, QWidget* parent) : StageOverlay(context, parent)
{
    showStatusTip(pathSquareTip(), TipOffShapes::beneath);
    // The selected layers decide which paths exist; the selected keyframes only decide which
    // squares are filled white.
    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, this,
            &MotionPathOverlay::inputsChanged);
    connect(&context.editor().selection(), &SelectionState::selectedKeyframesChanged, this,
            &MotionPathOverlay::inputsChanged);
}

MotionPathOverlay::~MotionPathOverlay() = default;

// The interaction is swapped before the repaint, because paths() asks m_interaction for the held
// values. The kept answer is dropped whatever the new view holds, and repaintChanged() then finds
// out whether anything looks different.
void MotionPathOverlay::setView(const StageView& view)
{
    takeView(view);
    // Without this test each view handed in would add another connection to the same interaction,
    // and one edit would run the lambda several times.
    if (view.interaction != m_interaction) {
        if (m_interaction)
            disconnect(m_interaction, nullptr, this, nullptr);
        m_interaction = view.interaction;
        if (m_interaction)
            connect(m_interaction, &StageInteraction::editsChanged, this, [this] {
                // A held step moves a path or none: paint about what moved.
                m_current.reset();
                repaintChanged();
            });
    }
    m_current.reset();
    repaintChanged();
}

// The paths are not worked out here but when the next paint calls current(), so several selection
// changes before one paint cost one rebuild.
void MotionPathOverlay::inputsChanged()
{
    m_current.reset();
    update();
}

void MotionPathOverlay::showEvent(QShowEvent* event)
{
    // What changed while hidden is drawn afresh.
    m_current.reset();
    StageOverlay::showEvent(event);
}

QRectF MotionPathOverlay::DrawnPath::bounds() const
{
    QRectF area = line.boundingRect();
    const auto take = [&area](const QPointF& p) {
        area = area.isNull() ? QRectF(p, QSizeF(0, 0)) : area.united(QRectF(p, QSizeF(0, 0)));
    };
    for (const DrawnControl& control : controls) {
        take(control.point);
        for (const std::optional<QPointF>& handle : {control.outHandle, control.inHandle}) {
            if (handle)
                take(*handle);
        }
    }
    // The squares, the handles' rings and the antialiasing about them.
    const double reach = std::max(keySize, handleSize) / 2 + 3;
    // Grows the area by 7.5 on every side: half of the 9 wide square is 4.5, plus 3.
    return area.adjusted(-reach, -reach, reach, reach);
}

std::vector<MotionPathOverlay::DrawnPath> MotionPathOverlay::drawn() const
{
    const ViewerGeometry& geometry = m_inputs.geometry;
    const bool interacting = m_context.document().isInteracting();
    const QSet<QUuid>& selectedKeys = m_context.editor().selection().selectedKeyframes();
    const FrameRate& frameRate = m_inputs.composition.frameRate;
    const int cap = sampleCap();
    std::vector<DrawnPath> result;
    // The lines of the layers that still have a path are kept.
    QHash<QUuid, SampledLine> lines;
    for (const PathModel& path : paths()) {
        DrawnPath shown{path.layerID, {}, !interacting, {}};
        auto kept = m_lines.find(path.layerID);
        // A line is reused only when everything it was made from is equal: the sample cap, the
        // frame rate, the geometry and the position property. Leave one out and a zoom or a moved
        // keyframe would show the old line.
        if (kept != m_lines.end() && kept->sampleCap == cap && kept->frameRate == frameRate
            && kept->geometry == geometry && kept->position == path.property) {
            // The line is copied out before the entry is moved into the new table; the other order
            // would read a moved-from entry.
            shown.line = kept->line;
            lines.emplace(path.layerID, std::move(*kept));
        } else {
            const std::vector<QMPoint> samples = frameSamples(path.property, frameRate, cap);
            shown.line.reserve(qsizetype(samples.size()));
            for (const QMPoint& sample : samples)
                shown.line << geometry.viewPoint(sample.toPointF());
            lines.emplace(path.layerID, SampledLine{path.property, frameRate, cap, geometry, shown.line});
            ++m_linesSampled;
        }
        // The controls are converted anew even when the line was kept, since a keyframe's
        // selection can change while the line stays the same.
        for (const Control& control : controls(path)) {
            DrawnControl drawn{control.keyframeID, geometry.viewPoint(control.point.toPointF()), std::nullopt,
                               std::nullopt, selectedKeys.contains(control.keyframeID)};
            if (control.outHandle)
                drawn.outHandle = geometry.viewPoint(control.outHandle->toPointF());
            if (control.inHandle)
                drawn.inHandle = geometry.viewPoint(control.inHandle->toPointF());
            shown.controls.push_back(drawn);
        }
        result.push_back(std::move(shown));
    }
    // Swapping in the new table drops the lines of layers that no longer have a path, so it does
    // not grow with every layer that was once selected.
    m_lines = std::move(lines);
    return result;
}

const std::vector<MotionPathOverlay::DrawnPath>& MotionPathOverlay::current() const
{
    const bool interacting = m_context.document().isInteracting();
    // An interaction that opens or closes changes the cap and the dots while no position moves, so
    // the stored flag is compared as well as the presence of an answer. The returned reference
    // holds until m_current is next reset or rebuilt.
    if (!m_current || m_currentWhileInteracting != interacting) {
        m_current = drawn();
        m_currentWhileInteracting = interacting;
    }
    return *m_current;
}

// The comparison is with what the last paint drew, not with the previous answer, so changes that
// pile up between two paints are all counted.
void MotionPathOverlay::repaintChanged()
{
    const std::vector<DrawnPath>& now = current();
    if (now == m_painted)
        return;
    // Paths are compared index by index, which says nothing once one has come or gone, so the
    // whole overlay is painted.
    if (now.size() != m_painted.size()) {
        update();
        return;
    }
    QRegion changed;
    for (size_t i = 0; i < now.size(); ++i) {
        // The old and new bounds are united so that the place a path has left is painted again
        // too. toAlignedRect() rounds outward, which keeps partly covered pixels in.
        if (!(now[i] == m_painted[i]))
            changed += m_painted[i].bounds().united(now[i].bounds()).toAlignedRect();
    }
    update(changed);
}

std::vector<MotionPathOverlay::PathModel> MotionPathOverlay::paths() const
{
    const Composition live = m_interaction ? m_interaction->applying(m_inputs.composition) : m_inputs.composition;
    const QSet<QUuid>& selected = m_context.editor().selection().selectedLayerIDs();
    std::vector<PathModel> result;
    // Locked layers keep their paths.
    const auto hasPath = [](const Layer& layer) {
        // Two keyframes are the least that can make a path; a single one gives a position that
        // stays still.
        return layer.isVisual() && layer.isEnabled && layer.transform.position.keyframes.size() > 1;
    };
    for (const size_t index : m_selectedPlaces.find(live, selected, hasPath)) {
        const Layer& layer = live.layers[index];
        const AnimatedProperty& position = layer.transform.position;
        // Each model holds its own identifier, address and property, because `live` is a local
        // that ends with this call.
        result.push_back(
            {layer.id, PropertyAddress::transform(layer.id, LayerTransform::Channel::position), position});
    }
    return result;
}

std::vector<QMPoint> MotionPathOverlay::frameSamples(const AnimatedProperty& property, const FrameRate& frameRate,
                                                     int maxSamples)
{
    const std::vector<Keyframe>& keys = property.keyframes;
    // The fallback when there is no span of frames to walk: the keyframes' own points. A value
    // that is not a point is skipped, so the result can be shorter than the list of keyframes, or
    // empty.
    const auto keyPoints = [&] {
        std::vector<QMPoint> points;
        for (const Keyframe& key : keys) {
            if (const std::optional<QMPoint> p = key.value.pointValue())
                points.push_back(*p);
        }
        return points;
    };
    // The test for emptiness must come first, as front() and back() of an empty vector are
    // undefined.
    if (keys.empty() || !(keys.front().time < keys.back().time))
        return keyPoints();
    const qint64 f0 = frameRate.frameIndexAt(keys.front().time);
    const qint64 f1 = frameRate.frameIndexAt(keys.back().time);
    // Two keyframes can differ in time and still fall in the same frame. Past this test the span
    // is at least 1, so the stride is at least 1 and can be divided by.
    if (f0 >= f1)
        return keyPoints();
    // In 128 bits: frame indices of far times reach the ends of the 64-bit
    // range, where their difference and the strides would overflow.
    const __int128 span = __int128(f1) - f0;
    // A cap below 2 is raised to 2, which also keeps a zero out of the division.
    const __int128 m = std::max(2, maxSamples);
    // Both divisions round up. For frames 0 to 240 and a cap of 96 the stride is (240 + 95) / 96 =
    // 3 and the count (240 + 2) / 3 = 80, which samples frames 0, 3 and so on to 237. With a cap
    // of 32 the stride is 8 and the count 30, ending at 232.
    const __int128 stride = (span + m - 1) / m;
    const qint64 count = qint64((span + stride - 1) / stride); // at most m
    std::vector<QMPoint> samples;
    samples.reserve(size_t(count) + 1);
    for (qint64 i = 0; i < count; ++i)
        samples.push_back(property.pointValueAt(frameRate.timeForFrame(qint64(f0 + i * stride))));
    // The loop stops short of f1, because (count - 1) * stride is less than the span. The last
    // frame is therefore added here once, and the reserve above has room for it.
    samples.push_back(property.pointValueAt(frameRate.timeForFrame(f1)));
    return samples;
}

int MotionPathOverlay::sampleCap() const
{
    // drawn() stores the cap with each line, so a line made under one cap is not reused under the
    // other.
    return m_context.document().isInteracting() ? 32 : 96;
}

std::vector<MotionPathOverlay::Control> MotionPathOverlay::controls(const PathModel& path)
{
    struct Pair {
        const Keyframe* key;
        QMPoint point;
    };
    // Keyframes without a point value are left out before neighbours are counted, so the previous
    // and next below are the nearest keyframes that have a point.
    std::vector<Pair> pairs;
    for (const Keyframe& key : path.property.keyframes) {
        if (const std::optional<QMPoint> p = key.value.pointValue())
            pairs.push_back({&key, *p});
    }
    std::vector<Control> result;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Keyframe& key = *pairs[i].key;
        Control control{key.id, path.address, pairs[i].point, key.spatialMode, std::nullopt, std::nullopt};
        const bool hasPrevious = i > 0;
        const bool hasNext = i + 1 < pairs.size();
        if (key.spatialMode != SpatialInterpolation::linear && (hasPrevious || hasNext)) {
            const SpatialHandles& h = key.spatialHandles;
            // A side gets a handle when it has a neighbour, even with a zero tangent, or when a
            // tangent is stored there anyway. The first of two keyframes with a zero inTangent
            // thus shows an out handle only. Tangents are offsets: point (100, 50) with outTangent
            // (20, 0) puts the handle at (120, 50).
            if (hasNext || !(h.outTangent == QMPoint::zero))
                control.outHandle = control.point + h.outTangent;
            if (hasPrevious || !(h.inTangent == QMPoint::zero))
                control.inHandle = control.point + h.inTangent;
        }
        result.push_back(control);
    }
    return result;
}

// Walks paths and controls backwards, the reverse of the paint order, so that what was drawn on
// top is hit first. Change one order and the other must follow.
std::optional<MotionPathOverlay::Target> MotionPathOverlay::targetAt(const QPointF& point) const
{
    const std::vector<PathModel> all = paths();
    const ViewerGeometry& geometry = m_inputs.geometry;
    for (auto path = all.rbegin(); path != all.rend(); ++path) {
        const std::vector<Control> list = controls(*path);
        for (auto control = list.rbegin(); control != list.rend(); ++control) {
            // The square is asked before its own handles. With a handle 5 to the right of the
            // square's centre, a press at 5 hits the square, while one at 7 is past its reach of
            // 6.5 and hits the handle.
            if (inPathSquare(point, geometry.viewPoint(control->point.toPointF()), keySize + keyHitPadding))
                return Target{*control, Part::square};
            if (control->inHandle
                && inPathSquare(point, geometry.viewPoint(control->inHandle->toPointF()),
                                handleSize + handleHitPadding))
                return Target{*control, Part::inHandle};
            if (control->outHandle
                && inPathSquare(point, geometry.viewPoint(control->outHandle->toPointF()),
                                handleSize + handleHitPadding))
                return Target{*control, Part::outHandle};
        }
    }
    return std::nullopt;
}

QMenu* MotionPathOverlay::spatialMenu(const Control& control, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const KeyframeRef ref(control.address, control.keyframeID);
    QPointer<MotionPathOverlay> self(this);
    for (const auto& mode : EnumTraits<SpatialInterpolation>::cases) {
        const SpatialInterpolation value = mode.value;
        QAction* action =
            menu->addAction(SymbolIcon::menuIcon(value == control.spatialMode ? QStringLiteral("checkmark")
                                                                              : QStringLiteral("circle.dotted")),
                            displayName(value));
        // The mode and the reference are captured by copy, since `control` belongs to the caller
        // and may be gone when an entry is chosen: popup() returns at once.
        connect(action, &QAction::triggered, this, [this, value, ref] {
            m_context.document().setSpatialInterpolation(value, std::vector<KeyframeRef>{ref},
                                                         m_context.undoManager());
        });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Delete Keyframe"));
    // removeKeyframe() is given an address and a time, not an identifier, so the time is looked up
    // while the menu is built.
    const QMTime time = [&] {
        const std::optional<Keyframe> key = m_context.document().keyframe(ref);
        return key ? key->time : QMTime::zero;
    }();
    connect(remove, &QAction::triggered, this, [this, ref, time] {
        // The document can change while the menu is open, so the keyframe is looked up again; if
        // it has gone, the action does nothing.
        if (m_context.document().keyframe(ref))
            m_context.document().removeKeyframe(ref.address, time, m_context.undoManager());
    });
    return menu;
}

void MotionPathOverlay::paintPath(QPainter& painter, const DrawnPath& path, const QRectF& area)
{
    // What lies beyond the area asked for is not drawn: a glyph whose
    // centre is farther away than it reaches, a path wholly elsewhere.
    const double reach = std::max(keySize, handleSize) / 2 + 3;
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);
    if (!path.line.isEmpty()) {
        painter.setPen(QPen(pathColour(0.45), 1.25));
        painter.setBrush(Qt::NoBrush);
        PolylineStroke::drawNear(painter, path.line, area);
        if (path.dots) {
            const QColor dot = pathColour();
            for (const QPointF& p : path.line) {
                if (!near.contains(p))
                    continue;
                // The lambda draws about the origin, which stands for the glyph's centre. The
                // reach of 2 leaves 0.75 about the dot's radius of 1.25 for its soft edge.
                m_glyphs.paint(painter, glyphKey(Glyph::sample, dot), 2, p, [&dot](QPainter& glyph) {
                    glyph.setRenderHint(QPainter::Antialiasing);
                    glyph.setPen(Qt::NoPen);
                    glyph.setBrush(dot);
                    glyph.drawEllipse(QPointF(), 1.25, 1.25);
                });
            }
        }
    }
    for (const DrawnControl& control : path.controls) {
        const QPointF v = control.point;
        // The square, and the tethers out to the handles.
        const QPolygonF reaches{v, control.outHandle.value_or(v), control.inHandle.value_or(v)};
        // A control without handles gives a rectangle of no size, and a level or upright tether
        // one of no height or width. QRectF::intersects() answers false for those, so the
        // rectangle is widened by 1 first.
        if (!near.intersects(reaches.boundingRect().adjusted(-1, -1, 1, 1)))
            continue;
        // The out handle is drawn before the in handle, and the square after both, so it covers
        // the inner ends of the tethers.
        for (const std::optional<QPointF>& handle : {control.outHandle, control.inHandle}) {
            if (!handle)
                continue;
            const QPointF h = *handle;
            QPen tether(pathColour(0.7), 1);
            // In units of the pen's width: 3 on, 2 off.
            tether.setDashPattern({3, 2});
            painter.setPen(tether);
            painter.drawLine(v, h);
            const QColor ring = pathColour();
            const QColor hole = QMTheme::Palette::panelBackground();
            // Two colours fill all 64 bits and leave no room for a Glyph kind, so the handles have
            // a sprite store of their own.
            const quint64 look = quint64(hole.rgba()) << 32 | ring.rgba();
            m_handleGlyphs.paint(painter, look, handleSize / 2 + 1, h, [&](QPainter& glyph) {
                glyph.setRenderHint(QPainter::Antialiasing);
                glyph.setPen(QPen(ring, 1.5));
                glyph.setBrush(hole);
                glyph.drawEllipse(QPointF(), handleSize / 2, handleSize / 2);
            });
        }
        const QColor inside = control.isSelected ? QColor(Qt::white) : pathColour();
        // Selection reaches the key through the fill, so white and coloured squares get separate
        // pictures.
        m_glyphs.paint(painter, glyphKey(Glyph::square, inside), keySize / 2 + 1, v, [&inside](QPainter& glyph) {
            glyph.setRenderHint(QPainter::Antialiasing);
            glyph.setPen(QPen(QColor(0, 0, 0, qRound(0.7 * 255)), 1));
            glyph.setBrush(inside);
            glyph.drawRoundedRect(QRectF(-keySize / 2, -keySize / 2, keySize, keySize), 1.5, 1.5);
        });
    }
}

void MotionPathOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A copy is taken because m_current may be reset before the next paint, while repaintChanged()
    // still needs to know what is on screen.
    m_painted = current();
    for (const DrawnPath& path : m_painted) {
        for (const DrawnControl& control : path.controls)
            StageDiagnostics::recordKeyframe(control.keyframeID, control.point);
    }
    // Each path's picture is kept while it looks the same, so that a paint
    // about the one path that changed draws that path alone and copies the
    // others.
    m_pictures.paintParts(
        painter, devicePixelRatioF(), size(), QRectF(event->rect()), m_painted,
        [](const DrawnPath& path) { return path.layerID; }, [](const DrawnPath& path) { return path.bounds(); },
        [this](QPainter& p, const DrawnPath& path, const QRectF& area) { paintPath(p, path, area); });
}

void MotionPathOverlay::clickKeyframe(const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    SelectionState& selection = m_context.editor().selection();
    // Ctrl stands for Command.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        QSet<QUuid> keys = selection.selectedKeyframes();
        // remove() tells whether the keyframe was in the set, which makes this a toggle: with A
        // and B selected, Ctrl on B leaves A, and Ctrl on B again brings it back. Without Ctrl the
        // whole selection is replaced.
        if (!keys.remove(id))
            keys.insert(id);
        selection.setSelectedKeyframes(keys);
    } else {
        selection.setSelectedKeyframes({id});
    }
}

bool MotionPathOverlay::takesPointerAt(const QPointF& point) const
{
    return targetAt(point).has_value();
}

std::unique_ptr<OverlayDrag> MotionPathOverlay::pressed(QMouseEvent* event)
{
    const std::optional<Target> target = targetAt(event->position());
    if (event->button() != Qt::LeftButton || !target)
        return nullptr;
    const Control& control = target->control;
    if (target->part == Part::square) {
        // The click's selection, run on the first press.
        clickKeyframe(control.keyframeID, event->modifiers());
        // The drag starts whatever the click did to the selection, so a Ctrl press that deselects
        // a keyframe can still move it.
        return std::make_unique<KeyframePathDrag>(m_context, m_inputs, control.address, control.keyframeID,
                                                  control.point);
    }
    return std::make_unique<SpatialHandleDrag>(
        m_context, m_inputs, control.address, control.keyframeID,
        target->part == Part::outHandle ? SpatialHandleDrag::Side::out : SpatialHandleDrag::Side::in);
}

void MotionPathOverlay::menuRequested(QContextMenuEvent* event)
{
    const std::optional<Target> target = targetAt(QPointF(event->pos()));
    if (!target || target->part != Part::square)
        return;
    QMenu* menu = spatialMenu(target->control, this);
    // popup() does not wait for the menu to close, so the menu deletes itself then; otherwise each
    // right-click would leave one more child on the overlay.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

std::optional<MotionPathOverlay::Pointer> MotionPathOverlay::pointerAt(const QPointF& point)
{
    const std::optional<Target> target = targetAt(point);
    if (!target)
        return std::nullopt;
    return Pointer{Qt::PointingHandCursor, target->part == Part::square ? pathSquareTip() : pathHandleTip()};
}
