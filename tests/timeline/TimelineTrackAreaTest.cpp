#include "TimelineFixtures.h"

#include "support/Snapshot.h"
#include "timeline/track/ClipBarItem.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The grey level of a pixel of the viewport as drawn.
int greyAt(const QImage& image, int x, int y)
{
    return qGreen(image.pixel(x, y));
}

int level(double white)
{
    return int(std::lround(white * 255));
}

int shaded(double white, std::initializer_list<double> shades)
{
    double value = white * 255;
    for (const double shade : shades)
        value *= 1 - shade;
    return int(std::lround(value));
}

QImage pixels(PanelFixture& fixture)
{
    fixture.settle();
    return fixture.viewport().grab().toImage();
}

// Whether the pixel is something other than the plain grey `white`.
bool marked(const QImage& image, int x, int y, double white)
{
    const QColor pixel(image.pixel(x, y));
    const int grey = int(std::lround(white * 255));
    return std::abs(pixel.red() - grey) + std::abs(pixel.green() - grey) + std::abs(pixel.blue() - grey) > 40;
}

constexpr double background = 0.11;
constexpr double alternate = 0.145;

} // namespace

TEST(TimelineTrackAreaTest, StripesFollowTheRowPitchAndTheTimeOutsideIsShaded)
{
    PanelFixture fixture(composition(3));
    fixture.editor().timelineView().setPixelsPerSecond(50); // the 10 s end at x 500
    QImage image = pixels(fixture);
    // Beside the clips (which end at 3 s, x 150): row pitches from the top.
    EXPECT_NEAR(greyAt(image, 300, 17), level(background), 2);
    EXPECT_NEAR(greyAt(image, 300, 51), level(alternate), 2);
    EXPECT_NEAR(greyAt(image, 300, 85), level(background), 2);
    EXPECT_NEAR(greyAt(image, 300, 119), level(alternate), 2); // the empty row below the last too
    EXPECT_NEAR(greyAt(image, 600, 17), shaded(background, {0.28}), 2);
    EXPECT_NEAR(greyAt(image, 600, 51), shaded(alternate, {0.28}), 2);

    // A work area from 1 s to 10 s: the time before it shaded too, the end
    // band twice where both apply.
    fixture.workspace.document.setWorkArea(QMTimeRange::fromStartEnd(seconds(1), seconds(8)), fixture.workspace.undo);
    image = pixels(fixture);
    EXPECT_NEAR(greyAt(image, 300, 140), level(background), 2);
    EXPECT_NEAR(greyAt(image, 450, 140), shaded(background, {0.22}), 2);
    EXPECT_NEAR(greyAt(image, 600, 140), shaded(background, {0.28, 0.22}), 2);
    EXPECT_NEAR(greyAt(image, 20, 140), shaded(background, {0.22}), 2);
    saveSnapshot(fixture.viewport(), QStringLiteral("timeline-track-area-shades"));
}

TEST(TimelineTrackAreaTest, ClipsAreBarsOverTheirSpanAndThePropertyRowsMakeRoom)
{
    Composition shown = composition(6);
    animate(shown.layers.mutableAt(0));
    PanelFixture fixture(shown);
    fixture.editor().timelineView().expandPropertyRows(shown.layers[0].id);
    TimelineTrackArea& area = fixture.trackArea();
    const std::vector<TrackRowSlot>& rows = area.rows().rows();
    ASSERT_EQ(rows.size(), 6u + 4u);
    EXPECT_EQ(rows[1].kind, TrackRowSlot::Kind::propertyCurve); // opacity
    EXPECT_EQ(rows[2].kind, TrackRowSlot::Kind::propertySection);
    EXPECT_EQ(rows[5].top, 34 + 22 + 18 + 22 + 22);
    EXPECT_EQ(rows[5].layerID, shown.layers[1].id);

    // The second layer's bar: 1 s to 2 s, the row height less 7 points.
    auto* bar = dynamic_cast<ClipBarItem*>(area.item(TrackRowLayout::clipKey(shown.layers[1].id)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->bar(), QRectF(90, rows[5].top + 3.5, 90, 27));
    const QImage image = pixels(fixture);
    EXPECT_TRUE(marked(image, 135, int(rows[5].top) + 17, background));
    // Above the bar: the stripe of that pitch (118 lies in the fourth).
    EXPECT_NEAR(greyAt(image, 135, int(rows[5].top) + 1), level(alternate), 2);

    // For a person to look at: a work area, the playhead half-way through it.
    fixture.workspace.document.setWorkArea(QMTimeRange::fromStartEnd(seconds(0.5), seconds(6)),
                                           fixture.workspace.undo);
    fixture.workspace.playback().seek(seconds(3.25));
    fixture.settle();
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-panel"));

    // Rows keep their items across rebuilds.
    fixture.editor().timelineView().setPixelsPerSecond(120);
    EXPECT_EQ(area.item(TrackRowLayout::clipKey(shown.layers[1].id)), bar);
    EXPECT_EQ(bar->bar().left(), 120);
}

TEST(TimelineTrackAreaTest, AClickMovesThePlayheadAndDeselectsButADragOnlyScrubs)
{
    PanelFixture fixture(composition(3));
    EditorState& editor = fixture.editor();
    QWidget& viewport = fixture.viewport();
    editor.selection().selectLayer(fixture.shown().layers[0].id);

    // Below the rows, at 1.5 s.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 200));
    EXPECT_EQ(fixture.player->times, std::vector<QMTime>{frame(45)}); // at the press already
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(137, 202));
    EXPECT_FALSE(editor.selection().hasSelection());
    EXPECT_FALSE(fixture.scrub().isScrubbing());

    editor.selection().selectLayer(fixture.shown().layers[0].id);
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(135, 200));
    QTest::mouseMove(&viewport, QPoint(135, 203));
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(135, 203));
    EXPECT_TRUE(editor.selection().hasSelection());
    // A click on a clip bar is the bar's: it selects its layer, the playhead stays.
    const size_t scrubs = fixture.player->times.size();
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, QPoint(45, 17));
    EXPECT_EQ(fixture.player->times.size(), scrubs);
    EXPECT_EQ(editor.selection().selectedLayerIDs(), QSet<QUuid>{fixture.shown().layers[0].id});
    // Beside the bars, in the same row, the rows scrub.
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, QPoint(400, 17));
    EXPECT_EQ(fixture.player->times.back(), frame(133));
    EXPECT_FALSE(editor.selection().hasSelection());

    // Scrolled right, positions are content positions.
    fixture.editor().timelineView().setPixelsPerSecond(300);
    fixture.settle();
    fixture.trackArea().horizontalScrollBar()->setValue(600);
    EXPECT_EQ(fixture.state().horizontalOffset(), 600);
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, QPoint(0, 200));
    EXPECT_EQ(fixture.player->times.back(), seconds(2));
}

TEST(TimelineTrackAreaTest, AnEmptyCompositionShowsTheHintAndStillTakesClicks)
{
    PanelFixture fixture(composition(0));
    const QImage image = pixels(fixture);
    const QRect hint(0, 0, std::max(fixture.viewport().width(), 320), std::max(fixture.viewport().height(), 120));
    int drawn = 0;
    for (int y = hint.center().y() - 30; y < hint.center().y() + 30; ++y) {
        for (int x = hint.center().x() - 150; x < hint.center().x() + 150; ++x)
            drawn += greyAt(image, x, y) > level(alternate) + 20;
    }
    EXPECT_GT(drawn, 50) << "the symbol and the text";
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-empty"));
    QTest::mouseClick(&fixture.viewport(), Qt::LeftButton, {}, hint.center());
    EXPECT_EQ(fixture.player->times.size(), 1u);
}

TEST(TimelineTrackAreaTest, TheSnapGuideSpansTheContentAtItsTime)
{
    PanelFixture fixture(composition(3));
    fixture.state().setSnapGuideTime(seconds(4));
    QImage image = pixels(fixture);
    const QRgb accent = QMTheme::Palette::accent().rgb();
    EXPECT_EQ(image.pixel(360, 5), accent);
    EXPECT_EQ(image.pixel(360, image.height() - 5), accent);
    EXPECT_NE(image.pixel(361, 5), accent);
    fixture.state().setSnapGuideTime(std::nullopt);
    image = pixels(fixture);
    EXPECT_NE(image.pixel(360, 5), accent);
}

TEST(TimelineTrackAreaTest, DraggedBlocksFollowTheRestackAndTheSlotIsDrawnOverThem)
{
    Composition shown = composition(4);
    PanelFixture fixture(shown);
    const QUuid third = shown.layers[2].id;
    const QImage before = pixels(fixture);
    // The third layer's bar (2 s to 3 s) is in the third row.
    EXPECT_TRUE(marked(before, 225, 85, background));
    EXPECT_NEAR(greyAt(before, 225, 51), level(alternate), 2);

    fixture.state().setReorder(LayerReorderState{{third}, 2, 1, -34});
    const QImage during = pixels(fixture);
    // Drawn a row higher, in front of the second row.
    EXPECT_TRUE(marked(during, 225, 51, alternate));
    // The slot over the second row: an accent border over a muted accent fill.
    const QColor border(during.pixel(400, 34));
    const QColor fill(during.pixel(400, 51));
    EXPECT_GT(border.blue(), border.red() + 80);
    EXPECT_GT(fill.blue(), fill.red() + 5);
    saveSnapshot(fixture.viewport(), QStringLiteral("timeline-restack"));

    fixture.state().setReorder(std::nullopt);
    EXPECT_EQ(pixels(fixture), before);
}

TEST(TimelineTrackAreaTest, SequencesShowOneRowPerTrackWithItsClipsInStartOrder)
{
    Composition shown = composition(0, EditingMode::sequence);
    ASSERT_GE(shown.tracks.size(), 2u);
    const QUuid top = shown.tracks[0].id;
    Layer late = solid(shown, 2, 4);
    Layer early = solid(shown, 1, 3);
    Layer stray = solid(shown, 0, 1);
    late.trackID = top;
    early.trackID = top;
    stray.trackID = QUuid::createUuid();
    shown.layers = {late, early, stray};
    PanelFixture fixture(shown);
    fixture.editor().timelineView().expandPropertyRows(late.id);
    const TrackRowLayout& rows = fixture.trackArea().rows();
    ASSERT_EQ(rows.rows().size(), shown.tracks.size());
    EXPECT_EQ(rows.rows()[1].top, 34);
    EXPECT_EQ(rows.clipsOnTrack(0), (std::vector<QUuid>{early.id, late.id}));
    EXPECT_TRUE(rows.clipsOnTrack(1).empty());
    EXPECT_EQ(fixture.trackArea().item(TrackRowLayout::clipKey(stray.id)), nullptr);

    // The graph editor takes the place of the rows.
    fixture.editor().timelineView().setGraphEditorVisible(true);
    EXPECT_NE(fixture.trackArea().graphCanvas(), nullptr);
    EXPECT_EQ(fixture.trackArea().item(TrackRowLayout::clipKey(early.id)), nullptr);
}

TEST(TimelineTrackAreaTest, ClipsMovedAlongAndBetweenTracksKeepTheRowsAFreshLayoutWouldMake)
{
    // Four one-second clips a track, two seconds apart: from 10 s on the
    // top track, from 0 s on the two below it.
    Composition shown = composition(0, EditingMode::sequence);
    ASSERT_GE(shown.tracks.size(), 3u);
    std::vector<QUuid> ids;
    for (size_t track = 0; track < 3; ++track) {
        for (int i = 0; i < 4; ++i) {
            const double start = (track == 0 ? 10 : 0) + 2 * i;
            Layer clip = solid(shown, start, start + 1);
            clip.trackID = shown.tracks[track].id;
            ids.push_back(clip.id);
            shown.layers.push_back(clip);
        }
    }
    PanelFixture fixture(shown);
    ProjectDocument& document = fixture.workspace.document;
    const auto expectFresh = [&](const char* when) {
        const TrackRowLayout fresh(fixture.shown(), fixture.editor().timelineView(), fixture.state().rowHeight());
        const TrackRowLayout& kept = fixture.trackArea().rows();
        ASSERT_EQ(kept.rows().size(), fresh.rows().size()) << when;
        for (size_t row = 0; row < fresh.rows().size(); ++row) {
            EXPECT_EQ(kept.clipsOnTrack(row), fresh.clipsOnTrack(row)) << when << ", row " << row;
            EXPECT_EQ(kept.clipIndicesOnTrack(row), fresh.clipIndicesOnTrack(row)) << when << ", row " << row;
        }
    };
    document.beginInteraction();
    // Along their tracks, the stack as it was; one into a crossfade.
    document.shiftLayersInteractively({ids[5], ids[10]}, {{ids[5], seconds(2.5)}, {ids[10], seconds(5.5)}});
    fixture.settle();
    expectFresh("moved along");
    // The top track's earliest clip becomes the latest of the track below:
    // its place in the stack stays.
    const size_t place = *fixture.shown().indexOf(ids[0]);
    document.moveLayerToTrackInteractively(ids[0], shown.tracks[1].id);
    fixture.settle();
    ASSERT_EQ(fixture.shown().indexOf(ids[0]), place);
    ASSERT_EQ(fixture.shown().layers[place].trackID, shown.tracks[1].id);
    expectFresh("moved to the next track");
    // Past a neighbour: the stack reorders.
    document.shiftLayersInteractively({ids[8]}, {{ids[8], seconds(7.5)}});
    fixture.settle();
    expectFresh("moved past a neighbour");
    document.endInteraction(QStringLiteral("Move"), fixture.workspace.undo);
    fixture.settle();
    fixture.workspace.undo.undo();
    fixture.settle();
    expectFresh("undone");
}

TEST(TimelineTrackAreaTest, ASequenceDragKeepsTheItemsAWholePassWouldMake)
{
    // Six tracks of one-second clips end to end, far wider than the band
    // of items kept around the view; the top two end at 10 s.
    Composition shown = composition(0, EditingMode::sequence);
    shown.tracks.clear();
    for (int t = 0; t < 6; ++t)
        shown.tracks.push_back(SequenceTrack(QStringLiteral("V%1").arg(6 - t)));
    for (size_t t = 0; t < shown.tracks.size(); ++t) {
        for (int i = 0; i < (t < 2 ? 10 : 60); ++i) {
            Layer clip = solid(shown, i, i + 1);
            clip.trackID = shown.tracks[t].id;
            shown.layers.push_back(clip);
        }
    }
    PanelFixture fixture(shown);
    TimelineTrackArea& area = fixture.trackArea();
    QWidget& viewport = fixture.viewport();
    // The second and third clips of the top two tracks.
    const auto onTrack = [&](size_t t, int i) {
        for (const Layer& l : fixture.shown().layers) {
            if (l.trackID == shown.tracks[t].id && l.timeRange.start == seconds(i))
                return l.id;
        }
        return QUuid();
    };
    const std::vector<QUuid> dragged{onTrack(0, 1), onTrack(0, 2), onTrack(1, 1), onTrack(1, 2)};
    fixture.editor().selection().selectLayers(dragged);
    fixture.settle();
    const auto items = [&] {
        std::vector<std::pair<QUuid, QRectF>> kept;
        for (const Layer& l : fixture.shown().layers) {
            if (const auto* bar = dynamic_cast<const ClipBarItem*>(area.item(TrackRowLayout::clipKey(l.id))))
                kept.emplace_back(l.id, bar->paintedBounds());
        }
        return kept;
    };
    const auto expectAWholePass = [&](const char* when) {
        const auto stepped = items();
        // A scroll there and back makes every item again.
        area.horizontalScrollBar()->setValue(40);
        area.horizontalScrollBar()->setValue(0);
        EXPECT_EQ(stepped, items()) << when;
    };

    const int pressX = int(fixture.state().metrics().x(seconds(1.5)));
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(pressX, 17));
    for (const int by : {20, 45, 70}) {
        QTest::mouseMove(&viewport, QPoint(pressX + by, 17));
        fixture.settle();
        expectAWholePass("along the tracks");
    }
    // Far beyond the band: the dragged clips' items go, but for the one
    // under the pointer.
    const double far = fixture.state().metrics().x(seconds(40)) - pressX;
    ASSERT_GT(far, 3 * viewport.width());
    QTest::mouseMove(&viewport, QPoint(pressX + int(far), 17));
    fixture.settle();
    EXPECT_NE(area.item(TrackRowLayout::clipKey(dragged[0])), nullptr);
    EXPECT_EQ(area.item(TrackRowLayout::clipKey(dragged[3])), nullptr);
    QTest::mouseMove(&viewport, QPoint(pressX + 30, 17));
    fixture.settle();
    expectAWholePass("back into view");
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(pressX + 30, 17));
    fixture.settle();
    expectAWholePass("released");
}

TEST(TimelineTrackAreaTest, APaintLooksUpOnlyTheClipsThatReachIntoIt)
{
    // On the top track, at 100 points a second: a long clip with a short
    // one inside it, one after it, and one a hundredth of a second long
    // (drawn 3 points wide).
    Composition shown = composition(0, EditingMode::sequence);
    const auto add = [&](double start, double end) {
        Layer clip = solid(shown, start, end);
        clip.trackID = shown.tracks[0].id;
        shown.layers.push_back(clip);
        return clip.id;
    };
    const QUuid tiny = add(20, 20.01);
    const QUuid after = add(12, 13);
    const QUuid inside = add(2, 3);
    const QUuid longest = add(0, 10);
    TestWorkspace workspace(projectWith(shown));
    const TrackRowLayout rows(shown, workspace.editor().timelineView(), 34);
    ASSERT_EQ(rows.clipsOnTrack(0), (std::vector<QUuid>{longest, inside, after, tiny}));
    struct Case {
        double left, right;
        std::vector<QUuid> reaching;
    };
    const std::vector<Case> cases{
        {250, 260, {longest, inside}},
        {1030, 1100, {}},
        // A clip inside a longer one is looked at with it.
        {1010, 1100, {longest, inside}},
        {1100, 1180, {}},
        {1100, 1195, {after}},
        {2010, 2020, {tiny}},
        {2030, 2100, {}},
        {0, 3000, {longest, inside, after, tiny}},
    };
    for (const Case& k : cases) {
        const auto [first, last] = rows.clipsReaching(0, k.left, k.right, 100, 7);
        const std::vector<QUuid>& clips = rows.clipsOnTrack(0);
        EXPECT_EQ(std::vector<QUuid>(clips.begin() + qsizetype(first), clips.begin() + qsizetype(last)), k.reaching)
            << k.left << " to " << k.right;
    }
}

TEST(TimelineTrackAreaTest, OffsetsComeFromTheScrollBarsAndAreNeverNegative)
{
    PanelFixture fixture(composition(12));
    TimelineTrackArea& area = fixture.trackArea();
    EXPECT_EQ(fixture.state().viewportSize(), QSizeF(fixture.viewport().size()));
    area.verticalScrollBar()->setValue(40);
    area.horizontalScrollBar()->setValue(100);
    EXPECT_EQ(fixture.state().verticalOffset(), 40);
    EXPECT_EQ(fixture.state().horizontalOffset(), 100);
    area.verticalScrollBar()->setValue(-30);
    EXPECT_EQ(fixture.state().verticalOffset(), 0);
    EXPECT_EQ(area.verticalScrollBar()->maximum(),
              int(std::ceil(fixture.state().contentHeight() - fixture.viewport().height())));
}

namespace {

// A clip row as the track rows will be: it takes presses on its bar and
// reports the snap of its drag to the panel.
class ReportingClip final : public TimelineTrackItem {
public:
    explicit ReportingClip(TimelinePanelState& state) : m_state(state) {}
    void update(const TrackRowData& data) override { m_bar = data.metrics.x(data.layer->timeRange.start); }
    void paint(QPainter&, const TrackPaint&) const override {}
    bool hitTest(const QPointF& content) const override
    {
        return frame().contains(content) && content.x() >= m_bar && content.x() < m_bar + 90;
    }
    void move(const TrackPointer& pointer) override
    {
        // Snaps to 4 s while within 20 points of it.
        const bool near = std::abs(pointer.content.x() - 360) < 20;
        m_state.setSnapGuideTime(near ? std::optional<QMTime>(seconds(4)) : std::nullopt);
    }
    void release(const TrackPointer&) override { m_state.setSnapGuideTime(std::nullopt); }
    void cancel() override { m_state.setSnapGuideTime(std::nullopt); }

private:
    TimelinePanelState& m_state;
    double m_bar = 0;
};

} // namespace

TEST(TimelineTrackAreaTest, TheSnapGuideFollowsAClipRowsReportsAndPressesReachTheRowsThatTakeThem)
{
    TimelinePanelParts parts = TimelinePanelParts::standard();
    parts.clipRow = [](WorkspaceContext&, TimelinePanelState& state) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<ReportingClip>(state);
    };
    TestWorkspace workspace(projectWith(composition(3)));
    auto player = std::make_unique<FakeScrubPlayer>();
    FakeScrubPlayer* scrubs = player.get();
    TimelinePanel panel(workspace.context, parts, std::move(player));
    panel.resize(1000, 340);
    panel.show();
    runEventLoop(std::chrono::milliseconds(1));
    auto& state = *panel.findChild<TimelinePanelState*>(QLatin1String(TimelinePanel::stateName));
    QWidget& viewport = *panel.findChild<QWidget*>(QLatin1String(TimelinePartNames::trackViewport));

    // The second clip's bar, 1 s to 2 s in the second row, takes the press.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(&viewport, QPoint(350, 50));
    EXPECT_EQ(state.snapGuideTime(), seconds(4));
    const QImage snapped = viewport.grab().toImage();
    EXPECT_EQ(snapped.pixel(360, 5), QMTheme::Palette::accent().rgb());
    QTest::mouseMove(&viewport, QPoint(250, 50));
    EXPECT_EQ(state.snapGuideTime(), std::nullopt);
    QTest::mouseMove(&viewport, QPoint(355, 50));
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(355, 50));
    EXPECT_EQ(state.snapGuideTime(), std::nullopt);
    EXPECT_TRUE(scrubs->times.empty()) << "a press the row took does not scrub";

    // Beside the bar the press reaches the rows behind it.
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_EQ(scrubs->times.size(), 1u);
}

// Only rows within a view's height of the view have items, so that an edit
// updates and repaints what is on screen whatever the composition holds;
// scrolling brings the items of the rows it shows.
TEST(TimelineTrackAreaTest, OnlyRowsNearTheViewHaveItems)
{
    PanelFixture fixture(composition(300));
    TimelineTrackArea& area = fixture.trackArea();
    const auto bar = [&](int index) {
        return area.item(TrackRowLayout::clipKey(fixture.shown().layers[size_t(index)].id));
    };
    const size_t rowsInView = size_t(fixture.viewport().height() / 34) + 1;
    EXPECT_NE(bar(0), nullptr);
    EXPECT_EQ(bar(299), nullptr);
    EXPECT_LE(area.itemCount(), 3 * rowsInView + 2);
    EXPECT_EQ(area.rows().rows().size(), 300u);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    fixture.settle();
    ASSERT_NE(bar(299), nullptr);
    EXPECT_EQ(bar(0), nullptr);
    EXPECT_LE(area.itemCount(), 3 * rowsInView + 2);
    // The items made on the way show their layers as they are now.
    // 298 s to 299 s, moved a second earlier.
    fixture.workspace.document.shiftLayers({fixture.shown().layers[298].id}, seconds(-1), fixture.workspace.undo);
    fixture.settle();
    EXPECT_EQ(dynamic_cast<ClipBarItem*>(bar(298))->bar().left(), 297 * 90);
}
