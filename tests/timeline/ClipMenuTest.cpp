/*
 * Opens a clip's context menu on small compositions, triggers its actions directly without showing
 * it, and checks the document, selection, graph view and undo action name that result. A fixture
 * supplies the workspace, and its shown composition is read again after an edit to see the
 * outcome. The cases cover how the menu differs by editing mode, which commands spread to the
 * whole selection, and how keyframes feed both the strip markers and the easing submenu. Within a
 * case the steps build on one another, with undo restoring the layers before the next command
 * where its expectations need it.
 */
#include "TimelineFixtures.h"

#include "timeline/track/ClipKeyframes.h"
#include "timeline/track/ClipMenu.h"
#include "ui/state/EditorState.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Gives the menu's top level in display order, with a dash for a separator. An action without an
// object name, such as the one that opens a submenu, comes out as an empty string.
QStringList itemNames(const QMenu& menu)
{
    QStringList names;
    for (const QAction* action : menu.actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// The search is recursive, so it also reaches actions owned by nested menus; it returns null when
// no action has that name.
QAction* item(QMenu& menu, const char* name)
{
    return menu.findChild<QAction*>(QLatin1String(name));
}

// An opacity keyed at 0 s, 1 s and 3 s, and a position keyed at 1 s.
Layer animatedClip(const Composition& shown)
{
    // The clip covers 0 s to 2 s, so the opacity key at 3 s lies past its end. That tells code
    // that clips to the visible range from code that takes every keyframe.
    Layer layer = solid(shown, 0, 2);
    AnimatedProperty opacity = AnimatedProperty::fromDouble(1);
    opacity.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                          Keyframe(seconds(1), PropertyValue::fromDouble(1), InterpolationMode::hold),
                          Keyframe(seconds(3), PropertyValue::fromDouble(0))});
    layer.transform.opacity = opacity;
    // Starting from the layer's own property lets the key reuse its base value, so the value has
    // the kind a position needs.
    AnimatedProperty position = layer.transform.position;
    position.setKeyframes({Keyframe(seconds(1), position.baseValue)});
    layer.transform.position = position;
    return layer;
}

} // namespace

TEST(ClipMenuTest, ItemsByModeAndTheirEnabledStates)
{
    PanelFixture layersFixture(composition(2));
    const Layer& layer = layersFixture.shown().layers[0];
    std::unique_ptr<QMenu> menu(ClipMenu::make(layersFixture.workspace.context, layer, layersFixture.shown()));
    EXPECT_EQ(itemNames(*menu),
              (QStringList{QStringLiteral("clip.split"), QStringLiteral("clip.trimStart"),
                           QStringLiteral("clip.trimEnd"), QStringLiteral("-"), QStringLiteral("clip.clearFades"),
                           QStringLiteral("-"), QStringLiteral("clip.moveStart"), QStringLiteral("-"),
                           QStringLiteral("clip.noKeyframes"), QStringLiteral("-"), QStringLiteral("clip.delete")}));
    // This layer has no fade, so there is nothing to clear.
    EXPECT_FALSE(item(*menu, "clip.clearFades")->isEnabled());

    Composition sequence = Composition::make({.editingMode = EditingMode::sequence});
    // The names hold characters that Qt can treat as markup: an ampersand marks a shortcut letter
    // in action text, and angle brackets look like rich text.
    sequence.tracks = {SequenceTrack(QStringLiteral("V&1")), SequenceTrack(QStringLiteral("<b>A1</b>"))};
    Layer clip = solid(sequence, 0, 2);
    // Placing the clip on the first track makes that track's entry the disabled one and leaves the
    // second as a real move.
    clip.trackID = sequence.tracks[0].id;
    // The fade enables the clear command here and gives it something to reset further down.
    clip.fadeOut = seconds(0.5);
    sequence.layers.push_back(clip);
    PanelFixture fixture(sequence);
    menu.reset(ClipMenu::make(fixture.workspace.context, fixture.shown().layers[0], fixture.shown()));
    const QStringList names = itemNames(*menu);
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 3), (QStringList{QStringLiteral("clip.split"), QStringLiteral("clip.rippleDelete"),
                                            QStringLiteral("")})); // the submenu's own action
    EXPECT_TRUE(item(*menu, "clip.clearFades")->isEnabled());
    auto* tracks = menu->findChild<QMenu*>(QStringLiteral("clip.moveToTrack"));
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->actions().size(), 2);
    // The ampersand must be doubled to appear literally, while the tags of the second name stay as
    // typed.
    EXPECT_EQ(tracks->actions()[0]->text(), QStringLiteral("V&&1"));
    EXPECT_FALSE(tracks->actions()[0]->isEnabled()) << "the clip's own track";
    EXPECT_EQ(tracks->actions()[1]->text(), QStringLiteral("<b>A1</b>"));
    EXPECT_TRUE(tracks->actions()[1]->isEnabled());

    tracks->actions()[1]->trigger();
    EXPECT_EQ(fixture.shown().layers[0].trackID, fixture.shown().tracks[1].id);
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Move to Track"));
    // The same menu is used after the move, so its action must still find the clip in the changed
    // document.
    item(*menu, "clip.clearFades")->trigger();
    EXPECT_EQ(fixture.shown().layers[0].fadeOut, QMTime::zero);
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Clear Fades"));
}

TEST(ClipMenuTest, SelectionWideCommandsAndOneClipCommands)
{
    Composition shown = composition(3);
    shown.playheadTime = seconds(1.5);
    PanelFixture fixture(shown);
    EditorState& editor = fixture.editor();
    UndoManager& undo = fixture.workspace.undo;
    // Builds a new menu per call from the current document and selection. The temporary menu lives
    // until the end of the full statement, long enough for the chained trigger to run.
    const auto menuFor = [&](size_t index) {
        return std::unique_ptr<QMenu>(
            ClipMenu::make(fixture.workspace.context, fixture.shown().layers[index], fixture.shown()));
    };
    // Not selected: this clip alone, though others are selected.
    editor.selection().selectLayers({shown.layers[0].id, shown.layers[2].id});
    menuFor(1)->findChild<QAction*>(QStringLiteral("clip.split"))->trigger();
    // Three layers plus one from the split; the singular undo name also shows that one clip was
    // meant.
    EXPECT_EQ(fixture.shown().layers.size(), 4u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Split Layer"));
    undo.undo();

    // Selected with another: "Move Start to Playhead" moves both by the same offset.
    editor.selection().selectLayers({shown.layers[1].id, shown.layers[2].id});
    menuFor(1)->findChild<QAction*>(QStringLiteral("clip.moveStart"))->trigger();
    // The two starts stay one second apart, which shows a shared offset: aligning each clip to the
    // playhead would put both at 1.5 s.
    EXPECT_EQ(fixture.shown().layer(shown.layers[1].id)->timeRange.start, seconds(1.5));
    EXPECT_EQ(fixture.shown().layer(shown.layers[2].id)->timeRange.start, seconds(2.5));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Layers"));
    undo.undo();
    // The trims act on the clip alone.
    menuFor(1)->findChild<QAction*>(QStringLiteral("clip.trimEnd"))->trigger();
    EXPECT_EQ(fixture.shown().layer(shown.layers[1].id)->timeRange.end(), seconds(1.5));
    EXPECT_EQ(fixture.shown().layer(shown.layers[2].id)->timeRange.end(), seconds(3));
    undo.undo();
    // The pair chosen for the move is still expected to be selected, so deleting through one of
    // them leaves 3 - 2 = 1 layer.
    menuFor(1)->findChild<QAction*>(QStringLiteral("clip.delete"))->trigger();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));
    EXPECT_EQ(fixture.shown().layers.size(), 1u);
    undo.undo();
    editor.selection().selectLayers({});
    menuFor(0)->findChild<QAction*>(QStringLiteral("clip.delete"))->trigger();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layer"));
}

TEST(ClipMenuTest, KeyframeMarkersReferencesAndTheMenuSection)
{
    Composition shown = composition(0);
    shown.layers.push_back(animatedClip(shown));
    shown.playheadTime = seconds(1.01); // on the frame of 1 s
    PanelFixture fixture(shown);
    const Layer& layer = fixture.shown().layers[0];
    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);

    // Inside [0, 2]: opacity at 0 and 1, the position's keyframe once (X and
    // Y), in the X curve's colour.
    const auto markers = ClipKeyframes::stripMarkers(curves, layer.timeRange);
    // Opacity gives 0 s and 1 s, position gives 1 s, and the opacity key at 3 s is dropped.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(std::count_if(markers.begin(), markers.end(),
                            [](const auto& marker) { return marker.mode == InterpolationMode::hold; }),
              1);
    // Keys of different properties at the same time keep separate markers; only the X and Y of one
    // keyframe are merged.
    EXPECT_EQ(
        std::count_if(markers.begin(), markers.end(), [](const auto& marker) { return marker.time == seconds(1); }),
        2);
    const auto position = std::find_if(curves.begin(), curves.end(),
                                       [](const GraphCurve& curve) { return curve.component == GraphComponent::x; });
    ASSERT_NE(position, curves.end());
    EXPECT_TRUE(std::any_of(markers.begin(), markers.end(),
                            [&](const auto& marker) { return marker.color == position->color; }));
    // Three opacity keys and one position key, with X and Y again counted once.
    EXPECT_EQ(ClipKeyframes::allRefs(curves).size(), 4u) << "the one after the clip's end too";
    // Snapping turns 1.01 s into the frame at 1 s, where both opacity and position have a key.
    EXPECT_EQ(ClipKeyframes::refsAt(curves, fixture.workspace.document.frameSnapped(seconds(1.01))).size(), 2u);

    std::unique_ptr<QMenu> menu(ClipMenu::make(fixture.workspace.context, layer, fixture.shown()));
    auto* atPlayhead = menu->findChild<QMenu*>(QStringLiteral("clip.easingAtPlayhead"));
    ASSERT_NE(atPlayhead, nullptr);
    EXPECT_TRUE(atPlayhead->menuAction()->isEnabled());
    atPlayhead->findChild<QAction*>(QStringLiteral("easing.easyEase"))->trigger();
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Set Easing"));

    // An empty selection and a hidden curve give the next command something to change, so the
    // checks after it can't pass on the starting state.
    fixture.editor().selection().selectLayers({});
    fixture.editor().timelineView().setHiddenGraphCurves({QStringLiteral("x")});
    menu->findChild<QAction*>(QStringLiteral("clip.showInGraphEditor"))->trigger();
    EXPECT_TRUE(fixture.editor().timelineView().isGraphEditorVisible());
    EXPECT_TRUE(fixture.editor().timelineView().hiddenGraphCurves().isEmpty());
    EXPECT_EQ(fixture.editor().selection().selectedLayerIDs(), QSet<QUuid>{layer.id});

    // No keyframe at the playhead: that submenu is disabled.
    fixture.workspace.document.setPlayhead(seconds(0.5));
    menu.reset(ClipMenu::make(fixture.workspace.context, fixture.shown().layers[0], fixture.shown()));
    EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("clip.easingAtPlayhead"))->menuAction()->isEnabled());
}
