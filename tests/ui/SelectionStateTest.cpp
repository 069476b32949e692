#include "ui/state/EditorState.h"
#include "ui/state/SelectionState.h"

#include "EditorStateSignals.h"

#include "model/project/Composition.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <array>

namespace {

// Five layer identifiers, listed in the composition's order.
struct FiveLayers {
    std::array<QUuid, 5> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                             QUuid::createUuid()};
    std::vector<QUuid> order() const { return {ids.begin(), ids.end()}; }
    QSet<QUuid> set(std::initializer_list<int> indices) const
    {
        QSet<QUuid> result;
        for (int i : indices)
            result.insert(ids[size_t(i)]);
        return result;
    }
};

Composition compositionWith(const std::vector<QUuid>& ids)
{
    Composition composition;
    for (const QUuid& id : ids)
        composition.layers.push_back(Layer(QStringLiteral("Solid"),
                                           LayerContent::solid(SolidContent(QMSize(100, 100))),
                                           QMTimeRange(QMTime(), QMTime::fromSeconds(5)), std::nullopt, id));
    return composition;
}

// The selection invariant every operation keeps.
void expectPrimaryConsistent(const SelectionState& selection)
{
    if (selection.selectedLayerIDs().isEmpty())
        EXPECT_FALSE(selection.primaryLayerID().has_value());
    else
        EXPECT_TRUE(selection.primaryLayerID() && selection.selectedLayerIDs().contains(*selection.primaryLayerID()));
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

} // namespace

TEST(SelectionStateTest, ANewWindowHasNothingSelected)
{
    const SelectionState selection;
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_TRUE(selection.selectedLayerIDs().isEmpty());
    EXPECT_TRUE(selection.selectedAssetIDs().isEmpty());
    EXPECT_FALSE(selection.selectedFileURL());
    EXPECT_TRUE(selection.selectedKeyframes().isEmpty());
    EXPECT_FALSE(selection.primaryLayerID());
}

TEST(SelectionStateTest, PlainAndControlClicksSelectAloneOrToggle)
{
    const FiveLayers l;
    EditorState editor;
    SelectionState& selection = editor.selection();
    const auto order = l.order();

    // A plain click selects the layer alone and clears the asset selection.
    editor.selectAsset(QUuid::createUuid());
    selection.click(l.ids[0], order, none);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[0]);
    EXPECT_TRUE(selection.selectedAssetIDs().isEmpty());

    // Ctrl-click on an unselected layer adds it and makes it primary.
    selection.click(l.ids[1], order, ctrl);
    selection.click(l.ids[2], order, ctrl);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0, 1, 2}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[2]);

    // Ctrl-click on a selected layer that is not primary: the primary stays.
    selection.click(l.ids[1], order, ctrl);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0, 2}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[2]);

    // Ctrl-click on the primary layer: a remaining one becomes primary.
    selection.click(l.ids[2], order, ctrl);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[0]);

    // Ctrl-click on the only selected layer empties the selection.
    selection.click(l.ids[0], order, ctrl);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_FALSE(selection.primaryLayerID());

    // A plain click inside a larger selection reduces it to that layer;
    // other modifiers are ignored.
    selection.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    selection.click(l.ids[1], order, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({1}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[1]);
}

TEST(SelectionStateTest, ControlClickOnPrimaryWithTwoOthersPicksOneOfThem)
{
    const FiveLayers l;
    SelectionState selection;
    selection.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    selection.click(l.ids[0], l.order(), ctrl);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({1, 2}));
    expectPrimaryConsistent(selection);
}

TEST(SelectionStateTest, ShiftClickSelectsTheRunFromTheAnchor)
{
    const FiveLayers l;
    SelectionState selection;
    const auto order = l.order();

    // Primary on the fourth, Shift-click on the second: two to four, anchor kept.
    selection.selectLayer(l.ids[3]);
    selection.click(l.ids[1], order, shift);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({1, 2, 3}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[3]);
    // The next range starts from the same anchor and drops the rest.
    selection.click(l.ids[4], order, shift);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({3, 4}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[3]);
    // Shift with Ctrl is still a range.
    selection.click(l.ids[0], order, shift | ctrl);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0, 1, 2, 3}));
    // Shift-click on the anchor itself leaves it alone.
    selection.click(l.ids[3], order, shift);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({3}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[3]);
}

TEST(SelectionStateTest, ShiftClickWithoutAUsableAnchorSelectsTheLayerAlone)
{
    const FiveLayers l;
    const QUuid stranger = QUuid::createUuid();
    struct Case {
        const char* what;
        std::vector<QUuid> selectedBefore;
        QUuid target;
    };
    const Case cases[] = {
        {"nothing selected", {}, l.ids[2]},
        {"target not listed", {l.ids[0]}, stranger},
        {"anchor not listed", {stranger}, l.ids[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionState selection;
        selection.selectLayers(c.selectedBefore);
        selection.click(c.target, l.order(), shift);
        EXPECT_EQ(selection.selectedLayerIDs(), QSet<QUuid>{c.target});
        EXPECT_EQ(selection.primaryLayerID(), c.target);
    }
}

TEST(SelectionStateTest, SubjectsExcludeEachOtherAndOperationsTouchOnlyTheirFields)
{
    const FiveLayers l;
    const QUuid keyframe = QUuid::createUuid();
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"));
    EditorState editor;
    SelectionState& selection = editor.selection();

    // Layer selection leaves the keyframe selection alone.
    selection.setSelectedKeyframes({keyframe});
    selection.selectLayer(l.ids[1]);
    selection.selectLayers({l.ids[2], l.ids[3]});
    EXPECT_EQ(selection.selectedKeyframes(), QSet<QUuid>{keyframe});

    // A disk file replaces the layers and the keyframe selection.
    editor.selectFile(file);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_FALSE(selection.primaryLayerID());
    EXPECT_TRUE(selection.selectedKeyframes().isEmpty());
    EXPECT_EQ(selection.selectedFileURL(), file);

    // Clearing the asset selection keeps the file.
    selection.clearAssetSelection();
    EXPECT_EQ(selection.selectedFileURL(), file);

    // An asset replaces the file.
    const QUuid asset = QUuid::createUuid();
    editor.selectAsset(asset);
    EXPECT_EQ(selection.selectedAssetIDs(), QSet<QUuid>{asset});
    EXPECT_FALSE(selection.selectedFileURL());

    // An empty list clears layers, asset and file.
    selection.selectLayers({});
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_FALSE(selection.primaryLayerID());
    EXPECT_TRUE(selection.selectedAssetIDs().isEmpty());
    EXPECT_FALSE(selection.selectedFileURL());
}

TEST(SelectionStateTest, PruningKeepsLayersTheCompositionStillHas)
{
    const FiveLayers l;
    EditorState editor;
    SelectionState& selection = editor.selection();
    int layerSignals = 0;
    QObject::connect(&selection, &SelectionState::selectedLayerIDsChanged, [&] { ++layerSignals; });

    // Nothing to prune: no change notice.
    selection.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    layerSignals = 0;
    const Composition all = compositionWith(l.order());
    editor.pruneSelection(&all);
    EXPECT_EQ(layerSignals, 0);
    EXPECT_EQ(selection.primaryLayerID(), l.ids[0]);

    // The primary layer was deleted: one of the two others takes over.
    const Composition withoutFirst = compositionWith({l.ids[1], l.ids[2], l.ids[3]});
    editor.pruneSelection(&withoutFirst);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({1, 2}));
    expectPrimaryConsistent(selection);

    // A surviving primary layer stays primary.
    selection.selectLayers({l.ids[2], l.ids[1]});
    const Composition withoutSecond = compositionWith({l.ids[2]});
    editor.pruneSelection(&withoutSecond);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({2}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[2]);

    // Every selected layer gone: empty selection, no primary.
    const Composition none = compositionWith({l.ids[4]});
    editor.pruneSelection(&none);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_FALSE(selection.primaryLayerID());

    // No composition at all clears the layer selection only.
    const QUuid keyframe = QUuid::createUuid();
    selection.selectLayer(l.ids[4]);
    selection.setSelectedKeyframes({keyframe});
    editor.pruneSelection(nullptr);
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_TRUE(selection.selectedKeyframes().isEmpty());
}

// Layers inserted among those kept (a duplicate, a paste) drop nothing;
// one removed beside an insertion is dropped as a fresh pruning drops it.
TEST(SelectionStateTest, PruningAfterInsertionsKeepsWhatAFreshPruningKeeps)
{
    const FiveLayers l;
    EditorState editor;
    SelectionState& selection = editor.selection();
    int layerSignals = 0;
    QObject::connect(&selection, &SelectionState::selectedLayerIDsChanged, [&] { ++layerSignals; });
    selection.selectLayers({l.ids[4], l.ids[0], l.ids[2]});
    const Composition all = compositionWith(l.order());
    editor.pruneSelection(&all);
    layerSignals = 0;

    const Layer extra = compositionWith({QUuid::createUuid()}).layers[0];
    Composition inserted = all;
    inserted.layers.insert(1, extra);
    inserted.layers.push_back(compositionWith({QUuid::createUuid()}).layers[0]);
    editor.pruneSelection(&inserted);
    EXPECT_EQ(layerSignals, 0);
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0, 2, 4}));
    EXPECT_EQ(selection.primaryLayerID(), l.ids[4]);

    // The primary layer removed while another goes in.
    Composition removed = inserted;
    removed.layers.erase(*removed.indexOf(l.ids[4]));
    removed.layers.insert(0, compositionWith({QUuid::createUuid()}).layers[0]);
    editor.pruneSelection(&removed);
    EditorState fresh;
    fresh.selection().selectLayers({l.ids[4], l.ids[0], l.ids[2]});
    fresh.pruneSelection(&removed);
    EXPECT_EQ(layerSignals, 1);
    EXPECT_EQ(selection.selectedLayerIDs(), fresh.selection().selectedLayerIDs());
    EXPECT_EQ(selection.selectedLayerIDs(), l.set({0, 2}));
    expectPrimaryConsistent(selection);
}

TEST(SelectionStateTest, EveryAssignmentSignalsEvenWhenTheValueIsEqual)
{
    EditorState editor;
    const EditorStateSignals announced(editor);

    // Clearing an empty selection still announces each field, in step order
    // across the parts, and nothing else.
    editor.clearLayerSelection();
    EXPECT_EQ(
        announced.names(),
        (std::vector<QString>{QStringLiteral("editingTextLayerIDChanged"), QStringLiteral("selectedLayerIDsChanged"),
                              QStringLiteral("primaryLayerIDChanged"), QStringLiteral("selectedKeyframesChanged")}));
}
