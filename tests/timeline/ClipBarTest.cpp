#include "TimelineFixtures.h"

#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "support/Snapshot.h"
#include "timeline/track/ClipBarItem.h"
#include "timeline/track/ClipDragTargets.h"
#include "timeline/track/ClipMediaStrips.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using ClipBarGeometry::DragMode;
using ClipBarGeometry::Region;

namespace {

ClipBarItem& barOf(PanelFixture& fixture, const QUuid& layerID)
{
    auto* bar = dynamic_cast<ClipBarItem*>(fixture.trackArea().item(TrackRowLayout::clipKey(layerID)));
    EXPECT_NE(bar, nullptr);
    return *bar;
}

// A press, moves in steps and a release, in viewport points.
void drag(QWidget& viewport, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(&viewport, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&viewport, from + (to - from) * step / 4);
    QTest::mouseRelease(&viewport, Qt::LeftButton, modifiers, to);
}

// Four tracks, one clip of 1 s at 1 s on the top one.
Composition sequenceOfFourTracks()
{
    Composition shown = Composition::make({.editingMode = EditingMode::sequence});
    shown.tracks = {SequenceTrack(QStringLiteral("V3")), SequenceTrack(QStringLiteral("V2")),
                    SequenceTrack(QStringLiteral("V1")), SequenceTrack(QStringLiteral("A1"))};
    Layer clip = solid(shown, 1, 2);
    clip.trackID = shown.tracks[0].id;
    shown.layers.push_back(clip);
    return shown;
}

} // namespace

// ---- Pure functions ----

TEST(ClipBarGeometryTest, ThePressOffsetChoosesTheMode)
{
    struct Case {
        double offset, width;
        DragMode mode;
    };
    for (const Case& c :
         {Case{12, 200, DragMode::trimStart}, Case{12.5, 200, DragMode::move}, Case{188, 200, DragMode::trimEnd},
          Case{187.5, 200, DragMode::move}, Case{11, 20, DragMode::trimStart}, Case{13, 20, DragMode::trimEnd},
          Case{10, 10, DragMode::trimStart}, Case{0, 3, DragMode::trimStart}})
        EXPECT_EQ(ClipBarGeometry::modeForPress(c.offset, c.width), c.mode) << c.offset << " of " << c.width;
    // The pointer's halves on a 20-point bar differ from the modes: 11 points
    // shows the trailing pointer but trims the start.
    const TimelineMetrics metrics;
    const auto fades = ClipBarGeometry::fades(20, QMTime::zero, QMTime::zero, metrics);
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(11, 17), 20, 27, false, fades), Region::trailingEdge);
}

TEST(ClipBarGeometryTest, FadesLayTheirWedgesAndHandles)
{
    TimelineMetrics metrics;
    metrics.pixelsPerSecond = 100;
    // No fade: no wedges, handles 3 points inside the ends (an empty span is 3 wide).
    auto layout = ClipBarGeometry::fades(200, QMTime::zero, QMTime::zero, metrics);
    EXPECT_EQ(layout.leadingWidth, 0);
    EXPECT_EQ(layout.trailingWidth, 0);
    EXPECT_EQ(layout.inHandle, QPointF(3, 6));
    EXPECT_EQ(layout.outHandle, QPointF(197, 6));
    // A one-frame fade at a low zoom still shows 3 points; a long one stops at the bar.
    metrics.pixelsPerSecond = 2;
    layout = ClipBarGeometry::fades(50, frame(1), seconds(100), metrics);
    EXPECT_EQ(layout.leadingWidth, 3);
    EXPECT_EQ(layout.trailingWidth, 50);
    EXPECT_EQ(layout.outHandle.x(), 0);
    // Where the handles meet, the fade-out one is in front.
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(1, 6), 50, 27, true, layout), Region::fadeOutHandle);
    // The handles take precedence over the trim zones while they are shown;
    // their 16-point squares reach beyond the 10-point triangles.
    metrics.pixelsPerSecond = 100;
    layout = ClipBarGeometry::fades(200, QMTime::zero, QMTime::zero, metrics);
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(10.5, 13.5), 200, 27, true, layout), Region::fadeInHandle);
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(3, 3), 200, 27, false, layout), Region::leadingEdge);
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(195, 3), 200, 27, true, layout), Region::fadeOutHandle);
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(100, 3), 200, 27, true, layout), Region::body);
    // Above the bar only a handle's square is the bar's.
    EXPECT_EQ(ClipBarGeometry::regionAt(QPointF(25, -1), 50, 27, true, layout), Region::none);
}

TEST(ClipDragTargetsTest, TheMovingGroupAndTheTargets)
{
    Composition shown = composition(3);
    shown.layers.mutableAt(2).isLocked = true;
    shown.markers = {Marker(seconds(5), QStringLiteral("m"))};
    shown.workArea = QMTimeRange::fromStartEnd(seconds(1), seconds(8));
    const QUuid a = shown.layers[0].id, b = shown.layers[1].id, c = shown.layers[2].id;

    // Selected: the selection without its locked clip; unselected: the clip alone.
    std::vector<QUuid> moving = ClipDragTargets::movingIDs(shown, a, {a, b, c});
    std::sort(moving.begin(), moving.end());
    std::vector<QUuid> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(moving, expected);
    EXPECT_EQ(ClipDragTargets::movingIDs(shown, a, {b, c}), std::vector<QUuid>{a});
    EXPECT_TRUE(ClipDragTargets::movingIDs(shown, c, {}).empty());

    using Kind = TimelineMetrics::SnapTarget::Kind;
    const std::vector<TimelineMetrics::SnapTarget> targets = ClipDragTargets::snapTargets(shown, {a, b});
    const std::vector<TimelineMetrics::SnapTarget> want{{QMTime::zero, Kind::start},    {seconds(10), Kind::end},
                                                        {QMTime::zero, Kind::playhead}, {seconds(5), Kind::marker},
                                                        {seconds(2), Kind::layerEdge},  {seconds(3), Kind::layerEdge},
                                                        {seconds(1), Kind::workArea},   {seconds(8), Kind::workArea}};
    EXPECT_EQ(targets, want);
}

// The targets kept in order of time snap as the walk over the list does,
// the first listed winning every tie: many targets at one time (the edges
// of layers that start together), two as near on either side, several
// timescales, every zoom and reach, and no targets at all.
TEST(ClipDragTargetsTest, TargetsKeptInOrderSnapAsTheListDoes)
{
    using Kind = TimelineMetrics::SnapTarget::Kind;
    std::vector<TimelineMetrics::SnapTarget> targets{
        {seconds(3), Kind::end}, {QMTime::zero, Kind::start}, {seconds(2.5), Kind::playhead}};
    for (int i = 0; i < 40; ++i) {
        const Kind kind = i % 2 ? Kind::layerEdge : Kind::marker;
        targets.push_back({i % 3 ? seconds(1) : seconds(2), kind});
        targets.push_back({QMTime(1001 * i, 30000), kind});
        targets.push_back({QMTime(qint64(i) * 7, 24), Kind::workArea});
    }
    // 4.4 s and 4.6 s lie as far from 4.5 s.
    targets.push_back({seconds(4.6), Kind::marker});
    targets.push_back({seconds(4.4), Kind::layerEdge});
    const std::vector<TimelineMetrics::SnapTarget> none;
    const std::vector<TimelineMetrics::SnapTarget>* const lists[] = {&targets, &none};
    for (const auto* list : lists) {
        const ClipDragTargets::SnapTargetIndex index(*list);
        EXPECT_EQ(index.targets(), *list);
        for (const double zoom : {0.0, 2.0, 35.0, 90.0, 1000.0, 3000.0}) {
            TimelineMetrics metrics;
            metrics.pixelsPerSecond = zoom;
            metrics.frameRate = FrameRate::fps30;
            for (const double reach : {TimelineMetrics::snapThreshold, 0.0, 50.0}) {
                for (int step = -20; step < 520; ++step) {
                    const QMTime time = step % 5 == 0 ? QMTime(step, 100) : QMTime::fromSeconds(step * 0.0137);
                    for (const bool enabled : {true, false}) {
                        EXPECT_EQ(index.snap(metrics, time, enabled, reach), metrics.snap(time, *list, enabled, reach))
                            << "zoom " << zoom << " reach " << reach << " at " << time.seconds() << " of "
                            << list->size();
                    }
                }
            }
            const auto edges = [&](const auto& with) {
                return ClipDragTargets::snapEitherEdge(metrics, with, true, seconds(1), seconds(3), seconds(0.49));
            };
            EXPECT_EQ(edges(index), edges(*list)) << zoom;
        }
    }
}

TEST(ClipDragTargetsTest, EitherEdgeSnapsTheNearerFirstTheStartOnATie)
{
    TimelineMetrics metrics;
    metrics.pixelsPerSecond = 100;
    metrics.frameRate = FrameRate::fps30;
    using Kind = TimelineMetrics::SnapTarget::Kind;
    const std::vector<TimelineMetrics::SnapTarget> targets{{seconds(3), Kind::playhead},
                                                           {seconds(0.86), Kind::marker}};
    // A 2 s clip from 1 s: moved by 0.05 s its end lies 5 points from the
    // playhead and its start 9 from the marker: the end snaps.
    auto result = ClipDragTargets::snapEitherEdge(metrics, targets, true, seconds(1), seconds(3), seconds(-0.05));
    EXPECT_EQ(result.time, seconds(1));
    ASSERT_TRUE(result.target);
    EXPECT_EQ(result.target->kind, Kind::playhead);
    // Both edges on a target: the start wins.
    const std::vector<TimelineMetrics::SnapTarget> tie{{seconds(3), Kind::playhead}, {seconds(1), Kind::marker}};
    result = ClipDragTargets::snapEitherEdge(metrics, tie, true, seconds(1), seconds(3), QMTime::zero);
    ASSERT_TRUE(result.target);
    EXPECT_EQ(result.target->kind, Kind::marker);
    // Snapping off: the frame grid, no target.
    result = ClipDragTargets::snapEitherEdge(metrics, targets, false, seconds(1), seconds(3), seconds(0.012));
    EXPECT_FALSE(result.target);
    EXPECT_EQ(result.time, frame(30));

    struct Rows {
        double translation;
        int rows;
    };
    for (const Rows& r : {Rows{1.4 * 34, 1}, Rows{1.5 * 34, 2}, Rows{-1.5 * 34, -2}, Rows{10 * 34, 10}})
        EXPECT_EQ(ClipDragTargets::rowsFor(r.translation, 34), r.rows) << r.translation;
    EXPECT_FALSE(ClipDragTargets::rowsFor(10, 0));
    EXPECT_EQ(ClipDragTargets::targetTrackIndex(0, 10, 4), 3u);
    EXPECT_EQ(ClipDragTargets::targetTrackIndex(0, -1, 4), 0u);
}

TEST(ClipMediaStripsTest, EdgeFramesAndWaveformColumns)
{
    struct Case {
        double width, barHeight, frameWidth;
        bool head, tail;
    };
    for (const Case& c : {Case{200, 30, 28.0 * 16 / 9, true, true}, Case{100, 30, 48, true, false},
                          Case{27, 30, 11.5, false, false}}) {
        const auto layout = ClipMediaStrips::edgeFrameLayout(c.width, c.barHeight);
        EXPECT_NEAR(layout.frameWidth, c.frameWidth, 1e-9) << c.width;
        EXPECT_EQ(layout.frameHeight, 28);
        EXPECT_EQ(layout.showsHead, c.head) << c.width;
        EXPECT_EQ(layout.showsTail, c.tail) << c.width;
    }

    Waveform waveform;
    waveform.peaks = {0, 1, 0.5f, 0.25f};
    waveform.duration = seconds(4);
    // Columns sample the peak at their source time; silence is 2 points tall,
    // past the file's end the last peak repeats.
    const QPolygonF outline =
        ClipMediaStrips::waveformOutline(waveform, QMTimeRange{seconds(1), seconds(5)}, QRectF(0, 0, 5, 20));
    ASSERT_EQ(outline.size(), 5 * 4);
    // Column i: top corners 2i, 2i+1 from the front, bottom corners mirrored
    // from the back; each column exactly a point wide.
    const auto column = [&](int i) {
        const QPointF topLeft = outline.at(2 * i);
        const QPointF topRight = outline.at(2 * i + 1);
        const QPointF bottomRight = outline.at(outline.size() - 2 - 2 * i);
        const QPointF bottomLeft = outline.at(outline.size() - 1 - 2 * i);
        EXPECT_EQ(topLeft.y(), topRight.y()) << i;
        EXPECT_EQ(bottomLeft.y(), bottomRight.y()) << i;
        EXPECT_EQ(topLeft.x(), bottomLeft.x()) << i;
        EXPECT_EQ(topRight.x(), bottomRight.x()) << i;
        return QRectF(topLeft, bottomRight);
    };
    EXPECT_EQ(column(0), QRectF(0, 9, 1, 2));   // 1 s: silence
    EXPECT_EQ(column(1), QRectF(1, 0, 1, 20));  // 2 s: peak 1
    EXPECT_EQ(column(2), QRectF(2, 5, 1, 10));  // 3 s: 0.5
    EXPECT_EQ(column(3), QRectF(3, 7.5, 1, 5)); // 4 s: 0.25
    EXPECT_EQ(column(4), QRectF(4, 7.5, 1, 5)); // 5 s: beyond the end, the last peak
    // Only the shown columns are made, at their own places.
    const QPolygonF shown = ClipMediaStrips::waveformOutline(waveform, QMTimeRange{seconds(1), seconds(5)},
                                                             QRectF(10, 0, 5, 20), QRectF(11.5, 0, 2, 20));
    ASSERT_EQ(shown.size(), 3 * 4);
    EXPECT_EQ(shown.boundingRect(), QRectF(11, 0, 3, 20));
    EXPECT_TRUE(ClipMediaStrips::waveformOutline(waveform, QMTimeRange{}, QRectF(0, 0, 1, 20)).isEmpty());
    waveform.peaks.assign(4, 0);
    EXPECT_EQ(ClipMediaStrips::waveformOutline(waveform, QMTimeRange{QMTime::zero, seconds(4)}, QRectF(0, 0, 2, 20))
                  .boundingRect(),
              QRectF(0, 9, 2, 2));
}

// ---- The bar in the panel ----

TEST(ClipBarTest, TheBarSitsInItsRowAtEveryHeight)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(1).timeRange = QMTimeRange{seconds(3), QMTime::zero};
    PanelFixture fixture(shown);
    for (const auto& [height, bar] : {std::pair{24.0, 17.0}, std::pair{34.0, 27.0}, std::pair{52.0, 45.0}}) {
        fixture.editor().timelineView().setTimelineRowHeight(height);
        fixture.settle();
        EXPECT_EQ(barOf(fixture, shown.layers[0].id).bar(), QRectF(0, 3.5, 90, bar)) << height;
    }
    // A zero-length clip is 3 points wide at its start.
    EXPECT_EQ(barOf(fixture, shown.layers[1].id).bar(), QRectF(270, 52 + 3.5, 3, 45));
}

TEST(ClipBarTest, ColoursFollowSelectionAndVisibility)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(1).isEnabled = false;
    shown.layers.mutableAt(0).isLocked = true;
    shown.layers.mutableAt(0).isSolo = true;
    PanelFixture fixture(shown);
    fixture.editor().selection().selectLayer(shown.layers[0].id);
    fixture.settle();
    const QImage image = fixture.viewport().grab().toImage();
    saveSnapshot(fixture.viewport(), QStringLiteral("clip-bars-selected-hidden"));
    const QColor accent = QMTheme::Palette::accent();
    const QColor top(image.pixel(45, 3));
    EXPECT_NEAR(top.red(), accent.red(), 30);
    EXPECT_NEAR(top.blue(), accent.blue(), 30);
    // The hidden clip's fill is fainter than the shown one's, away from titles.
    const QColor shownFill(image.pixel(80, 26));
    const QColor hiddenFill(image.pixel(170, 34 + 26));
    EXPECT_GT(shownFill.lightness(), hiddenFill.lightness() + 20);
}

TEST(ClipBarTest, ClicksSelectWithShiftAndCtrlAndOpenPropertyRows)
{
    Composition shown = composition(3);
    animate(shown.layers.mutableAt(2));
    PanelFixture fixture(shown);
    QWidget& viewport = fixture.viewport();
    SelectionState& selection = fixture.editor().selection();
    const auto ids = [&](std::initializer_list<int> indices) {
        QSet<QUuid> set;
        for (int i : indices)
            set.insert(shown.layers[size_t(i)].id);
        return set;
    };
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, QPoint(45, 17));
    EXPECT_EQ(selection.selectedLayerIDs(), ids({0}));
    // Clicks on the bar's middle, below the fade handles.
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(225, 68 + 26));
    EXPECT_EQ(selection.selectedLayerIDs(), ids({0, 1, 2}));
    // An animated layer's click opens its property rows, another's does not.
    EXPECT_TRUE(fixture.editor().timelineView().isPropertyRowsExpanded(shown.layers[2].id));
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(135, 34 + 26));
    EXPECT_EQ(selection.selectedLayerIDs(), ids({0, 2}));
    EXPECT_FALSE(fixture.editor().timelineView().isPropertyRowsExpanded(shown.layers[1].id));
    // A press that moves 2 points is still a click.
    drag(viewport, QPoint(135, 34 + 26), QPoint(137, 34 + 26));
    EXPECT_EQ(selection.selectedLayerIDs(), ids({1}));
    EXPECT_FALSE(fixture.workspace.undo.canUndo());
}

TEST(ClipBarTest, MovesAndTrimsAreOneNamedStepEach)
{
    PanelFixture fixture(composition(3));
    QWidget& viewport = fixture.viewport();
    UndoManager& undo = fixture.workspace.undo;
    const QUuid id = fixture.shown().layers[1].id;
    struct Case {
        QPoint from, to;
        QMTimeRange range;
        const char* step;
    };
    // At 90 points a second the second clip spans 90 to 180.
    // Below the fade handles, which the selected bar shows.
    for (const Case& c : {Case{{135, 60}, {180, 60}, QMTimeRange{seconds(1.5), seconds(1)}, "Move Layer"},
                          Case{{178, 60}, {223, 60}, QMTimeRange{seconds(1), seconds(1.5)}, "Trim Layer"},
                          Case{{92, 60}, {137, 60}, QMTimeRange{seconds(1.5), seconds(0.5)}, "Trim Layer"}}) {
        drag(viewport, c.from, c.to);
        EXPECT_EQ(fixture.shown().layer(id)->timeRange, c.range) << c.step;
        EXPECT_EQ(undo.undoActionName(), QLatin1String(c.step));
        undo.undo();
        EXPECT_EQ(fixture.shown().layer(id)->timeRange, (QMTimeRange{seconds(1), seconds(1)}));
        EXPECT_FALSE(undo.canUndo()) << "one step for the whole drag";
        fixture.settle();
    }
    // Dragged by an unselected clip while another is selected: it alone is selected and moves.
    fixture.editor().selection().selectLayer(fixture.shown().layers[0].id);
    drag(viewport, QPoint(135, 60), QPoint(180, 60));
    EXPECT_EQ(fixture.editor().selection().selectedLayerIDs(), QSet<QUuid>{id});
    EXPECT_EQ(fixture.shown().layers[0].timeRange.start, QMTime::zero);
}

TEST(ClipBarTest, AGroupMovesTogetherStopsAtZeroAndSnapsWithTheGuide)
{
    Composition shown = composition(3);
    shown.layers.mutableAt(2).isLocked = true;
    PanelFixture fixture(shown);
    QWidget& viewport = fixture.viewport();
    fixture.editor().selection().selectLayers({shown.layers[0].id, shown.layers[1].id, shown.layers[2].id});
    fixture.settle();
    // Left by 1.5 s: the first stops at 0, the second goes to 0 too; the locked one stays.
    drag(viewport, QPoint(135, 51), QPoint(0, 51));
    EXPECT_EQ(fixture.shown().layers[0].timeRange.start, QMTime::zero);
    EXPECT_EQ(fixture.shown().layers[1].timeRange.start, QMTime::zero);
    EXPECT_EQ(fixture.shown().layers[2].timeRange.start, seconds(2));
    fixture.workspace.undo.undo();
    EXPECT_EQ(fixture.shown().layers[1].timeRange.start, seconds(1));
    fixture.settle();

    // The second clip alone, 85 points right: both edges 5 points from the
    // locked clip's edges; the start wins and the guide shows its time.
    fixture.editor().selection().selectLayer(shown.layers[1].id);
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 51));
    QTest::mouseMove(&viewport, QPoint(180, 51));
    QTest::mouseMove(&viewport, QPoint(220, 51));
    EXPECT_EQ(fixture.state().snapGuideTime(), seconds(2));
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(220, 51));
    EXPECT_EQ(fixture.shown().layers[1].timeRange.start, seconds(2));
    EXPECT_FALSE(fixture.state().snapGuideTime());
}

TEST(ClipBarTest, LockedAndCancelledDragsLeaveTheRightHistory)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(0).isLocked = true;
    PanelFixture fixture(shown);
    QWidget& viewport = fixture.viewport();
    UndoManager& undo = fixture.workspace.undo;
    drag(viewport, QPoint(45, 17), QPoint(100, 17));
    EXPECT_EQ(fixture.shown().layers[0].timeRange.start, QMTime::zero);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(fixture.state().snapGuideTime());

    // Cancelled after a change: one "Edit Layer" step, no guide.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 60));
    QTest::mouseMove(&viewport, QPoint(170, 60));
    QTest::mouseMove(&viewport, QPoint(200, 60));
    EXPECT_GT(fixture.shown().layers[1].timeRange.start, seconds(1.5));
    fixture.trackArea().cancelGesture();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Layer"));
    EXPECT_FALSE(fixture.state().snapGuideTime());
    undo.undo();
    EXPECT_EQ(fixture.shown().layers[1].timeRange.start, seconds(1));
    EXPECT_FALSE(undo.canUndo());
    // Cancelled before any change: nothing.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 60));
    QTest::mouseMove(&viewport, QPoint(136, 60));
    fixture.trackArea().cancelGesture();
    EXPECT_FALSE(undo.canUndo());
}

// The ways a clip drag loses the pointer before its release, each through
// the widgets' own events: it ends there as "Edit Layer", keeping the move,
// before any watchdog has to close the interaction under a name of its own.
TEST(ClipBarTest, ADragThatLosesThePointerEndsAsEditLayer)
{
    struct Case {
        const char* name;
        std::function<void(PanelFixture&)> lose;
    };
    const Case cases[] = {
        {"a right click",
         [](PanelFixture& f) {
             QWidget& viewport = f.viewport();
             QTest::mousePress(&viewport, Qt::RightButton, {}, QPoint(200, 60));
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(200, 60), viewport.mapToGlobal(QPoint(200, 60)));
             QCoreApplication::sendEvent(&viewport, &menu);
             QTest::mouseRelease(&viewport, Qt::RightButton, {}, QPoint(200, 60));
         }},
        {"the grab lost",
         [](PanelFixture& f) {
             QEvent lost(QEvent::UngrabMouse);
             QCoreApplication::sendEvent(&f.viewport(), &lost);
         }},
        {"the window deactivated",
         [](PanelFixture& f) {
             QEvent away(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(&f.trackArea(), &away);
         }},
        {"the track area hidden", [](PanelFixture& f) { f.trackArea().hide(); }},
    };
    for (const Case& c : cases) {
        PanelFixture fixture(composition(2));
        QWidget& viewport = fixture.viewport();
        UndoManager& undo = fixture.workspace.undo;
        QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 60));
        QTest::mouseMove(&viewport, QPoint(170, 60));
        QTest::mouseMove(&viewport, QPoint(200, 60));
        const QMTime moved = fixture.shown().layers[1].timeRange.start;
        ASSERT_GT(moved, seconds(1.5)) << c.name;
        c.lose(fixture);
        EXPECT_FALSE(fixture.workspace.document.isInteracting()) << c.name;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Layer")) << c.name;
        EXPECT_FALSE(fixture.state().snapGuideTime()) << c.name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name << ": no menu takes the pointer";
        // The left release that follows changes nothing more.
        QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(240, 60));
        EXPECT_EQ(fixture.shown().layers[1].timeRange.start, moved) << c.name;
        undo.undo();
        EXPECT_EQ(fixture.shown().layers[1].timeRange.start, seconds(1)) << c.name;
        EXPECT_FALSE(undo.canUndo()) << c.name;
    }
}

TEST(ClipBarTest, FadeHandlesDragTheFadesWithinTheClip)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(1).isLocked = true;
    PanelFixture fixture(shown);
    fixture.editor().timelineView().setPixelsPerSecond(100);
    fixture.editor().selection().selectLayer(shown.layers[0].id);
    fixture.settle();
    QWidget& viewport = fixture.viewport();
    UndoManager& undo = fixture.workspace.undo;
    const QUuid id = shown.layers[0].id;
    // The fade-in handle sits 3 points in, 6 below the bar's top (9.5).
    EXPECT_EQ(barOf(fixture, id).regionAt(QPointF(3, 9.5)), Region::fadeInHandle);
    drag(viewport, QPoint(3, 9), QPoint(53, 9));
    EXPECT_EQ(fixture.shown().layer(id)->fadeIn, seconds(0.5));
    EXPECT_EQ(fixture.shown().layer(id)->timeRange.start, QMTime::zero) << "a fade drag, not a trim";
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Fade In"));
    fixture.settle();
    // The fade-out handle into the fade-in stops where the two fill the clip;
    // beyond the clip's end it stops at 0.
    drag(viewport, QPoint(97, 9), QPoint(-10, 9));
    EXPECT_EQ(fixture.shown().layer(id)->fadeOut, seconds(0.5));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Fade Out"));
    fixture.settle();
    saveSnapshot(fixture.viewport(), QStringLiteral("clip-bar-fades"));
    drag(viewport, QPoint(50, 9), QPoint(150, 9));
    EXPECT_EQ(fixture.shown().layer(id)->fadeOut, QMTime::zero);
    fixture.settle();
    // A locked clip's handle changes nothing.
    fixture.editor().selection().selectLayer(shown.layers[1].id);
    fixture.settle();
    undo.removeAll();
    drag(viewport, QPoint(103, 34 + 9), QPoint(150, 34 + 9));
    EXPECT_EQ(fixture.shown().layers[1].fadeIn, QMTime::zero);
    EXPECT_FALSE(undo.canUndo());
}

TEST(ClipBarTest, InASequenceASingleClipChangesTrackByWholeRows)
{
    const Composition shown = sequenceOfFourTracks();
    const QUuid id = shown.layers[0].id;
    struct Case {
        double rows;
        size_t track;
    };
    for (const Case& c : {Case{1.5, 2}, Case{1.4, 1}, Case{10, 3}, Case{-1, 0}}) {
        PanelFixture fixture(shown, QSize(1000, 600));
        const QPoint from(135, 17);
        drag(fixture.viewport(), from, from + QPoint(0, int(std::lround(c.rows * 34))));
        EXPECT_EQ(fixture.shown().layer(id)->trackID, fixture.shown().tracks[c.track].id) << c.rows;
        if (c.track != 0) {
            EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Move Layer"));
            fixture.workspace.undo.undo();
            EXPECT_FALSE(fixture.workspace.undo.canUndo());
        }
    }
}

TEST(ClipBarTest, TallRowsGiveAnimatedClipsALaneAndOpenRowsHideTheStrip)
{
    Composition shown = composition(2);
    animate(shown.layers.mutableAt(0));
    PanelFixture fixture(shown);
    TimelineViewState& view = fixture.editor().timelineView();
    const QUuid animated = shown.layers[0].id;
    const QUuid still = shown.layers[1].id;
    struct Case {
        double rowHeight;
        bool expanded;
        bool animatedLane, animatedStrip, stillStrip;
    };
    for (const Case& c : {Case{34, false, false, true, true}, Case{52, false, true, false, true},
                          Case{34, true, false, false, true}}) {
        view.setTimelineRowHeight(c.rowHeight);
        if (c.expanded != view.isPropertyRowsExpanded(animated))
            view.togglePropertyRows(animated);
        fixture.settle();
        EXPECT_EQ(barOf(fixture, animated).showsLane(), c.animatedLane) << c.rowHeight << c.expanded;
        EXPECT_EQ(barOf(fixture, animated).showsStrip(), c.animatedStrip) << c.rowHeight << c.expanded;
        EXPECT_FALSE(barOf(fixture, still).showsLane());
        EXPECT_EQ(barOf(fixture, still).showsStrip(), c.stillStrip);
    }
    view.setTimelineRowHeight(52);
    fixture.settle();
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-tall-rows"));
}

TEST(ClipBarTest, TheStripDrawsTheKeyframesInsideTheClip)
{
    Composition shown = composition(0);
    shown.layers.push_back(solid(shown, 0, 2));
    animate(shown.layers.mutableAt(0)); // keyframes at 0 s and 1 s
    PanelFixture fixture(shown);
    fixture.settle();
    const QImage image = fixture.viewport().grab().toImage();
    saveSnapshot(fixture.viewport(), QStringLiteral("clip-bar-keyframe-strip"));
    // A glyph at 1 s (x 90) on the line below the title; plain fill half-way to it.
    const int line = int(3.5 + ClipBarGeometry::stripLineY(27));
    const QColor glyph(image.pixel(90, line));
    const QColor fill(image.pixel(60, line));
    EXPECT_GT(std::abs(glyph.red() - fill.red()) + std::abs(glyph.green() - fill.green())
                  + std::abs(glyph.blue() - fill.blue()),
              60);
    // Selected, the glyph is white: lighter and greyer.
    // (The blur's keyframes at 1 s lie over the opacity's: all of them.)
    QSet<QUuid> atOne;
    for (const GraphCurve& curve : GraphCurve::curves(shown.layers[0]))
        atOne.insert(curve.keyframes()[1].id);
    fixture.editor().selection().setSelectedKeyframes(atOne);
    fixture.settle();
    const QColor selected(fixture.viewport().grab().toImage().pixel(90, line));
    EXPECT_GT(selected.lightness(), glyph.lightness() + 20);
    EXPECT_LT(std::abs(selected.red() - selected.blue()), std::abs(glyph.red() - glyph.blue()));
}

TEST(ClipBarTest, KeyframesOnTheStripLeaveTheNameClear)
{
    // The same bar twice: keyframes under its name, and keyframes past it.
    // A name without descenders, whose ink ends at its baseline: a low bar
    // leaves the glyphs room below the baseline only.
    const auto picture = [](double rowHeight, std::vector<double> times) {
        Composition shown = composition(0);
        shown.layers.push_back(solid(shown, 0, 3));
        Layer& layer = shown.layers.mutableAt(0);
        layer.name = QStringLiteral("Title name");
        std::vector<Keyframe> keys;
        for (const double t : times)
            keys.emplace_back(QMTime::fromSeconds(t), PropertyValue::fromDouble(t));
        layer.transform.opacity.setKeyframes(std::move(keys));
        PanelFixture fixture(shown);
        fixture.editor().timelineView().setTimelineRowHeight(rowHeight);
        fixture.settle();
        return fixture.viewport().grab().toImage();
    };
    for (const double rowHeight : {24.0, 34.0}) {
        SCOPED_TRACE(rowHeight);
        const QImage under = picture(rowHeight, {0.1, 0.2, 0.4, 0.6});
        const QImage past = picture(rowHeight, {2.5, 2.75});
        saveSnapshot(under, QStringLiteral("clip-bar-keyframes-under-name-%1").arg(int(rowHeight)));
        // Where the name is inked (near-white on the label colour), and
        // where the two pictures differ, over the name's width.
        int inkBottom = -1;
        int firstDifference = -1;
        for (int y = 0; y < int(rowHeight); ++y) {
            for (int x = 8; x < 70; ++x) {
                const QColor was(past.pixel(x, y));
                if (was.lightness() > 200 && was.saturation() < 60)
                    inkBottom = std::max(inkBottom, y);
                if (firstDifference < 0 && under.pixel(x, y) != past.pixel(x, y))
                    firstDifference = y;
            }
        }
        ASSERT_GT(inkBottom, 0);
        ASSERT_GT(firstDifference, 0);
        EXPECT_GT(firstDifference, inkBottom);
    }
}

TEST(ClipBarTest, APublishedPictureRepaintsOnlyTheBarsOfItsAsset)
{
    // Clips of asset A on the first and third rows, of B between them, so
    // that B lies inside the bounding box of A's bars but clear of each (a
    // bar touching an updated one is drawn again where they meet).
    const auto sound = [](const QString& name) {
        return MediaAsset{.name = name,
                          .kind = MediaKind::audio,
                          .path = QStringLiteral("/nowhere/%1.wav").arg(name),
                          .duration = seconds(4),
                          .hasAudioTrack = true,
                          .audioChannelCount = 1,
                          .audioSampleRate = 48000};
    };
    const MediaAsset a = sound(QStringLiteral("A"));
    const MediaAsset b = sound(QStringLiteral("B"));
    Composition shown = Composition::make({});
    shown.layers.push_back(LayerFactory::layer(a, shown, seconds(0), QMTime::zero, seconds(1)));
    shown.layers.push_back(LayerFactory::layer(b, shown, seconds(3), QMTime::zero, seconds(1)));
    shown.layers.push_back(LayerFactory::layer(a, shown, seconds(6), QMTime::zero, seconds(1)));
    PanelFixture fixture(QMProject::make({.compositions = {shown}, .assets = {a, b}}));
    const auto counts = [&] {
        std::vector<int> seen;
        for (const Layer& layer : shown.layers)
            seen.push_back(barOf(fixture, layer.id).paintCount());
        return seen;
    };
    ASSERT_GT(counts()[1], 0) << "every bar painted once shown";

    struct Case {
        const char* what;
        std::function<void()> publish;
        std::vector<bool> repainted;
    };
    const std::vector<Case> cases = {
        {"a waveform of A", [&] { WaveformService::shared().remove(a.id); }, {true, false, true}},
        {"a frame of B", [&] { Q_EMIT ClipFrameService::shared().framesChanged(b.id); }, {false, true, false}},
        {"an asset no bar shows",
         [&] { Q_EMIT ClipFrameService::shared().framesChanged(QUuid::createUuid()); },
         {false, false, false}},
        {"every waveform forgotten", [&] { WaveformService::shared().clear(); }, {true, true, true}},
    };
    for (const Case& c : cases) {
        fixture.settle();
        const std::vector<int> before = counts();
        c.publish();
        fixture.settle();
        const std::vector<int> after = counts();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i] > before[i], c.repainted[i]) << c.what << ", bar " << i;
    }
}

TEST(ClipBarTest, AMoveStepRepaintsOnlyWhatMovedAndLooksAsAWholePaint)
{
    // Three tracks: A (1–2 s) and B (2–3 s) end to end on the top one, C
    // (4–5 s) below them and D (7–8 s) at the bottom, clear of every place
    // A goes and of the snap guide's lines.
    Composition shown = Composition::make({.editingMode = EditingMode::sequence});
    shown.tracks = {SequenceTrack(QStringLiteral("V3")), SequenceTrack(QStringLiteral("V2")),
                    SequenceTrack(QStringLiteral("V1"))};
    const auto place = [&](double start, size_t track) {
        Layer clip = solid(shown, start, start + 1);
        clip.trackID = shown.tracks[track].id;
        shown.layers.push_back(clip);
        return clip.id;
    };
    const QUuid a = place(1, 0);
    place(2, 0);
    const QUuid c = place(4, 1);
    const QUuid d = place(7, 2);
    PanelFixture fixture(shown, QSize(1000, 400));
    QWidget& viewport = fixture.viewport();
    fixture.editor().selection().selectLayer(a);
    fixture.settle();
    // What the window shows: its backing store, made of whatever was
    // repainted since the last whole paint.
    const auto onScreen = [&] {
        const QImage window = QGuiApplication::primaryScreen()
                                  ->grabWindow(fixture.panel->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        return window.copy(QRect(viewport.mapTo(fixture.panel.get(), QPoint()), viewport.size()));
    };
    const auto asAWholePaint = [&](const char* when) {
        const QImage composed = onScreen();
        viewport.update();
        fixture.settle();
        EXPECT_EQ(composed, onScreen()) << when;
    };

    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 17));
    int moves = 0;
    for (const int x : {160, 190, 215, 250, 180}) {
        const int paintedC = barOf(fixture, c).paintCount();
        const int paintedD = barOf(fixture, d).paintCount();
        const int paintedA = barOf(fixture, a).paintCount();
        const QMTime was = fixture.shown().layer(a)->timeRange.start;
        QTest::mouseMove(&viewport, QPoint(x, 17));
        fixture.settle();
        // A step that snaps back to where the clip was changes nothing.
        if (fixture.shown().layer(a)->timeRange.start == was)
            continue;
        ++moves;
        EXPECT_GT(barOf(fixture, a).paintCount(), paintedA) << x;
        EXPECT_EQ(barOf(fixture, c).paintCount(), paintedC) << x;
        EXPECT_EQ(barOf(fixture, d).paintCount(), paintedD) << x;
        asAWholePaint("during the drag");
    }
    EXPECT_GE(moves, 3);
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(180, 17));
    fixture.settle();
    asAWholePaint("after the drop");
    fixture.workspace.undo.undo();
    fixture.settle();
    asAWholePaint("after the undo");
}

TEST(ClipBarTest, ABarDraggedBackToWhereItWasReusesItsPictures)
{
    Composition shown = Composition::make({.editingMode = EditingMode::sequence});
    shown.tracks = {SequenceTrack(QStringLiteral("V1"))};
    Layer clip = solid(shown, 1, 2);
    clip.trackID = shown.tracks[0].id;
    shown.layers.push_back(clip);
    PanelFixture fixture(shown, QSize(1000, 300));
    QWidget& viewport = fixture.viewport();
    fixture.editor().selection().selectLayer(clip.id);
    fixture.settle();

    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 17));
    QTest::mouseMove(&viewport, QPoint(160, 17));
    fixture.settle();
    QTest::mouseMove(&viewport, QPoint(187, 17));
    fixture.settle();
    const int made = barOf(fixture, clip.id).picturesMade();
    const QImage there = viewport.grab().toImage();
    for (const int x : {160, 187, 160, 187}) {
        QTest::mouseMove(&viewport, QPoint(x, 17));
        fixture.settle();
    }
    EXPECT_EQ(barOf(fixture, clip.id).picturesMade(), made) << "each place was drawn before";
    EXPECT_EQ(viewport.grab().toImage(), there);
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(187, 17));
    fixture.settle();
}

TEST(ClipBarTest, ABarWhoseCrossfadeGrowsKeepsThePictureBelowItsTitle)
{
    Composition shown = Composition::make({.editingMode = EditingMode::sequence});
    shown.tracks = {SequenceTrack(QStringLiteral("V1"))};
    Layer a = solid(shown, 1, 3);
    Layer b = solid(shown, 3, 5);
    a.trackID = b.trackID = shown.tracks[0].id;
    shown.layers = {b, a};
    PanelFixture fixture(shown, QSize(1000, 300));
    QWidget& viewport = fixture.viewport();
    fixture.editor().selection().selectLayer(a.id);
    fixture.settle();

    const double pressX = fixture.state().metrics().x(seconds(2));
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(int(pressX), 17));
    QTest::mouseMove(&viewport, QPoint(int(pressX) + 20, 17));
    fixture.settle();
    ASSERT_TRUE(fixture.shown().layer(a.id)->crossfadeOut);
    const int made = barOf(fixture, a.id).picturesMade();
    const int belowMade = barOf(fixture, a.id).picturesBelowMade();
    QMTime fade = fixture.shown().layer(a.id)->fadeOut;
    for (const int by : {35, 50, 65}) {
        QTest::mouseMove(&viewport, QPoint(int(pressX) + by, 17));
        fixture.settle();
        const QMTime now = fixture.shown().layer(a.id)->fadeOut;
        EXPECT_GT(now, fade) << by;
        fade = now;
    }
    EXPECT_EQ(barOf(fixture, a.id).picturesMade(), made + 3) << "the fade is drawn anew at each step";
    EXPECT_EQ(barOf(fixture, a.id).picturesBelowMade(), belowMade) << "what is below the title is the same";
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(int(pressX) + 65, 17));
    fixture.settle();

    // As a panel that draws every picture afresh shows it.
    PanelFixture fresh(fixture.shown(), QSize(1000, 300));
    fresh.editor().selection().selectLayer(a.id);
    fresh.settle();
    EXPECT_EQ(viewport.grab().toImage(), fresh.viewport().grab().toImage());
}
