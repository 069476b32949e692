/*
 * Draws one clip of a timeline row and answers the pointer on it, from a copy of the layer that
 * update() takes in. update() compares the new row data with that copy and raises two generation
 * counters, which tell paint() whether its kept pictures of the bar still hold. Painting goes in
 * three layers: the fill with its media, the title or keyframe lane, then strip, fades, border and
 * handles. A press goes to the fade drag or the bar drag by the region it hits, and later moves
 * and the release follow the same one. Selection is read from the editor state at each use, so it
 * is part of a picture's key and not of the generations.
 */
#include "timeline/track/ClipBarItem.h"

#include "document/ProjectDocument.h"
#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "model/layer/Layer.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/track/ClipMediaStrips.h"
#include "timeline/track/ClipMenu.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using ClipBarGeometry::DragMode;
using ClipBarGeometry::Region;

namespace {

// How far the title's letters reach above and below its baseline.
const QFontMetricsF& titleMetrics()
{
    // Built at the first call, not at program start, because font metrics need the application
    // object to exist; after that the one object is kept.
    static const QFontMetricsF metrics(QMTheme::Typography::label());
    return metrics;
}

} // namespace

ClipBarItem::ClipBarItem(WorkspaceContext& context, TimelinePanelState& state, KeyframeLane lane)
    : m_context(context), m_state(state), m_lane(std::move(lane)), m_barDrag(context, state),
      m_fadeDrag(context, state)
{
}

QString ClipBarItem::statusTipText()
{
    return QCoreApplication::translate(
        "ClipBar", "Drag to move \u00B7 ends trim \u00B7 amber triangles fade \u00B7 Shift click to select a run");
}

QString ClipBarItem::toolTipText()
{
    return QCoreApplication::translate("ClipBar", "Drag edges to trim \u00B7 top corners to fade \u00B7 body to move");
}

QString ClipBarItem::fadeInToolTip()
{
    return QCoreApplication::translate("ClipBar", "Drag to set fade in");
}

QString ClipBarItem::fadeOutToolTip()
{
    return QCoreApplication::translate("ClipBar", "Drag to set fade out");
}

void ClipBarItem::update(const TrackRowData& data)
{
    // Losing the layer counts as a change of look once; further updates without a layer report
    // none. The other members keep their last values, so code that uses them must check m_layer
    // first.
    if (!data.layer) {
        m_lookChanged = m_layer.has_value();
        m_lookGeneration += m_lookChanged ? 1 : 0;
        m_layer.reset();
        return;
    }
    // Compared here because m_layer is overwritten further down. A trim changes one of the two
    // values, while a plain move along the track changes neither and so asks for no new frames.
    const bool mediaChanged = m_layer
                           && (m_layer->sourceStart != data.layer->sourceStart
                               || m_layer->timeRange.duration != data.layer->timeRange.duration);
    const QMProject& project = m_context.document().project();
    QString name = data.layer->displayName(project);
    const bool showsVideo = ClipMediaStrips::sourceAsset(*data.layer, project) != nullptr;
    const TimelineViewState& view = m_context.editor().timelineView();
    const bool lanesOn = view.isShowingTallRows();
    const bool propertyRowsOpen = view.isPropertyRowsExpanded(data.layer->id);
    const bool sequence = data.composition.isSequence();
    // The test for an empty m_layer comes first, since the comparison after it dereferences the
    // optional.
    m_lookChanged = !m_layer || !(*m_layer == *data.layer) || name != m_name || showsVideo != m_showsVideo
                 || lanesOn != m_lanesOn || propertyRowsOpen != m_propertyRowsOpen || sequence != m_isSequence
                 || !(data.metrics == m_metrics) || data.rowHeight != m_rowHeight;
    if (!m_lookChanged)
        return;
    // A clip moved along its track, and nothing else of it changed, draws
    // as it did at its new place: the pictures of its places stay good.
    // One whose fades changed besides (a crossfade growing as it moves)
    // keeps what is drawn below its title, which shows no fade.
    const bool sameSetting = m_layer && name == m_name && showsVideo == m_showsVideo && lanesOn == m_lanesOn
                          && propertyRowsOpen == m_propertyRowsOpen && sequence == m_isSequence
                          && data.metrics == m_metrics && data.rowHeight == m_rowHeight;
    // Puts a copy of the old layer at the new start and compares it whole, so that any difference
    // besides the place still counts. It dereferences m_layer, so both uses below test sameSetting
    // first, which is false without a layer.
    const auto sameMoved = [&](bool fadesAside) {
        Layer moved = *m_layer;
        moved.moveTo(data.layer->timeRange.start);
        if (fadesAside) {
            moved.fadeIn = data.layer->fadeIn;
            moved.fadeOut = data.layer->fadeOut;
            moved.crossfadeIn = data.layer->crossfadeIn;
            moved.crossfadeOut = data.layer->crossfadeOut;
        }
        return moved == *data.layer;
    };
    // A clip that only moves from 2 s to 5 s raises neither counter. One whose fade-in grows on
    // the way raises the look counter alone, so its fill is reused. A new name or row height
    // raises both.
    const bool sameLook = sameSetting && sameMoved(false);
    if (!sameLook)
        ++m_lookGeneration;
    if (!sameLook && !(sameSetting && sameMoved(true)))
        ++m_fillGeneration;
    // The old state is replaced only from here on, after the comparisons above have read it. The
    // null title set below makes paintTitle() elide again even if the width stays the same.
    m_layer = *data.layer;
    // The elided title follows the name and the width only.
    if (name != m_name)
        m_elided = QString();
    m_name = std::move(name);
    m_showsVideo = showsVideo;
    m_isSequence = sequence;
    m_metrics = data.metrics;
    m_rowHeight = data.rowHeight;
    // The markers are derived from the curves, so the curves are renewed first. Both then stay
    // fixed until the next update that changes something, and painting does not work them out
    // again.
    m_curves = GraphCurve::curves(*data.layer);
    m_markers = ClipKeyframes::stripMarkers(m_curves, data.layer->timeRange);
    m_lanesOn = lanesOn;
    m_propertyRowsOpen = propertyRowsOpen;
    // Before the first paint nothing has been requested, and requestMedia() will read the new
    // range by itself. After it, that function returns early, so a trimmed clip has to ask for its
    // edge frames here.
    if (mediaChanged && m_requested) {
        m_requestedSourceStart = m_layer->sourceStart;
        m_requestedDuration = m_layer->timeRange.duration;
        ClipMediaStrips::requestEdgeFrames(*m_layer, data.composition, m_context.document().project(),
                                           ClipFrameService::shared());
    }
}

// Runs from paint() once the bar is known to be in view, so bars that are never seen ask for no
// media. The flag makes repaints return at once.
void ClipBarItem::requestMedia() const
{
    if (m_requested || !m_layer)
        return;
    m_requested = true;
    m_requestedSourceStart = m_layer->sourceStart;
    m_requestedDuration = m_layer->timeRange.duration;
    const QMProject& project = m_context.document().project();
    ClipMediaStrips::requestWaveform(*m_layer, project, WaveformService::shared());
    ClipMediaStrips::requestEdgeFrames(*m_layer, m_state.composition(), project, ClipFrameService::shared());
}

// The bar's rectangle in the timeline's content coordinates, which painting and hit testing both
// start from. A row 40 high gives a bar 33 high, 3.5 below the row's top.
QRectF ClipBarItem::bar() const
{
    if (!m_layer)
        return {};
    const double height = ClipBarGeometry::barHeight(m_rowHeight);
    return QRectF(m_metrics.x(m_layer->timeRange.start), frame().top() + (m_rowHeight - height) / 2,
                  m_metrics.width(m_layer->timeRange.duration), height);
}

bool ClipBarItem::isSelected() const
{
    return m_layer && m_context.editor().selection().selectedLayerIDs().contains(m_layer->id);
}

// This decides more than painting: regionAt() passes it on, so a fade handle can be pressed only
// while it is shown. A clip with a fade keeps its handles without hover or selection.
bool ClipBarItem::showsHandles() const
{
    return m_layer && (isHovering() || isSelected() || m_layer->fadeIn.isPositive() || m_layer->fadeOut.isPositive());
}

bool ClipBarItem::showsLane() const
{
    return m_lanesOn && !m_curves.empty();
}

// The strip gives way when the lane or the open property rows already show the keyframes. Without
// curves this is true whatever the view state, with nothing to draw; showsStripKeyframes() is the
// test for actual glyphs.
bool ClipBarItem::showsStrip() const
{
    return !(showsLane() || (m_propertyRowsOpen && !m_curves.empty()));
}

bool ClipBarItem::showsStripKeyframes() const
{
    return showsStrip() && !m_markers.empty();
}

// One press starts one of the two drags, so at most one mode is expected here; the fade drag's is
// asked first.
std::optional<DragMode> ClipBarItem::dragMode() const
{
    return m_fadeDrag.mode() ? m_fadeDrag.mode() : m_barDrag.mode();
}

// Hit testing, cursor, tips, presses and the context menu all go through here, so they agree on
// what lies under the pointer. The point is made relative to the bar, as the geometry functions
// expect.
Region ClipBarItem::regionAt(const QPointF& content) const
{
    if (!m_layer)
        return Region::none;
    const QRectF box = bar();
    const ClipBarGeometry::FadeLayout fades =
        ClipBarGeometry::fades(box.width(), m_layer->fadeIn, m_layer->fadeOut, m_metrics);
    return ClipBarGeometry::regionAt(content - box.topLeft(), box.width(), box.height(), showsHandles(), fades);
}

bool ClipBarItem::hitTest(const QPointF& content) const
{
    return regionAt(content) != Region::none;
}

// ---- Painting ----

QRectF ClipBarItem::paintedBounds() const
{
    if (!m_layer)
        return {};
    // The border's outer half and its antialiasing; half a fade handle (with
    // its outline) beyond either end while they show, half a keyframe glyph
    // beyond the ends of the strip.
    double side = 2;
    if (showsHandles())
        side = std::max(side, ClipBarGeometry::fadeHandleSize / 2 + 2);
    if (showsStripKeyframes())
        side = std::max(side, ClipBarGeometry::keyframeGlyphSize / 2 + 2);
    // With handles shown the sides grow by 5 + 2 = 7, with glyphs alone by 3.5 + 2 = 5.5. This
    // rectangle also sets the size of the kept pictures, so anything drawn further out would be
    // cut off there; widen it along with any new decoration.
    return bar().adjusted(-side, -2, side, 2);
}

bool ClipBarItem::showsAsset(const QUuid& assetID) const
{
    return m_layer && m_layer->content.assetID() == assetID;
}

void ClipBarItem::paint(QPainter& painter, const TrackPaint& paint) const
{
    if (!m_layer)
        return;
    // Tested before the media request, so that a bar out of view costs neither loading nor
    // drawing.
    if (!paintedBounds().intersects(paint.visible))
        return;
    requestMedia();
    ++m_paintCount;
    // A lane is drawn by its own painter, which the pictures know nothing of.
    if (showsLane() && m_lane) {
        // The same three steps as with pictures, in the same order, but drawn straight onto the
        // view and limited to the part being repainted.
        const Parts parts = partsFor(paint.visible, paint.shift);
        paintBelowTitle(painter, parts, paint.visible.translated(paint.shift));
        paintTitleAndLane(painter, parts.box);
        paintAboveTitle(painter, parts);
        return;
    }
    paintFromPictures(painter, paint);
}

// Gives two rectangles in the painter's coordinates: the whole bar, from which title, fades and
// media take their places, and the piece worth drawing. For a bar from 0 to 50000 seen from 1000
// to 1800, the margin of 10 makes that piece 990 to 1810, and its rounded corners fall out of
// view.
ClipBarItem::Parts ClipBarItem::partsFor(const QRectF& visible, const QPointF& shift) const
{
    const QRectF content = bar();
    // The fill and the border are cut a little beyond the view: the content
    // can be far wider than QPainter draws in one piece, and a bar running
    // out of view shows no rounded corner at the view's edge.
    const double margin = 2 * ClipBarGeometry::cornerRadius + 2;
    return Parts{content.translated(shift),
                 content.intersected(visible.adjusted(-margin, -margin, margin, margin)).translated(shift)};
}

// Lays the bar down from two kept images with the title drawn between them, making an image only
// when no kept one matches.
void ClipBarItem::paintFromPictures(QPainter& painter, const TrackPaint& paint) const
{
    // The bar's parts below its title and those above it are kept as two
    // pictures of what the whole view shows of the bar, at the bar's place
    // within the device's pixels: a repaint that changes nothing of the bar
    // only lays them down again, around the title drawn in between (text
    // is drawn on the view itself, so that it blends as every other text).
    const QRectF view = paint.view.isEmpty() ? paint.visible : paint.view;
    // A painter without a device counts as one pixel per point.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The visible part of the bar is widened to whole device pixels. At a ratio of 2, a left edge
    // at 10.3 points is pixel 20.6, so the image starts at pixel 20, which is 10.0 points.
    const QRectF seen = paintedBounds().intersected(view).translated(paint.shift);
    const QRect pixels = QRectF(seen.topLeft() * ratio, seen.size() * ratio).toAlignedRect();
    // Cut to the whole view and not to the strip being repainted; otherwise each narrow repaint
    // would need pictures of its own.
    const Parts parts = partsFor(view, paint.shift);
    // Bars wider than this are few in a view and costly to keep: drawn as they are.
    constexpr int widestPicture = 1024;
    // The limits are in device pixels, 1024 wide and 256 high, so at a ratio of 2 a bar more than
    // 512 points wide is drawn directly.
    if (pixels.isEmpty() || pixels.width() > widestPicture || pixels.height() > widestPicture / 4) {
        paintBelowTitle(painter, parts, view.translated(paint.shift));
        paintTitleAndLane(painter, parts.box);
        paintAboveTitle(painter, parts);
        return;
    }
    const QPointF origin = QPointF(pixels.topLeft()) / ratio;
    // Places in the key are relative to the image's origin. A bar wholly in view that scrolls by
    // whole device pixels keeps its key, while a shift by part of a pixel changes it, as the edges
    // then blend differently.
    PictureKey key;
    key.look = m_lookGeneration;
    key.box = parts.box.translated(-origin);
    key.drawn = parts.drawn.translated(-origin);
    key.seen = seen.translated(-origin);
    key.pixels = pixels.size();
    key.ratio = ratio;
    key.isSelected = isSelected();
    key.showsHandles = showsHandles();
    // One flag per marker, in the markers' order. A change of the markers themselves comes through
    // update() and its counter, so only their selection has to be noted here.
    if (showsStrip()) {
        const QSet<QUuid>& selected = m_context.editor().selection().selectedKeyframes();
        for (const ClipKeyframes::StripMarker& marker : m_markers)
            key.selectedMarkers.push_back(selected.contains(marker.id));
    }
    // Frames and waveform come from the services and not from the layer, so the counters do not
    // cover them; the key has to hold what they can show at the moment.
    key.media = ClipMediaStrips::shownMedia(*m_layer, parts.box.size(), m_isSequence, m_context.document().project(),
                                            ClipFrameService::shared(), WaveformService::shared());
    auto kept = std::find_if(m_pictures.begin(), m_pictures.end(),
                             [&](const Pictures& pictures) { return pictures.key == key; });
    if (kept == m_pictures.end()) {
        // What lies below the title shows neither the selection, the
        // handles, the keyframes nor the fades.
        PictureKey belowKey = key;
        // With these fields neutral, pairs that differ only above the title share a key. Selecting
        // a bar therefore finds its old fill and redraws only the upper picture.
        belowKey.look = m_fillGeneration;
        belowKey.isSelected = false;
        belowKey.showsHandles = false;
        belowKey.selectedMarkers.clear();
        const auto sameBelow = std::find_if(m_pictures.begin(), m_pictures.end(),
                                            [&](const Pictures& pictures) { return pictures.belowKey == belowKey; });
        // Copied out before the oldest pair is removed below, since the match may be that very
        // pair. QImage shares its data, so the copy is cheap and outlives the removal.
        const QImage keptBelow = sameBelow != m_pictures.end() ? sameBelow->below : QImage();
        // The oldest pair makes way; its images are drawn over again where
        // they have the size (a bar whose look changes at every step of a
        // drag makes no new images, nor painters' engines for them).
        Pictures made;
        if (m_pictures.size() >= keptPictures) {
            made = std::move(m_pictures.back());
            m_pictures.pop_back();
        }
        made.key = key;
        made.belowKey = belowKey;
        // Draws one picture, reusing the image handed in when its size and ratio fit. The lower
        // image may be shared with another pair; writing to it detaches it, so that pair keeps its
        // own content.
        const auto make = [&](QImage& picture, const auto& draw) {
            if (picture.size() != pixels.size() || picture.devicePixelRatio() != ratio)
                picture = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that drawing stays in points on a high-density
            // image. The fill that follows is needed because a new QImage is uninitialised and a
            // reused one still holds its old drawing.
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter on(&picture);
            // Moves the view's coordinates onto the image, so the same paint functions serve both
            // pictures and direct drawing.
            on.translate(-origin);
            draw(on);
        };
        if (keptBelow.isNull()) {
            make(made.below, [&](QPainter& on) { paintBelowTitle(on, parts, view.translated(paint.shift)); });
            ++m_picturesBelowMade;
        } else {
            made.below = keptBelow;
        }
        make(made.above, [&](QPainter& on) { paintAboveTitle(on, parts); });
        ++m_picturesMade;
        // The newest pair goes to the front, so the one at the back is the one unused for longest
        // and the next to be replaced.
        m_pictures.insert(m_pictures.begin(), std::move(made));
    } else if (kept != m_pictures.begin()) {
        // Brings the pair just used to the front and keeps the others in order: A, B, C with C
        // used becomes C, A, B.
        std::rotate(m_pictures.begin(), kept, kept + 1);
    }
    // Every way through the code above leaves the wanted pair in front. It is fetched again here
    // because inserting into the vector makes `kept` invalid.
    const Pictures& pictures = m_pictures.front();
    painter.drawImage(origin, pictures.below);
    paintTitleAndLane(painter, parts.box);
    painter.drawImage(origin, pictures.above);
}

void ClipBarItem::paintBelowTitle(QPainter& painter, const Parts& parts, const QRectF& shown) const
{
    const Layer& layer = *m_layer;
    const double radius = ClipBarGeometry::cornerRadius;
    QColor fill = color(layer.labelColor).toQColor();
    // A disabled layer shows the same colour, only fainter.
    fill.setAlphaF(layer.isEnabled ? 0.55f : 0.2f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 1. Fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(parts.drawn, radius, radius);
    // 2–3. Edge frames and waveform, inside the bar's shape.
    QPainterPath shape;
    shape.addRoundedRect(parts.drawn, radius, radius);
    // Intersecting keeps the clip the caller has set; replacing it would let the media paint
    // outside the region being repainted.
    painter.setClipPath(shape, Qt::IntersectClip);
    // The strips get the whole bar as well as the part shown, because the cut piece alone would
    // not tell where the clip's ends lie.
    ClipMediaStrips::paint(painter, layer, parts.box, shown, m_isSequence, m_context.document().project(),
                           ClipFrameService::shared(), WaveformService::shared(), &m_waveformCache);
    painter.restore();
}

void ClipBarItem::paintTitleAndLane(QPainter& painter, const QRectF& box) const
{
    // 4. Title, over the keyframe lane when it shows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The title has three settings: the whole bar's height, the fixed band above a lane, or the
    // band above the strip's glyphs. With a lane, a bar 33 high gives 14 to the title and 19 to
    // the lane.
    const bool lane = showsLane();
    double titleHeight = box.height();
    // Over the strip's keyframes only the title's descenders may reach.
    QRectF inked = box;
    if (lane) {
        titleHeight = ClipBarGeometry::laneTitleHeight;
        inked.setHeight(titleHeight);
    } else if (showsStripKeyframes()) {
        // Only the height the text is centred in shrinks here. The clip stays the whole bar, so
        // descenders below the band are not cut off.
        titleHeight =
            ClipBarGeometry::stripTitleHeight(box.height(), titleMetrics().ascent(), titleMetrics().descent());
    }
    paintTitle(painter, QRectF(box.left(), box.top(), box.width(), titleHeight), inked);
    if (lane && m_lane) {
        // A bar lower than the title band leaves the lane a height of 0 and not a negative one.
        const QRectF laneRect(box.left(), box.top() + titleHeight, box.width(),
                              std::max(0.0, box.height() - titleHeight));
        m_lane(painter, m_curves, m_metrics, m_layer->timeRange, m_context.editor().selection().selectedKeyframes(),
               laneRect);
    }
    painter.restore();
}

void ClipBarItem::paintAboveTitle(QPainter& painter, const Parts& parts) const
{
    const Layer& layer = *m_layer;
    const QRectF& box = parts.box;
    const double radius = ClipBarGeometry::cornerRadius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 5. Keyframe strip.
    if (showsStrip())
        ClipKeyframes::paintStrip(painter, m_markers, box.topLeft(), ClipBarGeometry::stripLineY(box.height()),
                                  m_metrics, layer.timeRange.start,
                                  m_context.editor().selection().selectedKeyframes());

    // 6. Fade wedges.
    const ClipBarGeometry::FadeLayout fades =
        ClipBarGeometry::fades(box.width(), layer.fadeIn, layer.fadeOut, m_metrics);
    const QColor wedge = QColor::fromRgbF(1, 1, 1, 0.28f);
    // The layout sets a width to zero for a fade too small to see, and then no wedge is drawn. The
    // wedges are placed from the whole bar, so they stay at the clip's true ends while the bar
    // runs out of view.
    if (fades.leadingWidth > 0)
        painter.fillPath(
            ClipBarGeometry::leadingWedge(QRectF(box.left(), box.top(), fades.leadingWidth, box.height())), wedge);
    if (fades.trailingWidth > 0)
        painter.fillPath(ClipBarGeometry::trailingWedge(
                             QRectF(box.right() - fades.trailingWidth, box.top(), fades.trailingWidth, box.height())),
                         wedge);

    // 7. Border.
    painter.setBrush(Qt::NoBrush);
    // The accent border is 2 wide and centred on the edge, so it reaches 1 point outside, which
    // paintedBounds() allows for.
    if (isSelected()) {
        painter.setPen(QPen(QMTheme::Palette::accent(), 2));
    } else {
        QColor edge = color(layer.labelColor).toQColor();
        edge.setAlphaF(0.9f);
        painter.setPen(QPen(edge, 1));
    }
    painter.drawRoundedRect(parts.drawn, radius, radius);

    // 9. Grips and fade handles.
    if (showsHandles())
        paintHandles(painter, box);
    painter.restore();
}

// `band` is where the text is centred and elided, `inked` is where it may leave ink. They differ
// over the keyframe strip, where the band is lower than the bar.
void ClipBarItem::paintTitle(QPainter& painter, const QRectF& band, const QRectF& inked) const
{
    const Layer& layer = *m_layer;
    const double pad = QMTheme::Spacing::small;
    const double gap = QMTheme::Spacing::tight;
    const QRectF inner = band.adjusted(pad, 0, -pad, 0);
    if (inner.width() <= 0)
        return;
    QColor ink = Qt::white;
    ink.setAlphaF(layer.isEnabled ? 0.95f : 0.5f);
    // Outside a sequence the shade has an alpha of 0, which the test below takes as no shadow at
    // all.
    const QColor shade = QColor::fromRgbF(0, 0, 0, m_isSequence ? 0.8f : 0.0f);
    const double symbolSide = double(SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::xSmall));
    // The count has to match the symbols drawn further down, because the text's start is set from
    // it: a layer both locked and solo moves its name right by two symbols and two gaps.
    const int symbols = (layer.isLocked ? 1 : 0) + (layer.isSolo ? 1 : 0);
    const double textLeft = inner.left() + symbols * (symbolSide + gap);
    const QFont& font = QMTheme::Typography::label();
    const double available = inner.right() - textLeft;
    // The null test catches a new name at an unchanged width, as update() sets the title to null
    // when the name changes.
    if (available > 0 && (available != m_elidedWidth || m_elided.isNull())) {
        // Eliding lays the name out: done again only for another width.
        const QFontMetricsF metrics(font);
        m_elidedWidth = available;
        m_elided = metrics.elidedText(m_name, Qt::ElideMiddle, available);
        m_elidedAdvance = metrics.horizontalAdvance(m_elided);
    }
    painter.save();
    painter.setClipRect(inked, Qt::IntersectClip);
    // A repaint beside the title (the playhead's strips cross many bars)
    // lays out no text.
    const double inkRight = available > 0 ? textLeft + std::min(available, m_elidedAdvance) : textLeft;
    // The ink runs from the first symbol to the end of the elided text, not to the end of the
    // band, so a repaint to the right of a short name skips the drawing too.
    if (painter.clipBoundingRect().intersects(
            QRectF(inner.left(), inked.top(), inkRight - inner.left(), inked.height()))) {
        double x = inner.left();
        const auto symbol = [&](const char* name) {
            const QRectF frame(x, inner.center().y() - symbolSide / 2, symbolSide, symbolSide);
            SymbolIcon::paint(painter, QLatin1String(name), frame, 8, ink);
            x += symbolSide + gap;
        };
        if (layer.isLocked)
            symbol("lock.fill");
        if (layer.isSolo)
            symbol("headphones");
        if (available > 0) {
            painter.setFont(font);
            const QRectF text(textLeft, inner.top(), available, inner.height());
            if (shade.alphaF() > 0) {
                // The title's shadow: a soft dark copy half a point lower.
                painter.setPen(shade);
                painter.drawText(text.translated(0, 0.5), Qt::AlignLeft | Qt::AlignVCenter, m_elided);
            }
            painter.setPen(ink);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_elided);
        }
    }
    painter.restore();
}

void ClipBarItem::paintHandles(QPainter& painter, const QRectF& box) const
{
    const Layer& layer = *m_layer;
    painter.save();
    // Grips.
    const QColor shadow = QColor::fromRgbF(0, 0, 0, 0.35f);
    const QColor grip = QColor::fromRgbF(1, 1, 1, 0.9f);
    painter.setPen(Qt::NoPen);
    // The grips come relative to the bar and are moved to its place. A slightly larger dark
    // rectangle under each one keeps the white visible on light frames.
    for (const QRectF& rect : {ClipBarGeometry::leadingGrip(box.width(), box.height()),
                               ClipBarGeometry::trailingGrip(box.width(), box.height())}) {
        const QRectF placed = rect.translated(box.topLeft());
        painter.setBrush(shadow);
        painter.drawRoundedRect(placed.adjusted(-0.5, -0.5, 0.5, 0.5), 1.5, 1.5);
        painter.setBrush(grip);
        painter.drawRoundedRect(placed, 1.5, 1.5);
    }
    // Fade handles, the fade-out one on top.
    const ClipBarGeometry::FadeLayout fades =
        ClipBarGeometry::fades(box.width(), layer.fadeIn, layer.fadeOut, m_metrics);
    const double side = ClipBarGeometry::fadeHandleSize;
    // The order matches the hit test, which asks for the fade-out handle first: where the two
    // overlap, the handle on top is the one a press takes.
    for (const QPointF& centre : {fades.inHandle, fades.outHandle}) {
        const QRectF rect(box.topLeft() + centre - QPointF(side / 2, side / 2), QSizeF(side, side));
        const QPainterPath path = ClipBarGeometry::fadeHandle(rect);
        painter.fillPath(path, QMTheme::Palette::workArea());
        painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 0.75));
    }
    painter.restore();
}

// ---- Pointer ----

void ClipBarItem::press(const TrackPointer& pointer)
{
    if (!m_layer)
        return;
    const Region region = regionAt(pointer.content);
    // Remembered for the whole gesture. The bar and its handles can shift under the pointer during
    // a drag, so asking for the region again at each move could switch drags midway.
    m_pressOnHandle = region == Region::fadeInHandle || region == Region::fadeOutHandle;
    if (m_pressOnHandle)
        m_fadeDrag.press(m_layer->id, region == Region::fadeInHandle ? DragMode::fadeIn : DragMode::fadeOut,
                         pointer.content);
    else
        m_barDrag.press(m_layer->id, pointer.content);
}

void ClipBarItem::move(const TrackPointer& pointer)
{
    if (m_pressOnHandle)
        m_fadeDrag.move(pointer.content);
    else
        m_barDrag.move(pointer.content);
}

void ClipBarItem::release(const TrackPointer& pointer)
{
    // Read before release() is called, so that the answer does not depend on what the drag keeps
    // afterwards.
    const bool dragged = m_pressOnHandle ? m_fadeDrag.mode().has_value() : m_barDrag.mode().has_value();
    if (m_pressOnHandle)
        m_fadeDrag.release();
    else
        m_barDrag.release();
    // A finished drag must not change the selection as well. The layer can also be gone by now if
    // an update() without one came between press and release.
    if (dragged || !m_layer)
        return;
    // A click: the selection step, then the property rows of an animated layer.
    const QUuid id = m_layer->id;
    const Composition& composition = m_state.composition();
    // The layers' IDs in the composition's order go along with the click, since selecting a run
    // needs to know which clips lie between two others.
    std::vector<QUuid> order;
    order.reserve(composition.layers.size());
    for (const Layer& layer : composition.layers)
        order.push_back(layer.id);
    // Settled before the click, like the copied ID, so the last step does not rely on m_curves or
    // m_layer staying untouched while the selection changes.
    const bool animated = !m_curves.empty();
    m_context.editor().selection().click(id, order, pointer.modifiers);
    if (animated)
        m_context.editor().timelineView().expandPropertyRows(id);
}

void ClipBarItem::cancel()
{
    // Both drags are told, whichever took the press, so each has to accept a cancel while it is
    // idle.
    m_barDrag.cancel();
    m_fadeDrag.cancel();
}

void ClipBarItem::hover(const std::optional<QPointF>& content)
{
    m_hover = content;
}

std::optional<Qt::CursorShape> ClipBarItem::cursorAt(const QPointF& content) const
{
    // The closed hand shows only while the running drag fits the part under the pointer; in the
    // other cases the open hand invites one. Outside the bar the empty result leaves the cursor to
    // the caller.
    const std::optional<DragMode> mode = dragMode();
    switch (regionAt(content)) {
    case Region::fadeInHandle:
        return mode == DragMode::fadeIn ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case Region::fadeOutHandle:
        return mode == DragMode::fadeOut ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case Region::leadingEdge:
    case Region::trailingEdge:
        return Qt::SizeHorCursor;
    case Region::body:
        return mode == DragMode::move ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case Region::none:
        break;
    }
    return std::nullopt;
}

QString ClipBarItem::statusTipAt(const QPointF& content) const
{
    return regionAt(content) == Region::none ? QString() : statusTipText();
}

QString ClipBarItem::toolTipAt(const QPointF& content) const
{
    switch (regionAt(content)) {
    case Region::fadeInHandle:
        return fadeInToolTip();
    case Region::fadeOutHandle:
        return fadeOutToolTip();
    case Region::none:
        return {};
    // The two trim zones and the body share the general tip, which names all three gestures.
    default:
        return toolTipText();
    }
}

QMenu* ClipBarItem::contextMenu(const QPointF& content, QWidget* parent)
{
    if (!m_layer || regionAt(content) == Region::none)
        return nullptr;
    const Composition& composition = m_state.composition();
    // The layer is looked up again by its ID because m_layer is this item's own copy. If the
    // composition no longer has it, there is no menu.
    const Layer* layer = composition.layer(m_layer->id);
    return layer ? ClipMenu::make(m_context, *layer, composition, parent) : nullptr;
}
