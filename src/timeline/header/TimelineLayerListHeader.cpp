#include "timeline/header/TimelineLayerListHeader.h"

#include "document/ProjectDocument.h"
#include "model/project/Composition.h"
#include "playback/PlaybackController.h"
#include "timeline/TimelinePanelState.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <unordered_map>

TimelineLayerListHeader::TimelineLayerListHeader(WorkspaceContext& context, TimelinePanelState& state,
                                                 std::function<void(const QMTime&)> seekToTime, QWidget* parent)
    : QWidget(parent), m_context(context), m_state(state),
      m_seekToTime(seekToTime ? std::move(seekToTime) : context.seekFunction())
{
    setObjectName(QStringLiteral("timelineLayerListHeader"));
    setFixedHeight(int(QMTheme::Metrics::timelineRulerHeight));
    TimelineViewState& view = context.editor().timelineView();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(QMTheme::PixelSpacing::medium, 0, QMTheme::PixelSpacing::tight, 0);
    row->setSpacing(QMTheme::PixelSpacing::tight);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("timelineLayerCount"));
    m_count->setTextFormat(Qt::PlainText);
    QFont font = QMTheme::Typography::panelTitle();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_count->setFont(font);
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    m_count->setPalette(palette);
    row->addWidget(m_count);
    row->addStretch(1);

    m_previous = new IconButton(
        QStringLiteral("chevron.left"), tr("Go to previous keyframe"), [this] { step(false); }, this);
    m_previous->setObjectName(QStringLiteral("timelinePreviousKeyframe"));
    row->addWidget(m_previous);
    m_glyph = new SymbolLabel(QStringLiteral("diamond.fill"), QMTheme::Metrics::Symbol::tiny, this);
    m_glyph->setObjectName(QStringLiteral("timelineKeyframeGlyph"));
    m_glyph->setColor(QMTheme::Palette::accent());
    applyStatusTip(m_glyph, tr("Keyframe navigation"));
    row->addWidget(m_glyph);
    m_next = new IconButton(
        QStringLiteral("chevron.right"), tr("Go to next keyframe"), [this] { step(true); }, this);
    m_next->setObjectName(QStringLiteral("timelineNextKeyframe"));
    row->addWidget(m_next);

    m_snap = new IconToggleButton(
        QStringLiteral("arrow.left.and.right"), view.isSnappingEnabled(),
        tr("Snap to playhead, markers and clip edges"),
        [&view] { view.setSnappingEnabled(!view.isSnappingEnabled()); }, this);
    m_snap->setObjectName(QStringLiteral("timelineHeaderSnapButton"));
    row->addWidget(m_snap);

    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, this,
            &TimelineLayerListHeader::refresh);
    connect(&view, &TimelineViewState::isSnappingEnabledChanged, this, &TimelineLayerListHeader::refresh);
    connect(&context.document(), &ProjectDocument::projectChanged, this, &TimelineLayerListHeader::refresh);
    connect(&context.playback(), &PlaybackController::currentTimeChanged, this, &TimelineLayerListHeader::refresh);
    refresh();
}

QString TimelineLayerListHeader::countText(const Composition& composition)
{
    if (composition.isSequence()) {
        const qsizetype n = qsizetype(composition.tracks.size());
        return n == 1 ? tr("%1 TRACK").arg(n) : tr("%1 TRACKS").arg(n);
    }
    const qsizetype n = qsizetype(composition.layers.size());
    return n == 1 ? tr("%1 LAYER").arg(n) : tr("%1 LAYERS").arg(n);
}

std::vector<QMTime> TimelineLayerListHeader::keyframeTimes(const Layer& layer)
{
    // Most layers have no keyframes at all: that is told without making
    // the layer's curves.
    std::vector<QMTime> times;
    if (!layer.isAnimated())
        return times;
    for (const GraphCurve& curve : GraphCurve::curves(layer)) {
        for (const Keyframe& keyframe : curve.keyframes())
            times.push_back(keyframe.time);
    }
    return times;
}

namespace {

// Ascending, each once: equal as rational times, whatever their timescales.
void sortUnique(std::vector<QMTime>& times)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
}

} // namespace

std::vector<QMTime> TimelineLayerListHeader::keyframeTimes(const Composition& composition,
                                                           const QSet<QUuid>& selectedLayers)
{
    std::vector<QMTime> times;
    for (const Layer& layer : composition.layers) {
        if (!selectedLayers.isEmpty() && !selectedLayers.contains(layer.id))
            continue;
        const std::vector<QMTime> own = keyframeTimes(layer);
        times.insert(times.end(), own.begin(), own.end());
    }
    sortUnique(times);
    return times;
}

std::optional<QMTime> TimelineLayerListHeader::previousKeyframe(const std::vector<QMTime>& stops, const QMTime& time)
{
    const auto first = std::lower_bound(stops.begin(), stops.end(), time);
    if (first == stops.begin())
        return std::nullopt;
    return *std::prev(first);
}

std::optional<QMTime> TimelineLayerListHeader::nextKeyframe(const std::vector<QMTime>& stops, const QMTime& time)
{
    const auto after = std::upper_bound(stops.begin(), stops.end(), time);
    if (after == stops.end())
        return std::nullopt;
    return *after;
}

const std::vector<QMTime>& TimelineLayerListHeader::stops()
{
    const Composition& composition = m_state.composition();
    const QSet<QUuid>& selected = m_context.editor().selection().selectedLayerIDs();
    const CowVector<Layer>& layers = composition.layers;
    // The layers at the same index and unchanged keep their times; with the
    // same selection, only the changed layers' times are counted again.
    const CowChanges changes = m_stopsLayers && m_layerTimes.size() == layers.size()
                                 ? layers.changesSince(*m_stopsLayers)
                                 : CowChanges{CowChanges::Kind::restacked, {}};
    if (changes.isSame() && m_stopsSelection == selected) {
        m_stopsLayers = layers;
        return m_stops;
    }
    const auto chosen = [&selected](const Layer& layer) { return selected.isEmpty() || selected.contains(layer.id); };
    const auto isCandidate = [&chosen](const LayerTimes& entry) {
        return entry.known && !entry.times.empty() && chosen(*entry.layer);
    };
    const auto count = [this](const std::vector<QMTime>& times, int by) {
        for (const QMTime& time : times) {
            const auto at = m_stopCounts.try_emplace(time, 0).first;
            if ((at->second += by) <= 0)
                m_stopCounts.erase(at);
        }
    };
    const bool sameSelection = m_stopsSelection == selected;
    // Whether the counts are made again from every layer's times, rather
    // than changed by those of the layers that changed.
    bool recount = changes.isRestacked() || !sameSelection;
    m_layerTimes.resize(layers.size());
    const auto update = [&](size_t i) {
        const Layer* layer = &layers[i];
        LayerTimes& entry = m_layerTimes[i];
        if (entry.layer == layer)
            return;
        if (!recount && entry.layer && isCandidate(entry))
            count(entry.times, -1);
        entry.known = chosen(*layer);
        entry.times = entry.known ? keyframeTimes(*layer) : std::vector<QMTime>{};
        entry.layer = layer;
        if (!recount && isCandidate(entry))
            count(entry.times, 1);
    };
    if (changes.isRestacked()) {
        // A layer that only moved in the stack, or stayed as others came or
        // went, keeps its times. Layers added among the others (copies,
        // pasted layers) leave the rest in their order: those are met in
        // one pass beside the earlier ones, and with the same selection
        // only the added layers' times are counted; only when some earlier
        // layer was not met so (a layer gone or moved) are the rest sought
        // by their values and every layer counted again.
        std::vector<LayerTimes> earlier = std::move(m_layerTimes);
        m_layerTimes.assign(layers.size(), {});
        std::vector<size_t> unmet;
        size_t next = 0;
        for (size_t i = 0; i < layers.size(); ++i) {
            if (next < earlier.size() && earlier[next].layer == &layers[i])
                m_layerTimes[i] = std::move(earlier[next++]);
            else
                unmet.push_back(i);
        }
        recount = next < earlier.size() || !sameSelection;
        std::unordered_map<const Layer*, const LayerTimes*> before;
        if (next < earlier.size() && !unmet.empty()) {
            before.reserve(earlier.size() - next);
            for (size_t j = next; j < earlier.size(); ++j) {
                if (earlier[j].layer)
                    before.emplace(earlier[j].layer, &earlier[j]);
            }
        }
        for (const size_t i : unmet) {
            if (const auto found = before.find(&layers[i]); found != before.end())
                m_layerTimes[i] = *found->second;
            else
                update(i);
        }
    } else {
        for (const size_t i : changes.indices)
            update(i);
    }
    if (recount) {
        m_stopCounts.clear();
        for (LayerTimes& entry : m_layerTimes) {
            // A layer passed over before may be a candidate now.
            if (!entry.known && entry.layer && !sameSelection && chosen(*entry.layer)) {
                entry.times = keyframeTimes(*entry.layer);
                entry.known = true;
            }
            if (isCandidate(entry))
                count(entry.times, 1);
        }
    }
    m_stops.clear();
    m_stops.reserve(m_stopCounts.size());
    for (const auto& [time, keyframes] : m_stopCounts)
        m_stops.push_back(time);
    m_stopsLayers = layers;
    m_stopsSelection = selected;
    return m_stops;
}

void TimelineLayerListHeader::refresh()
{
    m_count->setText(countText(m_state.composition()));
    const std::vector<QMTime>& times = stops();
    const bool navigable = !times.empty();
    m_previous->setVisible(navigable);
    m_glyph->setVisible(navigable);
    m_next->setVisible(navigable);
    const QMTime& now = m_context.playback().currentTime();
    const bool hasPrevious = previousKeyframe(times, now).has_value();
    const bool hasNext = nextKeyframe(times, now).has_value();
    // An arrow with nowhere to go is drawn faded, by the button itself: a
    // graphics effect would draw it into a picture of its own on every
    // paint of the header.
    m_previous->setEnabled(hasPrevious);
    m_previous->setOpacity(hasPrevious ? 1 : disabledOpacity);
    m_next->setEnabled(hasNext);
    m_next->setOpacity(hasNext ? 1 : disabledOpacity);
    // Setting the switch paints it again; every edit of the project passes here.
    const bool snapping = m_context.editor().timelineView().isSnappingEnabled();
    if (m_snap->isOn() != snapping)
        m_snap->setOn(snapping);
}

void TimelineLayerListHeader::step(bool forward)
{
    // From what holds now, not from the last redraw.
    const std::vector<QMTime> times = stops();
    const QMTime& now = m_context.playback().currentTime();
    const std::optional<QMTime> target = forward ? nextKeyframe(times, now) : previousKeyframe(times, now);
    if (target)
        m_seekToTime(*target);
}

void TimelineLayerListHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelHeader());
    painter.fillRect(QRect(0, height() - 1, width(), 1), QMTheme::Palette::divider());
}
