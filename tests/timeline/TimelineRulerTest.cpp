/*
 * Checks the timeline ruler from its pure rules up to its place in the panel. The static functions
 * for ticks, markers and work-area clamping are called directly with numbers. Drawing and gestures
 * use RulerFixture, where a ruler reads a real panel state and reports to a recorder that writes
 * nothing back to the document. The last tests use the whole panel, where a drag does change the
 * document and must be undone in one step, and where edits repaint the ruler only if they touch
 * what it draws.
 */
#include "TimelineFixtures.h"

#include "support/PaintLog.h"

#include "timeline/ruler/TimelineRuler.h"
#include "timeline/ruler/TimelineRulerCallbacks.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QMTimeRange span(double start, double end)
{
    return QMTimeRange::fromStartEnd(seconds(start), seconds(end));
}

// What the ruler reported, in order.
class RecordingRulerCallbacks final : public TimelineRulerCallbacks {
public:
    void onScrub(const QMTime& time) override
    {
        log.push_back(QStringLiteral("scrub ") + QString::number(time.seconds()));
    }
    void onScrubEnded() override { log.push_back(QStringLiteral("scrubEnded")); }
    // An empty value is the request to clear the work area.
    void onSetWorkArea(const std::optional<QMTimeRange>& range) override { set.push_back(range); }
    // The range goes into the record and not into the document, so the document's work area stays
    // as it was throughout a drag.
    void onWorkAreaDragChanged(const QMTimeRange& range, bool isFirstChange) override
    {
        changes.push_back({range, isFirstChange});
        log.push_back(isFirstChange ? QStringLiteral("first") : QStringLiteral("change"));
    }
    void onWorkAreaDragEnded() override { log.push_back(QStringLiteral("ended")); }
    void onAddMarker(const QMTime& time) override { markers.push_back(time); }

    // Scrubs and drag events share one sequence so that tests can check their order. Work areas
    // set from the menu and added markers go to their own lists and leave no entry here.
    std::vector<QString> log;
    std::vector<std::pair<QMTimeRange, bool>> changes;
    std::vector<std::optional<QMTimeRange>> set;
    std::vector<QMTime> markers;
};

// A ruler 600 points wide over a composition of `duration` seconds, at 100
// points per second.
class RulerFixture {
public:
    explicit RulerFixture(Composition shown = composition(1)) : workspace(projectWith(shown))
    {
        workspace.editor().timelineView().setPixelsPerSecond(100);
        // There is no track area here to report a size, so the viewport is set by hand, with the
        // ruler's own width.
        state.setViewportSize(QSizeF(600, 200));
        ruler.setPalette(ThemePalette::standardPalette());
        ruler.resize(600, int(TimelinePanelState::rulerHeight));
        ruler.show();
    }

    const Composition& shown() { return *workspace.document.activeComposition(); }
    void setWorkArea(const std::optional<QMTimeRange>& range)
    {
        workspace.document.setWorkArea(range, workspace.undo);
    }

    // Coordinates are cut to whole pixels, here and in the two helpers that follow, so a fraction
    // of a point is lost.
    void press(double x, double y = 10) { QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(int(x), int(y))); }
    void move(double x, double y = 10) { QTest::mouseMove(&ruler, QPoint(int(x), int(y))); }
    void release(double x, double y = 10) { QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(int(x), int(y))); }
    // A move after the button went up elsewhere.
    void moveWithoutButton(double x, double y = 10)
    {
        // Built by hand so that it carries no pressed button, which is the sign to the ruler that
        // a release was missed.
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), ruler.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&ruler, &event);
    }
    // `grab` renders the widget at once, so the colour shows a change made just before without
    // waiting for a paint event.
    QColor pixel(int x, int y) { return ruler.grab().toImage().pixelColor(x, y); }

    // The order of these members matters: `state` needs the workspace, and `ruler` is given
    // `state` and `callbacks`, so it is built last and destroyed first.
    TestWorkspace workspace;
    TimelinePanelState state{workspace.context};
    RecordingRulerCallbacks callbacks;
    TimelineRuler ruler{state, callbacks};
};

// Black laid over a colour at `opacity`: each channel keeps 1 − opacity of its value, so 200 at
// 0.35 becomes 130.
QColor darkened(const QColor& colour, double opacity)
{
    return QColor::fromRgbF(colour.redF() * (1 - opacity), colour.greenF() * (1 - opacity),
                            colour.blueF() * (1 - opacity));
}

// Ordinary source-over blending onto an opaque colour: at 0.45, a channel of 200 over 100 gives 90
// + 55 = 145.
QColor over(const QColor& top, double opacity, const QColor& under)
{
    const auto mix = [&](double a, double b) { return a * opacity + b * (1 - opacity); };
    return QColor::fromRgbF(mix(top.redF(), under.redF()), mix(top.greenF(), under.greenF()),
                            mix(top.blueF(), under.blueF()));
}

void expectNear(const QColor& actual, const QColor& expected, const char* where)
{
    // Blending rounds to whole channel values, so a difference of up to 3 out of 255 passes.
    EXPECT_NEAR(actual.red(), expected.red(), 3) << where;
    EXPECT_NEAR(actual.green(), expected.green(), 3) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), 3) << where;
}

} // namespace

// ---- What is drawn. ----

TEST(TimelineRulerTicks, PlanHoldsTheTicksInViewAcrossRatesZoomsAndOffsets)
{
    struct Case {
        const char* name;
        FrameRate rate;
        double zoom;
        double durationSeconds;
        double offset;
        double visible;
        std::vector<std::pair<double, QString>> firstMajors; // x and label
        // Majors are not cut to the view. At 300 points per second the view ends at 650 and the
        // major at 700 still counts, giving 8; in the hour case 7080 and 7320 lie on either side
        // of a view of 7150 … 7250.
        size_t majorCount;
        // Minors are cut to the view, edges included, but not to the content's end. In the
        // scrolled case the major at 1080 is followed by 1102.5, 1125 and 1147.5; the last lies
        // past the content's 1140 yet inside a view that reaches 1300, so the count is 3 + 3.
        size_t minorCount;
        // The distance between the first two minors in view, which can have a major between them:
        // in the hour case ticks are 30 apart, but the one at 7200 is a major, so the step is 60.
        double minorStep;
    };
    const std::vector<Case> cases{
        // 1140 pt of content: a labelled second every 90 pt up to 12 s, three
        // minor ticks between, and two after the last major still in view.
        {"seconds",
         FrameRate::fps30,
         90,
         10,
         0,
         1140,
         {{0, QStringLiteral("00:00:00")}, {90, QStringLiteral("00:01:00")}, {180, QStringLiteral("00:02:00")}},
         13,
         12 * 3 + 2,
         22.5},
        // A major every ten frames, one minor per frame.
        {"frames",
         FrameRate::fps30,
         300,
         10,
         0,
         650,
         {{0, QStringLiteral("00:00:00")}, {100, QStringLiteral("00:00:10")}},
         8,
         6 * 9 + 5,
         10},
        // Scrolled: the major before the left edge keeps its label in view;
        // the loop stops at the content's end (12.67 s).
        {"scrolled",
         FrameRate::fps30,
         90,
         10,
         1000,
         300,
         {{990, QStringLiteral("00:11:00")}, {1080, QStringLiteral("00:12:00")}},
         2,
         6,
         22.5},
        // The hour field shows once it is not zero.
        {"hour",
         FrameRate::fps25,
         2,
         7200,
         7150,
         100,
         {{7080, QStringLiteral("59:00:00")},
          {7200, QStringLiteral("01:00:00:00")},
          {7320, QStringLiteral("01:01:00:00")}},
         3,
         2, // 7170 and 7230, a major tick between them
         60},
    };
    for (const Case& c : cases) {
        // The last value is the least content width; in these cases duration × zoom + 240 is
        // larger and decides the width.
        const TimelineMetrics metrics{c.zoom, seconds(c.durationSeconds), c.rate, 320};
        const TimelineRuler::TickPlan plan = TimelineRuler::tickPlan(metrics, Timecode(c.rate), c.offset, c.visible);
        // Has to stop the test on a mismatch, since the loop below indexes `majors` without a
        // check of its own.
        ASSERT_EQ(plan.majors.size(), c.majorCount) << c.name;
        for (size_t i = 0; i < c.firstMajors.size(); ++i) {
            EXPECT_DOUBLE_EQ(plan.majors[i].x, c.firstMajors[i].first) << c.name << ' ' << i;
            EXPECT_EQ(plan.majors[i].label, c.firstMajors[i].second) << c.name << ' ' << i;
        }
        EXPECT_EQ(plan.minors.size(), c.minorCount) << c.name;
        for (double minor : plan.minors) {
            EXPECT_GE(minor, c.offset) << c.name;
            EXPECT_LE(minor, c.offset + c.visible) << c.name;
        }
        if (plan.minors.size() > 1) {
            EXPECT_DOUBLE_EQ(plan.minors[1] - plan.minors[0], c.minorStep) << c.name;
        }
    }
}

TEST(TimelineRulerTicks, MarkersReachEightPointsBeyondTheEdges)
{
    // The view is 100 … 300, so 92 and 308 are the outermost positions still shown, both included.
    const std::vector<std::pair<double, bool>> cases{{92, true}, {91, false}, {308, true}, {309, false}, {200, true}};
    for (const auto& [x, shown] : cases)
        EXPECT_EQ(TimelineRuler::isMarkerInView(x, 100, 200), shown) << x;
}

TEST(TimelineRulerDrawing, ShadesAndTheBarFollowTheWorkArea)
{
    // 4 s at 100 points per second: the content is 640 wide, the end at 400.
    Composition shown = composition(1);
    shown.duration = seconds(4);
    RulerFixture fixture(shown);
    // Samples at y 18 read the ruler's background and samples at y 29 the work-area bar, which
    // lies lower down.
    const QColor header = QMTheme::Palette::panelHeader();
    const QColor bar = QMTheme::Palette::workArea();

    // No work area: nothing shaded inside the composition, the bar faded.
    expectNear(fixture.pixel(160, 18), header, "inside, no work area");
    expectNear(fixture.pixel(460, 18), darkened(header, 0.35), "after the end");
    expectNear(fixture.pixel(160, 29), over(bar, 0.45, header), "faded bar");

    fixture.setWorkArea(span(1, 2));
    expectNear(fixture.pixel(60, 18), darkened(header, 0.22), "before the work area");
    expectNear(fixture.pixel(160, 18), header, "inside the work area");
    expectNear(fixture.pixel(320, 18), darkened(header, 0.22), "after the work area");
    // The two shades multiply: 0.65 × 0.78 leaves about 0.51 of the header colour.
    expectNear(fixture.pixel(460, 18), darkened(darkened(header, 0.35), 0.22), "after the end, both shades");
    expectNear(fixture.pixel(160, 29), bar, "full bar");
    expectNear(fixture.pixel(260, 29), darkened(header, 0.22), "no bar after the work area");

    // Scrolled by 100: the work area's start is at the ruler's left edge.
    fixture.state.setOffsets(100, 0);
    // With the offset added, x 60 is content x 160, inside the bar, and x 160 is content x 260,
    // past its end at 200.
    expectNear(fixture.pixel(60, 29), bar, "scrolled bar");
    expectNear(fixture.pixel(160, 18), darkened(header, 0.22), "scrolled shade");
}

TEST(TimelineRulerDrawing, MarkerFlagsAtTheVisibleEdges)
{
    Composition shown = composition(1);
    // At content x 103, the ruler scrolled by 100: a flag 8 points wide at
    // the top edge, its point 7 points down, in the marker's colour.
    shown.markers = {Marker(seconds(1.03), QString(), QMColor::white)};
    RulerFixture fixture(shown);
    fixture.state.setViewportSize(QSizeF(1200, 200));
    fixture.state.setOffsets(100, 0);
    // The flag is centred on ruler x 3 and spans −1 … 7, so it is drawn although its left edge is
    // cut off. x 10 is beside it, and y 8 is below its point.
    EXPECT_EQ(fixture.pixel(3, 1), QColor(Qt::white));
    EXPECT_EQ(fixture.pixel(1, 0), QColor(Qt::white));
    EXPECT_NE(fixture.pixel(10, 1), QColor(Qt::white));
    EXPECT_NE(fixture.pixel(3, 8), QColor(Qt::white));
}

// ---- The work-area rules. ----

TEST(TimelineRulerRules, ShiftWorkAreaKeepsTheLengthInsideTheComposition)
{
    const QMTime duration = seconds(10);
    const QMTime oneFrame = frame(1);
    struct Case {
        QMTimeRange origin;
        double delta;
        QMTimeRange expected;
    };
    // The start is clamped with the original length before the one-frame rule applies. 2 … 4 moved
    // by 7 would start at 9 and is held at 10 − 2 = 8. The empty range at 10 has length 0, so its
    // start may stay at 10 and the added frame runs past the end; applying the frame first would
    // start it one frame earlier.
    const std::vector<Case> cases{
        {span(2, 4), 1.5, span(3.5, 5.5)},
        {span(2, 4), -3, span(0, 2)},                          // pinned at 0, length kept
        {span(2, 4), 7, span(8, 10)},                          // pinned at the end, length kept
        {span(0, 12), 1, span(0, 10)},                         // longer than the composition
        {span(0, 12), -1, span(0, 10)},                        // …either way
        {span(5, 5), 0, QMTimeRange(seconds(5), oneFrame)},    // one frame at least
        {span(10, 10), 1, QMTimeRange(seconds(10), oneFrame)}, // the frame wins over the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineRuler::shiftWorkArea(c.origin, seconds(c.delta), duration, oneFrame), c.expected)
            << c.origin.start.seconds() << " by " << c.delta;
}

TEST(TimelineRulerRules, HandlesAndMenuItemsClampInTheirOrder)
{
    const QMTime duration = seconds(10);
    const QMTime f = frame(1);
    // Brackets: 0 and the duration first, the one-frame rule last.
    EXPECT_EQ(TimelineRuler::draggedStart(span(2, 4), seconds(1), f), span(1, 4));
    // 9 s is past the end at 4 s, so the start stops one frame short of it.
    EXPECT_EQ(TimelineRuler::draggedStart(span(2, 4), seconds(9), f),
              QMTimeRange::fromStartEnd(seconds(4) - f, seconds(4)));
    EXPECT_EQ(TimelineRuler::draggedStart(span(2, 4), seconds(-1), f), span(0, 4));
    const QMTimeRange underAFrame(QMTime::zero, seconds(0.01));
    // The range is shorter than a frame, and with the frame rule applied last the start lands
    // before zero.
    EXPECT_EQ(TimelineRuler::draggedStart(underAFrame, QMTime::zero, f).start, seconds(0.01) - f);
    EXPECT_EQ(TimelineRuler::draggedEnd(span(2, 4), seconds(6), duration, f), span(2, 6));
    EXPECT_EQ(TimelineRuler::draggedEnd(span(2, 4), seconds(1), duration, f), QMTimeRange(seconds(2), f));
    EXPECT_EQ(TimelineRuler::draggedEnd(span(2, 4), seconds(14), duration, f), span(2, 10));
    // For the same reason the end may pass the duration: it is first held at 10 s, then pushed out
    // to 9.99 s plus a frame.
    EXPECT_EQ(TimelineRuler::draggedEnd(span(9.99, 10), seconds(14), duration, f).end(), seconds(9.99) + f);

    // Menu: here 0 and the duration win.
    EXPECT_EQ(TimelineRuler::workAreaWithStart(span(2, 4), seconds(6), duration, f),
              QMTimeRange::fromStartEnd(seconds(4) - f, seconds(4)));
    // No work area counts as the whole composition, so setting the start to 3 s leaves 3 … 10.
    EXPECT_EQ(TimelineRuler::workAreaWithStart(std::nullopt, seconds(3), duration, f), span(3, 10));
    // The frame rule alone would put the start below zero, as the bracket drag does; here the
    // clamp to zero comes after it.
    EXPECT_EQ(TimelineRuler::workAreaWithStart(underAFrame, seconds(3), duration, f).start, QMTime::zero);
    EXPECT_EQ(TimelineRuler::workAreaWithEnd(std::nullopt, QMTime::zero, duration, f), QMTimeRange(QMTime::zero, f));
    EXPECT_EQ(TimelineRuler::workAreaWithEnd(span(2, 4), seconds(1), duration, f), QMTimeRange(seconds(2), f));
    // The end is first raised to 9.99 s plus a frame and then held at 10 s, so the range stays
    // shorter than a frame.
    EXPECT_EQ(TimelineRuler::workAreaWithEnd(span(9.99, 10), seconds(1), duration, f), span(9.99, 10));
}

// ---- Gestures. ----

TEST(TimelineRulerGestures, AClickScrubsOnceInContentCoordinates)
{
    RulerFixture fixture;
    fixture.state.setOffsets(100, 0);
    // 50 on the ruler plus the offset of 100 is content x 150, or 1.5 s. The release at the same
    // place adds no second scrub.
    fixture.press(50);
    fixture.release(50);
    EXPECT_EQ(fixture.callbacks.log,
              (std::vector<QString>{QStringLiteral("scrub 1.5"), QStringLiteral("scrubEnded")}));

    fixture.callbacks.log.clear();
    fixture.press(10);
    // Content x is −200 here, and the reported time is held at 0.
    fixture.move(-300);            // before zero
    // Ends the scrub without reporting a time for its own position, which would have been 1.2 s.
    fixture.moveWithoutButton(20); // the release went elsewhere
    EXPECT_EQ(fixture.callbacks.log, (std::vector<QString>{QStringLiteral("scrub 1.1"), QStringLiteral("scrub 0"),
                                                           QStringLiteral("scrubEnded")}));
}

TEST(TimelineRulerGestures, BarDragMovesFromItsOriginAndEachDragStartsAfresh)
{
    RulerFixture fixture;
    fixture.setWorkArea(span(1, 3));
    // The bar spans 100 … 300; its target leaves 8 points at each end.
    EXPECT_EQ(fixture.ruler.targetAt(QPointF(200, 29)), TimelineRuler::Target::body);
    EXPECT_EQ(fixture.ruler.targetAt(QPointF(200, 10)), TimelineRuler::Target::scrub);

    fixture.press(200, 29);
    // A press on the bar reports nothing until the pointer moves, unlike a press on a bracket,
    // which counts as a change at once.
    fixture.release(200, 29); // no move: nothing at all
    EXPECT_TRUE(fixture.callbacks.log.empty());

    // 50 points from the press are 0.5 s and 300 points are 3 s, both added to 1 … 3. The second
    // round expects the same numbers because the recorder left the work area in the document
    // unchanged.
    for (int drag = 0; drag < 2; ++drag) {
        fixture.callbacks.changes.clear();
        fixture.press(200, 29);
        fixture.move(250, 29);
        fixture.move(500, 29);
        fixture.release(500, 29);
        ASSERT_EQ(fixture.callbacks.changes.size(), 2u);
        EXPECT_EQ(fixture.callbacks.changes[0], std::pair(span(1.5, 3.5), true));
        EXPECT_EQ(fixture.callbacks.changes[1], std::pair(span(4, 6), false)) << "from the origin, not the live range";
    }
    EXPECT_EQ(fixture.callbacks.log,
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("change"), QStringLiteral("ended"),
                                    QStringLiteral("first"), QStringLiteral("change"), QStringLiteral("ended")}));
}

TEST(TimelineRulerGestures, BracketPressIsTheFirstChangeAndACancelledDragEnds)
{
    RulerFixture fixture; // no work area: the brackets sit at 0 and 10 s
    // The bracket lies beyond the 600-point ruler; `targetAt` works from geometry alone, while the
    // mouse events further down need the wider widget.
    EXPECT_EQ(fixture.ruler.targetAt(QPointF(1005, 20)), TimelineRuler::Target::endHandle);
    fixture.state.setViewportSize(QSizeF(1400, 200));
    fixture.ruler.resize(1400, 32);

    // Content x 1004 is 10.04 s, which is held at the duration, so the first change reports the
    // full 0 … 10.
    fixture.press(1004, 24);
    fixture.release(1004, 24);
    ASSERT_EQ(fixture.callbacks.changes.size(), 1u);
    EXPECT_EQ(fixture.callbacks.changes[0], std::pair(span(0, 10), true)) << "the frame under the pointer, clamped";
    EXPECT_EQ(fixture.callbacks.log.back(), QStringLiteral("ended"));

    // The start bracket past the end stops a frame before it; the drag
    // loses the mouse and ends as a release would.
    fixture.callbacks.changes.clear();
    fixture.callbacks.log.clear();
    fixture.press(3, 24);
    // 12 s is past the end, so the start is held at 10 s less one frame.
    fixture.move(1200, 24);
    // Adds the end of the drag but no further change, as the log shows.
    fixture.moveWithoutButton(1200, 24);
    EXPECT_EQ(fixture.callbacks.changes.back().first, QMTimeRange::fromStartEnd(seconds(10) - frame(1), seconds(10)));
    EXPECT_EQ(fixture.callbacks.log,
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("change"), QStringLiteral("ended")}));

    // The next drag reports its own first change; hiding the ruler ends it.
    fixture.press(2, 24);
    EXPECT_TRUE(fixture.callbacks.changes.back().second);
    // No release follows: hiding alone has to close the drag, or whoever receives the callbacks
    // would wait for an end that does not come.
    fixture.ruler.hide();
    EXPECT_EQ(fixture.callbacks.log.back(), QStringLiteral("ended"));
}

TEST(TimelineRulerGestures, EndBracketLiesOverTheStartBracket)
{
    RulerFixture fixture;
    fixture.setWorkArea(span(1, 1.05));
    // The brackets sit at 100 and 105, so their targets overlap. 102 falls in both and goes to the
    // end bracket; 93 is within reach of the start bracket alone.
    EXPECT_EQ(fixture.ruler.targetAt(QPointF(102, 24)), TimelineRuler::Target::endHandle);
    EXPECT_EQ(fixture.ruler.targetAt(QPointF(93, 24)), TimelineRuler::Target::startHandle);
}

// ---- The menu. ----

TEST(TimelineRulerMenu, ItemsFollowTheWorkAreaAndReadThePlayhead)
{
    RulerFixture fixture;
    // Builds a new menu for each call, because the items are decided when the menu is made. With
    // no parent given, the caller owns it.
    const auto titles = [&] {
        std::unique_ptr<QMenu> menu(fixture.ruler.makeMenu(nullptr));
        std::vector<QString> names;
        for (QAction* action : menu->actions())
            names.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    };
    const std::vector<QString> always{QStringLiteral("Add Marker at Playhead"), QStringLiteral("-"),
                                      QStringLiteral("Set Work Area Start at Playhead"),
                                      QStringLiteral("Set Work Area End at Playhead"),
                                      QStringLiteral("Set Work Area to Composition")};
    EXPECT_EQ(titles(), always);
    const auto choose = [&](const char* name) {
        std::unique_ptr<QMenu> menu(fixture.ruler.makeMenu(nullptr));
        // Items are found by object name, not by their text. An unknown name, or "clearWorkArea"
        // while there is no work area, finds nothing and the call on the result would crash.
        menu->findChild<QAction*>(QLatin1String(name))->trigger();
    };

    choose("setWorkAreaEnd"); // playhead at 0, no work area
    EXPECT_EQ(fixture.callbacks.set.back(), QMTimeRange(QMTime::zero, frame(1)));
    fixture.workspace.document.setPlayhead(seconds(4));
    choose("addMarkerAtPlayhead");
    EXPECT_EQ(fixture.callbacks.markers, std::vector<QMTime>{seconds(4)});
    choose("setWorkAreaToComposition");
    // The whole composition is set as an explicit range, which is not the same as clearing the
    // work area.
    EXPECT_EQ(fixture.callbacks.set.back(), span(0, 10));

    fixture.setWorkArea(span(1, 3));
    std::vector<QString> withClear = always;
    withClear.push_back(QStringLiteral("Clear Work Area"));
    EXPECT_EQ(titles(), withClear);
    choose("setWorkAreaStart"); // the playhead after the end
    // The playhead at 4 s lies past the end at 3 s, so the start becomes 3 s less one frame.
    EXPECT_EQ(fixture.callbacks.set.back(), QMTimeRange::fromStartEnd(seconds(3) - frame(1), seconds(3)));
    choose("clearWorkArea");
    EXPECT_EQ(fixture.callbacks.set.back(), std::nullopt);
}

// ---- In the panel. ----

TEST(TimelineRulerInPanel, ABracketDragIsOneUndoStep)
{
    PanelFixture fixture(composition(2), QSize(1200, 340));
    auto* ruler = fixture.panel->findChild<TimelineRuler*>(QLatin1String(TimelinePartNames::ruler));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->height(), 32);
    // With no work area set, the end bracket sits at the composition's end.
    const double end = fixture.state().metrics().x(seconds(10));
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(int(end), 24));
    QTest::mouseMove(ruler, QPoint(int(end - 180), 24));
    // 360 points at 90 points per second are 4 s, which brings the end from 10 s to 6 s.
    QTest::mouseMove(ruler, QPoint(int(end - 360), 24));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(int(end - 360), 24));
    ASSERT_TRUE(fixture.shown().workArea);
    EXPECT_EQ(fixture.shown().workArea->end(), seconds(6));
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Set Work Area"));
    // The drag made several changes, yet a single undo must return to no work area at all, not to
    // the range after the first move.
    fixture.workspace.undo.undo();
    EXPECT_EQ(fixture.shown().workArea, std::nullopt);
}

// A project change repaints the ruler only when it changes what the ruler
// draws: its marks, its work area or the time it spans, not a layer's look
// or place in the stack.
TEST(TimelineRulerInPanel, RepaintsOnlyForWhatItDraws)
{
    PanelFixture fixture(composition(3), QSize(1200, 340));
    auto* ruler = fixture.panel->findChild<TimelineRuler*>(QLatin1String(TimelinePartNames::ruler));
    ASSERT_NE(ruler, nullptr);
    ProjectDocument& document = fixture.workspace.document;
    UndoManager& undo = fixture.workspace.undo;
    // Looks the id up when the edit runs, not when the table is built. The cases share one
    // document and their edits add up, so after the restack layer(0) is the layer that was last
    // before.
    const auto layer = [&](size_t i) { return fixture.shown().layers[i].id; };
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool repaints;
    };
    // The trim to 14 s reaches past the composition's end and so lengthens the time the ruler
    // spans; that is why a layer edit repaints it here.
    const Case cases[] = {
        {"an opacity",
         [&] {
             document.setPropertyValue(PropertyValue::fromDouble(40),
                                       PropertyAddress::transform(layer(0), LayerTransform::Channel::opacity),
                                       seconds(0), false, undo);
         },
         false},
        {"a rename", [&] { document.renameLayer(layer(1), QStringLiteral("Other"), undo); }, false},
        {"a restack", [&] { document.moveLayer(layer(2), 0, undo); }, false},
        {"a marker", [&] { document.addCompositionMarker(seconds(2), QString(), undo); }, true},
        {"a work area", [&] { document.setWorkArea(QMTimeRange::fromStartEnd(seconds(1), seconds(3)), undo); }, true},
        {"a layer past the end", [&] { document.trimLayerEnd(layer(0), seconds(14), undo); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 revision = document.revision();
        PaintLog log;
        ruler->installEventFilter(&log);
        c.edit();
        // Qt delivers requested repaints later, so the panel has to settle before the log is read.
        fixture.settle();
        // The log lives for one round, so the filter is taken off before it is destroyed.
        ruler->removeEventFilter(&log);
        // Proves that the edit took effect; an edit that did nothing would otherwise pass as one
        // that needs no repaint.
        ASSERT_GT(document.revision(), revision);
        EXPECT_EQ(!log.painted.empty(), c.repaints);
    }
}
