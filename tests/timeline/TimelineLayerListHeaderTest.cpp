/*
 * Tests the header above the timeline's layer list: its count text, its keyframe arrows, its snap
 * button and how seldom it repaints. The first two tests call the header's static functions on
 * compositions built in code. The later ones show a live header over a workspace and click its
 * buttons. A click there only records the time the header asks for, so a test has to move the
 * playhead itself before the arrows can offer the next stop. The long edit test relies on this
 * loop of click, record and seek to compare the arrows with a fresh calculation.
 */
#include "TimelineFixtures.h"

#include "support/NamedChild.h"
#include "timeline/header/TimelineLayerListHeader.h"
#include "ui/controls/SharedControls.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each keyframe its own time in seconds as its value, so {1, 3} holds 1 at 1 s and 3 at 3 s
// and neighbouring keyframes differ.
AnimatedProperty keyedOpacity(std::vector<double> times)
{
    AnimatedProperty property = AnimatedProperty::fromDouble(1);
    std::vector<Keyframe> keys;
    for (double t : times)
        keys.emplace_back(seconds(t), PropertyValue::fromDouble(t));
    property.setKeyframes(keys);
    return property;
}

// A header of its own over `shown`, its seeks recorded.
class HeaderFixture {
public:
    // The header has to be shown, because Qt reports the children of a hidden widget as not
    // visible and the tests read isVisible() on the arrows.
    explicit HeaderFixture(const Composition& shown) : workspace(projectWith(shown))
    {
        header.resize(260, 32);
        header.show();
    }

    // Looks the button up by object name on each call: true gives the arrow to the next keyframe,
    // false the one to the previous.
    QAbstractButton& arrow(bool next)
    {
        return *namedChild<QAbstractButton>(header, next ? "timelineNextKeyframe" : "timelinePreviousKeyframe");
    }
    // The cast holds only while both arrows are QMPlainButton objects, the type that carries the
    // opacity read here.
    double opacity(bool next) { return static_cast<QMPlainButton&>(arrow(next)).opacity(); }
    // Moves the workspace's playhead and runs the event loop until playback reports that time, so
    // that what follows sees the new position. It adds nothing to `seeks`, which holds only what
    // the header asked for.
    void seek(const QMTime& time)
    {
        workspace.playback().seek(time);
        EXPECT_TRUE(runEventLoopUntil([&] { return workspace.playback().currentTime() == time; }));
    }

    // Declared first because the state and the header are built from its context. Members are
    // destroyed in reverse order, so the header goes before what it refers to.
    TestWorkspace workspace;
    TimelinePanelState state{workspace.context};
    std::vector<QMTime> seeks;
    // The callback only stores the time. The playhead stays where it is until the test calls
    // seek(), so two clicks in a row start from the same position.
    TimelineLayerListHeader header{workspace.context, state, [this](const QMTime& time) { seeks.push_back(time); }};
};

} // namespace

TEST(TimelineLayerListHeader, CountsLayersOrTracks)
{
    // Gives a two-layer sequence exactly `tracks` tracks: copies of the first track fill a
    // shortage, then the surplus is erased. The copying needs the composition to start with at
    // least one track.
    const auto sequence = [](size_t tracks) {
        Composition shown = composition(2, EditingMode::sequence);
        while (shown.tracks.size() < tracks)
            shown.tracks.push_back(shown.tracks.front());
        shown.tracks.erase(shown.tracks.begin() + qsizetype(tracks), shown.tracks.end());
        return shown;
    };
    // Zero takes the plural and one the singular. In sequence mode the tracks are counted, so two
    // layers on a single track read "1 TRACK".
    const std::vector<std::pair<Composition, QString>> cases{
        {composition(0), QStringLiteral("0 LAYERS")},   {composition(1), QStringLiteral("1 LAYER")},
        {composition(12), QStringLiteral("12 LAYERS")}, {sequence(3), QStringLiteral("3 TRACKS")},
        {sequence(1), QStringLiteral("1 TRACK")}, // whatever its layers
    };
    for (const auto& [shown, text] : cases)
        EXPECT_EQ(TimelineLayerListHeader::countText(shown), text);
}

TEST(TimelineLayerListHeader, StopsComeFromTheSelectedLayersOnceEach)
{
    Composition shown = composition(3);
    // A position is keyed as a point, so its x and y share each keyframe time. With the next
    // layer's keyframe also at 1 s, that time occurs three times and must still come out once.
    shown.layers.mutableAt(0).transform.position = AnimatedProperty::fromPoint(0, 0);
    shown.layers.mutableAt(0).transform.position.setKeyframes(
        {Keyframe(seconds(1), PropertyValue::fromPoint({0, 0})),
         Keyframe(seconds(3), PropertyValue::fromPoint({1, 1}))});
    shown.layers.mutableAt(1).transform.opacity = keyedOpacity({1, 12}); // one beyond the end
    const QUuid keyed = shown.layers[0].id;
    const QUuid other = shown.layers[1].id;
    const QUuid plain = shown.layers[2].id;

    struct Case {
        const char* name;
        QSet<QUuid> selected;
        std::vector<double> stops;
    };
    // An empty selection stands for all layers, while a selection that matches no keyframed layer
    // gives no stops. The times come out in ascending order, and 12 s stays in although the
    // composition ends at 10 s.
    const std::vector<Case> cases{
        {"nothing selected: every layer", {}, {1, 3, 12}},
        {"x and y and another layer at 1 s give one stop", {keyed, other}, {1, 3, 12}},
        {"the selection restricts", {keyed}, {1, 3}},
        {"no fall-back to all layers", {plain}, {}},
        {"a selection of another composition", {QUuid::createUuid()}, {}},
    };
    for (const Case& c : cases) {
        std::vector<QMTime> expected;
        for (double t : c.stops)
            expected.push_back(seconds(t));
        EXPECT_EQ(TimelineLayerListHeader::keyframeTimes(shown, c.selected), expected) << c.name;
    }

    const std::vector<QMTime> stops{seconds(1), seconds(3), seconds(12)};
    // Both searches are strict: at 1 s the stop at 1 s is neither previous nor next, so the
    // answers are none and 3 s. An empty optional means there is no stop on that side, as at 20 s,
    // where only 12 s lies behind.
    const struct {
        double at;
        std::optional<double> previous, next;
    } steps[] = {{0, {}, 1}, {1, {}, 3}, {2, 1, 3}, {3, 1, 12}, {12, 3, {}}, {20, 12, {}}};
    for (const auto& step : steps) {
        const auto asTime = [](std::optional<double> s) { return s ? std::optional(seconds(*s)) : std::nullopt; };
        EXPECT_EQ(TimelineLayerListHeader::previousKeyframe(stops, seconds(step.at)), asTime(step.previous))
            << step.at;
        EXPECT_EQ(TimelineLayerListHeader::nextKeyframe(stops, seconds(step.at)), asTime(step.next)) << step.at;
    }
}

TEST(TimelineLayerListHeader, ArrowsAppearWithStopsFadeAtTheEndsAndSeek)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(0).transform.opacity = keyedOpacity({1, 3});
    HeaderFixture fixture(shown);
    EXPECT_EQ(namedChild<QLabel>(fixture.header, "timelineLayerCount")->text(), QStringLiteral("2 LAYERS"));
    EXPECT_TRUE(fixture.arrow(true).isVisible());

    // Before the first stop: only forward.
    EXPECT_FALSE(fixture.arrow(false).isEnabled());
    EXPECT_EQ(fixture.opacity(false), TimelineLayerListHeader::disabledOpacity);
    EXPECT_EQ(fixture.opacity(true), 1);
    // The playhead is at zero, so the next stop is 1 s. The click records that time without moving
    // there.
    QTest::mouseClick(&fixture.arrow(true), Qt::LeftButton);
    EXPECT_EQ(fixture.seeks, std::vector<QMTime>{seconds(1)});

    // On a stop: the neighbours.
    fixture.seek(seconds(1));
    QTest::mouseClick(&fixture.arrow(true), Qt::LeftButton);
    EXPECT_FALSE(fixture.arrow(false).isEnabled());
    fixture.seek(seconds(3));
    EXPECT_TRUE(fixture.arrow(false).isEnabled());
    EXPECT_FALSE(fixture.arrow(true).isEnabled());
    EXPECT_EQ(fixture.opacity(true), TimelineLayerListHeader::disabledOpacity);
    // From 3 s the previous stop is 1 s, which makes the third recorded seek.
    QTest::mouseClick(&fixture.arrow(false), Qt::LeftButton);
    EXPECT_EQ(fixture.seeks, (std::vector<QMTime>{seconds(1), seconds(3), seconds(1)}));

    // Selecting the layer without keyframes takes the arrows away at once.
    fixture.workspace.editor().selection().selectLayer(shown.layers[1].id);
    // No event loop runs between the selection and this check, so the header has to react within
    // the selection call itself.
    EXPECT_FALSE(fixture.arrow(true).isVisible());
    EXPECT_FALSE(namedChild<QWidget>(fixture.header, "timelineKeyframeGlyph")->isVisible());

    auto* snap = namedChild<IconToggleButton>(fixture.header, "timelineHeaderSnapButton");
    EXPECT_TRUE(snap->isOn());
    QTest::mouseClick(snap, Qt::LeftButton);
    // The click has to reach the editor's shared view state as well as the button's own look.
    EXPECT_FALSE(fixture.workspace.editor().timelineView().isSnappingEnabled());
    EXPECT_FALSE(snap->isOn());
}

// The stops are kept up to date one layer at a time: after every kind of
// edit they are those worked out afresh from the whole composition.
TEST(TimelineLayerListHeader, StopsFollowEachEditAsIfFoundAfresh)
{
    // The layers start with stops {1, 3}, none, {3, 5} and none, so the arrows first reach 1, 3
    // and 5 s, with 3 s shared by two layers.
    Composition shown = composition(4);
    shown.layers.mutableAt(0).transform.opacity = keyedOpacity({1, 3});
    shown.layers.mutableAt(2).transform.opacity = keyedOpacity({3, 5});
    HeaderFixture fixture(shown);
    ProjectDocument& document = fixture.workspace.document;
    UndoManager& undo = fixture.workspace.undo;
    // Resolves the index at the time of the call. Edits reorder, add and remove layers, so the
    // same index can mean another layer later in the list.
    const auto layerID = [&](size_t i) { return document.activeComposition()->layers[i].id; };
    const auto opacity = [&](size_t i) {
        return PropertyAddress::transform(layerID(i), LayerTransform::Channel::opacity);
    };
    // Every stop the arrows reach, walking forward from zero.
    const auto walked = [&] {
        // Each click records the next stop, and seeking there lets the following click go further.
        // The walk ends when the arrow is disabled or hidden. A keyframe at zero would not be
        // reached, as the search is strict; no edit below puts one there.
        std::vector<QMTime> stops;
        fixture.seek(QMTime::zero);
        while (fixture.arrow(true).isVisible() && fixture.arrow(true).isEnabled()) {
            QTest::mouseClick(&fixture.arrow(true), Qt::LeftButton);
            stops.push_back(fixture.seeks.back());
            fixture.seek(stops.back());
        }
        return stops;
    };
    const auto afresh = [&] {
        return TimelineLayerListHeader::keyframeTimes(*document.activeComposition(),
                                                      fixture.workspace.editor().selection().selectedLayerIDs());
    };

    // The edits run in order on one document, each starting from what the last one left.
    // Inserting, removing or reordering an entry changes what the later indices and undo calls act
    // on.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a keyframe moved where another layer has one",
         [&] {
             // The first layer goes from {1, 3} to {3, 5}. The time 1 s has to vanish, and 5 s,
             // already held by the third layer, must not appear twice.
             document.moveKeyframe(opacity(0),
                                   document.activeComposition()->layers[0].transform.opacity.keyframes[0].id,
                                   seconds(5), undo);
         }},
        {"a keyframe added to a layer without any", [&] { document.addKeyframe(opacity(1), seconds(2), undo); }},
        {"the only keyframe at a time removed", [&] { document.removeKeyframe(opacity(1), seconds(2), undo); }},
        {"two layers selected",
         [&] {
             fixture.workspace.editor().selection().selectLayers({layerID(0), layerID(1)});
         }},
        {"a keyframe added to a layer outside the selection",
         [&] { document.addKeyframe(opacity(3), seconds(4), undo); }},
        {"a keyframe added to a selected layer", [&] { document.addKeyframe(opacity(1), seconds(4), undo); }},
        {"the selection cleared", [&] { fixture.workspace.editor().selection().selectLayers({}); }},
        {"a layer with keyframes removed", [&] { document.deleteLayers({layerID(2)}, undo); }},
        {"undone", [&] { undo.undo(); }},
        {"a layer with keyframes moved down the stack", [&] { document.moveLayer(layerID(0), 3, undo); }},
        {"layers with and without keyframes duplicated",
         [&] {
             document.duplicateLayers({layerID(1), layerID(2)}, undo);
         }},
        {"a duplicate's keyframe moved",
         [&] {
             document.moveKeyframe(opacity(0),
                                   document.activeComposition()->layers[0].transform.opacity.keyframes[0].id,
                                   seconds(6), undo);
         }},
        {"the duplicates undone",
         [&] {
             // Two steps are taken back, latest first: the keyframe move, then the duplication.
             undo.undo();
             undo.undo();
         }},
        // Copies beside selected layers are not selected: their times are
        // found once they are.
        {"selected layers with keyframes duplicated",
         [&] {
             fixture.workspace.editor().selection().selectLayers({layerID(0), layerID(2)});
             document.duplicateLayers({layerID(0), layerID(2)}, undo);
         }},
        {"a keyframe added to a copy outside the selection",
         [&] {
             const QSet<QUuid>& selected = fixture.workspace.editor().selection().selectedLayerIDs();
             for (size_t i = 0; i < document.activeComposition()->layers.size(); ++i) {
                 // Picks the first animated layer outside the selection and returns at once, so
                 // only one keyframe is added at 7 s. The arrows must not reach it until every
                 // layer is selected.
                 if (!selected.contains(layerID(i)) && document.activeComposition()->layers[i].isAnimated()) {
                     document.addKeyframe(opacity(i), seconds(7), undo);
                     return;
                 }
             }
         }},
        {"every layer selected",
         [&] {
             std::vector<QUuid> every;
             for (const Layer& layer : document.activeComposition()->layers)
                 every.push_back(layer.id);
             fixture.workspace.editor().selection().selectLayers(every);
         }},
        {"the copies undone",
         [&] {
             // Takes back the keyframe at 7 s and then the duplication. The selection made in
             // between was given no undo manager and needs no step of its own.
             undo.undo();
             undo.undo();
         }},
        {"the selection cleared again", [&] { fixture.workspace.editor().selection().selectLayers({}); }},
    };
    EXPECT_EQ(walked(), afresh());
    for (const auto& edit : edits) {
        edit.edit();
        // The expected stops are worked out after the edit and before the walk, which itself only
        // moves the playhead.
        const std::vector<QMTime> expected = afresh();
        EXPECT_EQ(walked(), expected) << edit.name;
    }
    // Fixed times guard against the arrows and the fresh calculation going wrong in the same way.
    // The layers end with {3, 5}, {4}, {3, 5} and {4}, which merge to 3, 4 and 5 s.
    EXPECT_EQ(walked(), (std::vector<QMTime>{seconds(3), seconds(4), seconds(5)})) << "the end as expected";
}

// An edit of the project that changes nothing the header shows paints none
// of it again.
TEST(TimelineLayerListHeader, AnEditThatChangesNothingShownPaintsNothing)
{
    Composition shown = composition(2);
    shown.layers.mutableAt(0).transform.opacity = keyedOpacity({1, 3});
    HeaderFixture fixture(shown);
    // Lets the paints caused by showing the header happen before counting begins.
    QApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // The base class lets the event through, so the widgets still paint normally while
            // they are counted.
            return QObject::eventFilter(watched, event);
        }
    } counter;
    fixture.header.installEventFilter(&counter);
    // Each child widget receives paint events of its own, which a filter on the header alone would
    // not see.
    for (QWidget* child : fixture.header.findChildren<QWidget*>())
        child->installEventFilter(&counter);
    const QUuid plain = fixture.workspace.document.activeComposition()->layers[1].id;
    fixture.workspace.document.setPropertyValue(PropertyValue::fromDouble(0.5),
                                                PropertyAddress::transform(plain, LayerTransform::Channel::opacity),
                                                QMTime::zero, false, fixture.workspace.undo);
    // Qt delivers requested repaints through the event loop, so a zero count means something only
    // after the pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}
