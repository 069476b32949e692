/*
 * Runs the timeline toolbar inside a real panel: the tests press its buttons by object name and
 * read the outcome from the composition, the undo stack, the editor's status message and the
 * timeline view state. ToolbarFixture holds the panel and waits for seeks to land, since
 * splitting, adding markers and the easing bar work at the playhead. The static
 * selectedKeyframeRefs() is tested without a panel, and its result then serves as the measure for
 * what the easing bar was handed.
 */
#include "TimelineFixtures.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "timeline/toolbar/TimelineToolbar.h"
#include "ui/controls/SharedControls.h"
#include "ui/keyframes/KeyframeEasingBar.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

AnimatedProperty keyedAt(std::vector<double> times, bool point = false)
{
    AnimatedProperty property = point ? AnimatedProperty::fromPoint(0, 0) : AnimatedProperty::fromDouble(0);
    std::vector<Keyframe> keys;
    for (double t : times)
        keys.emplace_back(seconds(t), point ? PropertyValue::fromPoint({t, t}) : PropertyValue::fromDouble(t));
    property.setKeyframes(keys);
    return property;
}

// A timeline panel over `shown`, and what the toolbar's tests do with it.
class ToolbarFixture {
public:
    explicit ToolbarFixture(const Composition& shown = composition(3)) : fixture(shown) {}

    TimelineToolbar& toolbar() { return *namedChild<TimelineToolbar>(*fixture.panel, "timelineToolbar"); }
    template <class T = QAbstractButton>
    T& button(const char* name)
    {
        return *namedChild<T>(*fixture.panel, name);
    }
    void click(const char* name) { QTest::mouseClick(&button(name), Qt::LeftButton); }
    void seek(const QMTime& time)
    {
        fixture.workspace.playback().seek(time);
        // The event loop runs until the playhead reports the new time, so that the next click acts
        // there and not at the old one. The comparison is exact: a time between two frames is kept
        // as it is.
        EXPECT_TRUE(runEventLoopUntil([&] { return fixture.workspace.playback().currentTime() == time; }));
    }
    std::vector<QUuid> layerIDs()
    {
        std::vector<QUuid> ids;
        for (const Layer& layer : fixture.shown().layers)
            ids.push_back(layer.id);
        return ids;
    }
    QString status() { return fixture.editor().statusMessage().value_or(QString()); }

    PanelFixture fixture;
};

} // namespace

TEST(TimelineToolbar, SplitCountsTheLayersItSplitAndExplainsWhenItCannot)
{
    // Three layers over 0 … 2 s; the second is locked.
    Composition shown = composition(0);
    for (int i = 0; i < 3; ++i)
        shown.layers.push_back(solid(shown, 0, 2));
    shown.layers.mutableAt(1).isLocked = true;
    ToolbarFixture t(shown);
    PanelFixture& fixture = t.fixture;
    const std::vector<QUuid> ids = t.layerIDs();

    EXPECT_FALSE(t.button("timelineSplitButton").isEnabled()) << "nothing selected";
    t.seek(seconds(1));
    // One of the two can be split, which is enough to enable the button; the locked one is passed
    // over, so the status counts 1 and three layers become four.
    fixture.editor().selection().selectLayers({ids[0], ids[1]});
    ASSERT_TRUE(t.button("timelineSplitButton").isEnabled());
    t.click("timelineSplitButton");
    EXPECT_EQ(t.status(), QStringLiteral("Split 1 layer."));
    EXPECT_EQ(fixture.shown().layers.size(), 4u);
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Split Layer"));

    fixture.workspace.undo.undo();
    fixture.editor().selection().selectLayers({ids[0], ids[2]});
    t.seek(seconds(3)); // outside both
    t.click("timelineSplitButton");
    EXPECT_EQ(t.status(), QStringLiteral("Move the playhead inside a selected layer to split it."));
    EXPECT_EQ(fixture.shown().layers.size(), 3u);
}

TEST(TimelineToolbar, SplitKeepsAFrameFromEitherEnd)
{
    // A five-frame layer.
    Composition shown = composition(0);
    Layer layer = solid(shown, 0, 1);
    layer.timeRange = QMTimeRange(QMTime::zero, frame(5));
    shown.layers.push_back(layer);
    ToolbarFixture t(shown);
    PanelFixture& fixture = t.fixture;
    fixture.editor().selection().selectLayer(layer.id);
    // Splitting five frames at 1 would leave parts of 1 and 4 frames, and at 4 parts of 4 and 1;
    // both are refused. At 2 the parts are 2 and 3 frames long, and the split goes through.
    for (qint64 at : {1, 4}) {
        t.seek(frame(at));
        t.click("timelineSplitButton");
        EXPECT_EQ(fixture.shown().layers.size(), 1u) << "frame " << at;
    }
    t.seek(frame(2));
    t.click("timelineSplitButton");
    ASSERT_EQ(fixture.shown().layers.size(), 2u);
    std::vector<QMTime> lengths;
    for (const Layer& part : fixture.shown().layers)
        lengths.push_back(part.timeRange.duration);
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<QMTime>{frame(2), frame(3)}));
}

TEST(TimelineToolbar, SplitTipShowsTheWindowsChord)
{
    ToolbarFixture t;
    PanelFixture& fixture = t.fixture;
    EXPECT_EQ(t.button("timelineSplitButton").toolTip(), QStringLiteral("Split at playhead"));
    // In a window whose menu carries the command.
    QWidget window;
    auto* command = new QAction(QStringLiteral("Split at Playhead"), &window);
    command->setObjectName(QStringLiteral("splitAtPlayhead"));
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // Giving a widget a new parent hides it, so the panel has to be shown again.
    fixture.panel->setParent(&window);
    fixture.panel->show();
    window.show();
    fixture.settle();
    EXPECT_EQ(t.button("timelineSplitButton").toolTip(), QStringLiteral("Split at playhead (Ctrl+Shift+D)"));
    // The tip must follow a changed shortcut at once: no event loop runs between this line and the
    // check.
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(t.button("timelineSplitButton").toolTip(), QStringLiteral("Split at playhead (Ctrl+K)"));
    // The window was declared after the fixture and is destroyed before it, and Qt deletes a
    // widget's children along with it. Taking the panel out first keeps it alive for the fixture,
    // which still holds it.
    fixture.panel->setParent(nullptr);
}

TEST(TimelineToolbar, MarkerSnappingAndTheGraphToggle)
{
    ToolbarFixture t;
    PanelFixture& fixture = t.fixture;
    t.seek(seconds(2.5));
    t.click("timelineMarkerButton");
    ASSERT_EQ(fixture.shown().markers.size(), 1u);
    EXPECT_EQ(fixture.shown().markers[0].time, seconds(2.5));
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Add Marker"));

    const TimelineViewState& view = fixture.editor().timelineView();
    ASSERT_TRUE(view.isSnappingEnabled());
    t.click("timelineSnapButton");
    EXPECT_FALSE(view.isSnappingEnabled());
    EXPECT_FALSE(t.button<IconToggleButton>("timelineSnapButton").isOn());
    EXPECT_FALSE(t.button<IconToggleButton>("timelineHeaderSnapButton").isOn()) << "one switch for the window";

    auto& graph = t.button<IconToggleButton>("timelineGraphEditorToggle");
    auto& easing = *namedChild<KeyframeEasingBar>(*fixture.panel, "timelineEasingBar");
    auto& separator = *namedChild<QWidget>(*fixture.panel, "timelineEasingSeparator");
    // The tip names what the next click brings: the graphs while the clip bars show, the clip bars
    // while the graphs do.
    EXPECT_EQ(graph.toolTip(), QStringLiteral("Show value graphs, to shape easing by hand"));
    EXPECT_FALSE(easing.isVisible());
    EXPECT_FALSE(separator.isVisible());
    t.click("timelineGraphEditorToggle");
    EXPECT_TRUE(view.isGraphEditorVisible());
    EXPECT_EQ(graph.toolTip(), QStringLiteral("Show clip bars"));
    EXPECT_TRUE(easing.isVisible());
    EXPECT_TRUE(separator.isVisible());
}

TEST(TimelineToolbar, RowHeightMenuMarksOnlyTheCurrentPreset)
{
    ToolbarFixture t;
    PanelFixture& fixture = t.fixture;
    // Joins each item's text with its data, which names its mark. The menu is filled anew for each
    // call, so the marks belong to the row height of that moment.
    const auto marks = [&] {
        QMenu menu;
        t.toolbar().fillRowHeightMenu(menu);
        std::vector<QString> shown;
        for (QAction* item : menu.actions())
            shown.push_back(item->text() + QLatin1Char(' ') + item->data().toString());
        return shown;
    };
    EXPECT_EQ(marks(), (std::vector<QString>{QStringLiteral("Compact circle"), QStringLiteral("Normal checkmark"),
                                             QStringLiteral("Tall circle")}));

    QMenu menu;
    t.toolbar().fillRowHeightMenu(menu);
    namedChild<QAction>(menu, "tall")->trigger();
    EXPECT_EQ(fixture.editor().timelineView().timelineRowHeight(), 52);
    EXPECT_EQ(marks(), (std::vector<QString>{QStringLiteral("Compact circle"), QStringLiteral("Normal circle"),
                                             QStringLiteral("Tall checkmark")}));

    // 40 is the height of no preset, so no item carries the checkmark.
    fixture.editor().timelineView().setTimelineRowHeight(40);
    EXPECT_EQ(marks(), (std::vector<QString>{QStringLiteral("Compact circle"), QStringLiteral("Normal circle"),
                                             QStringLiteral("Tall circle")}));
}

TEST(TimelineToolbar, ZoomStaysWithinItsLimitsAndFitFillsTheTrackArea)
{
    ToolbarFixture t;
    PanelFixture& fixture = t.fixture;
    TimelineViewState& view = fixture.editor().timelineView();
    t.click("timelineZoomIn");
    // Zooming starts from 90 points a second; a step in multiplies by 1.4 to 126, and a step out
    // multiplies by 1/1.4, back to about 90.
    EXPECT_DOUBLE_EQ(view.pixelsPerSecond(), 90 * 1.4);
    t.click("timelineZoomOut");
    EXPECT_DOUBLE_EQ(view.pixelsPerSecond(), 90 * 1.4 * (1 / 1.4));
    // 2900 times 1.4 would be 4060, so the step stops at the upper limit of 3000; below, 2.5
    // divided by 1.4 would be about 1.79 and stops at 2.
    view.setPixelsPerSecond(2900);
    t.click("timelineZoomIn");
    EXPECT_EQ(view.pixelsPerSecond(), 3000);
    view.setPixelsPerSecond(2.5);
    t.click("timelineZoomOut");
    EXPECT_EQ(view.pixelsPerSecond(), 2);

    t.click("timelineZoomFit");
    const double width = fixture.state().viewportSize().width();
    ASSERT_GT(width, 240);
    // The fit covers the composition's ten seconds, not just the clips, which end at 3 s, and uses
    // the track area's width rather than the panel's.
    EXPECT_DOUBLE_EQ(view.pixelsPerSecond(), TimelineMetrics::zoomToFit(seconds(10), width));
}

TEST(TimelineToolbarEasing, KeyframeRefsFollowTheSelectionsAndThePlayhead)
{
    // Layer A: position keyed at 1 s and 2 s (two curves, shared
    // keyframes) and opacity at 1 s; layer B: opacity at 1 s.
    Composition shown = composition(2);
    Layer& a = shown.layers.mutableAt(0);
    Layer& b = shown.layers.mutableAt(1);
    a.transform.position = keyedAt({1, 2}, true);
    a.transform.opacity = keyedAt({1});
    b.transform.opacity = keyedAt({1});
    // Position drives two curves but has one list of keyframes, so its key at 1 s must turn up
    // once in the results, not once per curve.
    const QUuid aPosition1 = a.transform.position.keyframes[0].id;
    const QUuid aPosition2 = a.transform.position.keyframes[1].id;
    const QUuid aOpacity = a.transform.opacity.keyframes[0].id;
    const QUuid bOpacity = b.transform.opacity.keyframes[0].id;

    // An empty layer set stands for every layer. An empty keyframe set means the keyframes at the
    // playhead; a filled one makes the playhead irrelevant, as in the row at 7 s, but the layer
    // set still narrows it: with layer A selected, B's selected keyframe is left out.
    struct Case {
        const char* name;
        QSet<QUuid> layers;
        QSet<QUuid> keyframes;
        double playhead;
        std::vector<QUuid> expected;
    };
    const std::vector<Case> cases{
        {"all layers at 1 s", {}, {}, 1, {aPosition1, aOpacity, bOpacity}},
        {"the selected layer only", {b.id}, {}, 1, {bOpacity}},
        {"nothing at the playhead", {}, {}, 1.5, {}},
        {"selected keyframes wherever the playhead is", {}, {aPosition2, bOpacity}, 7, {aPosition2, bOpacity}},
        {"selected keyframes of the selected layers only", {a.id}, {aPosition2, bOpacity}, 1, {aPosition2}},
    };
    for (const Case& c : cases) {
        std::vector<QUuid> ids;
        for (const KeyframeRef& ref :
             TimelineToolbar::selectedKeyframeRefs(shown, c.layers, c.keyframes, seconds(c.playhead)))
            ids.push_back(ref.id);
        // The lists are compared whole, so the order counts too: layer A before layer B, and
        // position before opacity.
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST(TimelineToolbar, TheEasingBarActsOnTheKeyframesAtTheSnappedPlayhead)
{
    Composition shown = composition(1);
    shown.layers.mutableAt(0).transform.opacity = keyedAt({1});
    ToolbarFixture t(shown);
    PanelFixture& fixture = t.fixture;
    fixture.editor().timelineView().setGraphEditorVisible(true);
    auto& easing = *namedChild<KeyframeEasingBar>(*fixture.panel, "timelineEasingBar");
    // At 30 frames a second this is about 1.032 s, a millisecond short of the next frame. The
    // keyframe at 1 s is found all the same, because the playhead is taken back to the start of
    // its frame for the lookup.
    t.seek(seconds(1) + frame(1) - QMTime::fromSeconds(0.001)); // within the frame at 1 s
    ASSERT_EQ(easing.refs().size(), 1u);
    EXPECT_EQ(easing.refs()[0].id, fixture.shown().layers[0].transform.opacity.keyframes[0].id);
    t.seek(seconds(2));
    EXPECT_TRUE(easing.refs().empty());
}

TEST(TimelineToolbar, HeaderRowToolbarAndMenusForAPersonToLookAt)
{
    Composition shown = composition(3);
    shown.layers.mutableAt(0).transform.opacity = keyedAt({1, 2.5});
    shown.workArea = QMTimeRange::fromStartEnd(seconds(1.5), seconds(6));
    shown.markers = {Marker(seconds(2)), Marker(seconds(4.5), QString(), QMColor(0.3, 0.7, 1, 1))};
    ToolbarFixture t(shown);
    t.fixture.panel->resize(1200, 300);
    t.fixture.editor().selection().selectLayer(t.fixture.shown().layers[0].id);
    t.seek(seconds(2));
    t.fixture.settle();
    saveSnapshot(*t.fixture.panel, QStringLiteral("timeline-header-row"));

    auto* add = namedChild<QToolButton>(*t.fixture.panel, "timelineAddLayerButton");
    QMenu* menu = add->menu();
    // A menu emits this as it opens. Emitting it by hand lets whatever fills the menu on opening
    // run without a popup, and adjustSize() then fits the menu to its items for the snapshot.
    Q_EMIT menu->aboutToShow();
    menu->adjustSize();
    saveSnapshot(*menu, QStringLiteral("timeline-add-layer-menu"));
    auto* heights = namedChild<QToolButton>(*t.fixture.panel, "timelineRowHeightButton")->menu();
    Q_EMIT heights->aboutToShow();
    heights->adjustSize();
    saveSnapshot(*heights, QStringLiteral("timeline-row-height-menu"));
    EXPECT_EQ(heights->actions().size(), 3);
}

TEST(TimelineToolbar, TheEasingBarIsHandedItsKeyframesOnlyWhenTheyChange)
{
    // Three keyed layers; the first and last are selected.
    Composition shown = composition(3);
    shown.layers.mutableAt(0).transform.opacity = keyedAt({1, 2});
    shown.layers.mutableAt(1).transform.opacity = keyedAt({1});
    shown.layers.mutableAt(2).transform.rotation = keyedAt({1, 3});
    ToolbarFixture t(shown);
    PanelFixture& fixture = t.fixture;
    ProjectDocument& document = fixture.workspace.document;
    fixture.editor().timelineView().setGraphEditorVisible(true);
    const std::vector<QUuid> ids = t.layerIDs();
    // Selected in the other order: the keyframes still come top layer first.
    fixture.editor().selection().selectLayers({ids[2], ids[0]});
    t.seek(seconds(1));
    auto& easing = *namedChild<KeyframeEasingBar>(*fixture.panel, "timelineEasingBar");
    const auto expected = [&] {
        return TimelineToolbar::selectedKeyframeRefs(fixture.shown(), fixture.editor().selection().selectedLayerIDs(),
                                                     fixture.editor().selection().selectedKeyframes(), seconds(1));
    };
    // These are the first layer's opacity key and the last layer's rotation key at 1 s; the middle
    // layer has a key there too but is not selected.
    ASSERT_EQ(easing.refs().size(), 2u);
    EXPECT_EQ(easing.refs(), expected());

    // Edits that leave the keyframes in question as they were, among them a
    // live one of a selected layer's other keyframe, hand the bar nothing.
    const KeyframeRef* handed = easing.refs().data();
    document.renameLayer(ids[1], QStringLiteral("Other"), fixture.workspace.undo);
    document.beginInteraction();
    // This key of the first layer lies at 2 s, away from the playhead, so neither the live change
    // nor the step recorded at its end touches the list.
    document.setPropertyValueInteractively(PropertyValue::fromDouble(0.5),
                                           PropertyAddress::transform(ids[0], LayerTransform::Channel::opacity),
                                           seconds(2), true);
    document.endInteraction(QStringLiteral("Set Opacity"), fixture.workspace.undo);
    EXPECT_EQ(easing.refs().data(), handed);

    // A new easing shows at once; a new keyframe in question is handed over.
    document.applyEasing(EasingPreset::hold, easing.refs(), fixture.workspace.undo);
    EXPECT_TRUE(t.button<IconToggleButton>("easing.hold").isOn());
    EXPECT_FALSE(t.button<IconToggleButton>("easing.linear").isOn());
    // The last layer had keys on its rotation alone; a value for its opacity at 1 s adds a key
    // there, and two keyframes become three. With one of them not on hold, the hold button no
    // longer shows as on.
    document.setPropertyValue(PropertyValue::fromDouble(0.25),
                              PropertyAddress::transform(ids[2], LayerTransform::Channel::opacity), seconds(1), true,
                              fixture.workspace.undo);
    ASSERT_EQ(easing.refs().size(), 3u);
    EXPECT_EQ(easing.refs(), expected());
    EXPECT_FALSE(t.button<IconToggleButton>("easing.hold").isOn()) << "the new keyframe eases otherwise";
    fixture.editor().selection().selectLayers({ids[1]});
    EXPECT_EQ(easing.refs(), expected());
    EXPECT_EQ(easing.refs().size(), 1u);
}
