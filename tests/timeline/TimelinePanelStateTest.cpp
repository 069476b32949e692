/*
 * Checks the values TimelinePanelState derives for the timeline panel: metrics, content height,
 * the fitting zoom and the lists of graph curves. Each test builds a composition, wraps it in a
 * workspace that holds document, undo and editor state, and reads the panel state again after
 * changing one of them. The tests hand in the viewport size and offsets themselves, in place of
 * the track area. The later ones repeat their queries after edits, selection changes and undo,
 * because the answers must match a fresh computation and yet keep what an edit left alone.
 */
#include "TimelineFixtures.h"

#include "ui/state/EditorState.h"

#include <gtest/gtest.h>

namespace {

// The state of a panel never shown: the track area has reported nothing.
struct Unshown {
    // `state` is built from `workspace.context`, so `workspace` has to stay declared first:
    // members are constructed in declaration order and destroyed in reverse.
    explicit Unshown(const Composition& shown) : workspace(projectWith(shown)), state(workspace.context) {}
    TestWorkspace workspace;
    TimelinePanelState state;
};

} // namespace

TEST(TimelinePanelStateTest, DerivedValuesFollowTheReportedViewport)
{
    Composition shown = composition(3);
    shown.layers.mutableAt(2).timeRange = QMTimeRange::fromStartEnd(seconds(2), seconds(12)); // past the end
    animate(shown.layers.mutableAt(0));
    Unshown panel(shown);
    TimelinePanelState& state = panel.state;
    panel.workspace.editor().timelineView().expandPropertyRows(shown.layers[0].id);

    // Before the track area reports its size.
    TimelineMetrics metrics = state.metrics();
    EXPECT_EQ(metrics.minimumWidth, 320);
    EXPECT_EQ(metrics.duration, seconds(12)); // the last layer's end
    EXPECT_EQ(metrics.pixelsPerSecond, 90);
    // The expanded layer takes 34 + 18 + 22 × 3 = 118, the two plain layers 34 each, and a further
    // 34 brings the sum to 220.
    EXPECT_EQ(state.contentHeight(), (34 + 18 + 22 * 3) + 34 * 2 + 34);
    // Without a reported width there is nothing to fit to, so the zoom keeps its value.
    state.fitToWindow();
    EXPECT_EQ(panel.workspace.editor().timelineView().pixelsPerSecond(), 90);

    // From here the viewport exceeds the content both ways: 12 s × 90 + 240 = 1320 is below 1440,
    // and 220 is below 400, so both sizes come from the viewport.
    state.setViewportSize(QSizeF(1440, 400));
    metrics = state.metrics();
    EXPECT_EQ(metrics.minimumWidth, 1440);
    EXPECT_EQ(metrics.contentWidth(), 1440);
    EXPECT_EQ(state.contentHeight(), 400);
    state.fitToWindow();
    EXPECT_EQ(panel.workspace.editor().timelineView().pixelsPerSecond(), 100); // 12 s in 1440 − 240

    // Offsets never go below zero.
    state.setOffsets(-20, -5);
    EXPECT_EQ(state.horizontalOffset(), 0);
    EXPECT_EQ(state.verticalOffset(), 0);
}

TEST(TimelinePanelStateTest, ContentHeightOfTheGraphEditorAndOfSequences)
{
    struct Case {
        const char* name;
        EditingMode mode;
        bool graph;
        bool tracksRemoved;
        QSizeF viewport;
        // Zero asks for the height worked out from the track count further down, (tracks + 1) ×
        // 34.
        double expected;
    };
    // The graph editor's height does not depend on the mode: its second case runs in sequence mode
    // and still fills the viewport.
    const Case cases[] = {
        {"graph, unreported", EditingMode::layers, true, false, {0, 0}, 120},
        {"graph", EditingMode::sequence, true, false, {500, 300}, 300},
        {"sequence, unreported", EditingMode::sequence, false, false, {0, 0}, 0},
        {"sequence without tracks", EditingMode::sequence, false, true, {0, 0}, 34},
        {"sequence in a tall view", EditingMode::sequence, false, false, {500, 900}, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composition shown = composition(0, c.mode);
        if (c.tracksRemoved)
            shown.tracks.clear();
        Unshown panel(shown);
        panel.workspace.editor().timelineView().setGraphEditorVisible(c.graph);
        panel.state.setViewportSize(c.viewport);
        const double expected = c.expected > 0 ? c.expected : double(shown.tracks.size() + 1) * 34;
        EXPECT_EQ(panel.state.contentHeight(), expected);
    }
}

TEST(TimelinePanelStateTest, GraphCurvesComeFromTheSelectionElseEveryLayer)
{
    Composition shown = composition(3);
    animate(shown.layers.mutableAt(0));
    animate(shown.layers.mutableAt(2));
    Unshown panel(shown);
    EditorState& editor = panel.workspace.editor();

    std::vector<GraphCurve> curves = panel.state.availableGraphCurves();
    // Three curves from each of the two animated layers; the middle one has no animation and adds
    // none.
    ASSERT_EQ(curves.size(), 6u);
    EXPECT_EQ(curves.front().address.layerID(), shown.layers[0].id); // top layer first
    EXPECT_EQ(curves.back().address.layerID(), shown.layers[2].id);

    // A selection narrows the list to its own layers, so 6 curves become 3.
    editor.selection().selectLayer(shown.layers[2].id);
    curves = panel.state.availableGraphCurves();
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves.front().address.layerID(), shown.layers[2].id);

    // A hidden curve stays in the list and leaves the canvas.
    editor.timelineView().setGraphCurve(curves[1].id(), false);
    EXPECT_EQ(panel.state.availableGraphCurves().size(), 3u);
    const std::vector<GraphCurve> visible = panel.state.visibleGraphCurves();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].id(), curves[0].id());
    EXPECT_EQ(visible[1].id(), curves[2].id());
}

// The curves asked for again after a change are those of the change, not
// those worked out before it.
TEST(TimelinePanelStateTest, GraphCurvesAskedAgainFollowEditsAndTheSelection)
{
    Composition shown = composition(3);
    animate(shown.layers.mutableAt(0));
    animate(shown.layers.mutableAt(2));
    Unshown panel(shown);
    ProjectDocument& document = panel.workspace.document;
    SelectionState& selection = panel.workspace.editor().selection();
    // Works the expected list out anew from the document on each call: the selected layers, or
    // every layer when nothing is selected, in stack order. No curve is hidden in this test, so
    // the visible curves must equal the available ones.
    const auto expectFresh = [&](const char* name) {
        std::vector<GraphCurve> fresh;
        for (const Layer& layer : document.activeComposition()->layers) {
            if (!selection.hasSelection() || selection.selectedLayerIDs().contains(layer.id)) {
                // The returned vector lives until the loop ends, so its curves can be moved out of
                // it.
                for (GraphCurve& curve : GraphCurve::curves(layer))
                    fresh.push_back(std::move(curve));
            }
        }
        // Asking twice in a row covers the first answer after a change and a repeated one with
        // nothing changed in between.
        for (const std::vector<GraphCurve>& curves :
             {panel.state.availableGraphCurves(), panel.state.availableGraphCurves(),
              panel.state.visibleGraphCurves()}) {
            // A failed ASSERT leaves the lambda, not the test; it keeps the indexing below within
            // bounds.
            ASSERT_EQ(curves.size(), fresh.size()) << name;
            for (size_t c = 0; c < fresh.size(); ++c) {
                EXPECT_EQ(curves[c].id(), fresh[c].id()) << name;
                EXPECT_EQ(curves[c].property, fresh[c].property) << name;
            }
        }
    };
    expectFresh("at first");
    document.setPropertyValue(PropertyValue::fromDouble(30),
                              PropertyAddress::transform(shown.layers[0].id, LayerTransform::Channel::opacity),
                              seconds(1), true, panel.workspace.undo);
    expectFresh("an edited keyframe");
    selection.selectLayer(shown.layers[2].id);
    expectFresh("a selection");
    document.setPropertyValue(PropertyValue::fromDouble(40),
                              PropertyAddress::transform(shown.layers[2].id, LayerTransform::Channel::opacity),
                              seconds(2), true, panel.workspace.undo);
    expectFresh("a keyframe added to the selected layer");
    selection.selectLayers({});
    expectFresh("no selection");
    // Layer 1 had no curves until now, so its new ones must land between those of layers 0 and 2,
    // not at the end of the list.
    document.setPropertyValue(PropertyValue::fromDouble(50),
                              PropertyAddress::transform(shown.layers[1].id, LayerTransform::Channel::opacity),
                              seconds(1), true, panel.workspace.undo);
    expectFresh("a layer between the others that gains curves");
    panel.workspace.undo.undo();
    expectFresh("and loses them");
}

// The curves follow each edit: an edit that keeps the stack replaces only
// the edited layer's entry and leaves the others where they were; a restack
// or a removal finds the rest by value.
TEST(TimelinePanelStateTest, CurvesByLayerFollowOnlyTheEditedLayers)
{
    Composition shown = composition(3);
    animate(shown.layers.mutableAt(0));
    animate(shown.layers.mutableAt(2));
    Unshown panel(shown);
    ProjectDocument& document = panel.workspace.document;
    const auto expectFresh = [&] {
        const CowVector<Layer>& layers = document.activeComposition()->layers;
        const auto& found = panel.state.curvesByLayer();
        ASSERT_EQ(found.size(), layers.size());
        for (size_t i = 0; i < layers.size(); ++i) {
            // Compared by address: an equal copy does not pass, the entry must refer to the very
            // layer the document now holds.
            EXPECT_EQ(found[i].layer.get(), &layers[i]) << i;
            const std::vector<GraphCurve> fresh = GraphCurve::curves(layers[i]);
            ASSERT_EQ(found[i].curves.size(), fresh.size()) << i;
            for (size_t c = 0; c < fresh.size(); ++c) {
                EXPECT_EQ(found[i].curves[c].id(), fresh[c].id()) << i;
                EXPECT_EQ(found[i].curves[c].property, fresh[c].property) << i;
            }
        }
    };
    expectFresh();
    // Three addresses are kept: the entry, its vector and the vector's buffer. Assigning new
    // curves to the same entry would leave the first two equal, so the buffer is the telling one.
    // Layer 0 is animated, which makes that buffer non-empty.
    const TimelinePanelState::LayerCurves* kept = &panel.state.curvesByLayer()[0];
    const std::vector<GraphCurve>* keptCurves = &kept->curves;
    const GraphCurve* keptFirst = kept->curves.data();

    const QUuid middle = shown.layers[1].id;
    document.setPropertyValue(PropertyValue::fromDouble(30),
                              PropertyAddress::transform(middle, LayerTransform::Channel::opacity), seconds(1), true,
                              panel.workspace.undo);
    expectFresh();
    EXPECT_EQ(&panel.state.curvesByLayer()[0], kept);
    EXPECT_EQ(&panel.state.curvesByLayer()[0].curves, keptCurves);
    EXPECT_EQ(panel.state.curvesByLayer()[0].curves.data(), keptFirst);

    // The order becomes 2, 0, 1, and the deletion then leaves 2, 0. Entries may change place here,
    // so the kept addresses are not compared again.
    document.moveLayer(shown.layers[2].id, 0, panel.workspace.undo);
    expectFresh();
    document.deleteLayers({middle}, panel.workspace.undo);
    expectFresh();
}
