#include "ui/state/EditorState.h"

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
void expectPrimaryConsistent(const EditorState& editor)
{
    if (editor.selectedLayerIDs().isEmpty())
        EXPECT_FALSE(editor.primaryLayerID().has_value());
    else
        EXPECT_TRUE(editor.primaryLayerID() && editor.selectedLayerIDs().contains(*editor.primaryLayerID()));
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

} // namespace

TEST(EditorStateTest, NewStateHasTheDefaultsOfAFreshWindow)
{
    EditorState editor;
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_TRUE(editor.selectedLayerIDs().isEmpty());
    EXPECT_TRUE(editor.selectedAssetIDs().isEmpty());
    EXPECT_FALSE(editor.selectedFileURL());
    EXPECT_TRUE(editor.selectedKeyframes().isEmpty());
    EXPECT_FALSE(editor.primaryLayerID());
    EXPECT_EQ(editor.pixelsPerSecond(), 90);
    EXPECT_EQ(editor.timelineRowHeight(), 34);
    EXPECT_TRUE(editor.isSnappingEnabled());
    EXPECT_FALSE(editor.isGraphEditorVisible());
    EXPECT_TRUE(editor.isMediaBrowserVisible());
    EXPECT_TRUE(editor.isInspectorVisible());
    EXPECT_EQ(editor.leftLibraryTab(), EditorState::LeftLibraryTab::media);
    EXPECT_EQ(editor.inspectorTab(), EditorState::InspectorTab::layer);
    EXPECT_FALSE(editor.isAnimationModeEnabled());
    EXPECT_FALSE(editor.capturePresentation());
    EXPECT_FALSE(editor.statusMessage());
    EXPECT_FALSE(editor.errorMessage());
}

TEST(EditorStateTest, PlainAndControlClicksSelectAloneOrToggle)
{
    const FiveLayers l;
    EditorState editor;
    const auto order = l.order();

    // A plain click selects the layer alone and clears the asset selection.
    editor.selectAsset(QUuid::createUuid());
    editor.click(l.ids[0], order, none);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({0}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[0]);
    EXPECT_TRUE(editor.selectedAssetIDs().isEmpty());

    // Ctrl-click on an unselected layer adds it and makes it primary.
    editor.click(l.ids[1], order, ctrl);
    editor.click(l.ids[2], order, ctrl);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({0, 1, 2}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[2]);

    // Ctrl-click on a selected layer that is not primary: the primary stays.
    editor.click(l.ids[1], order, ctrl);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({0, 2}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[2]);

    // Ctrl-click on the primary layer: a remaining one becomes primary.
    editor.click(l.ids[2], order, ctrl);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({0}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[0]);

    // Ctrl-click on the only selected layer empties the selection.
    editor.click(l.ids[0], order, ctrl);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_FALSE(editor.primaryLayerID());

    // A plain click inside a larger selection reduces it to that layer;
    // other modifiers are ignored.
    editor.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    editor.click(l.ids[1], order, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({1}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[1]);
}

TEST(EditorStateTest, ControlClickOnPrimaryWithTwoOthersPicksOneOfThem)
{
    const FiveLayers l;
    EditorState editor;
    editor.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    editor.click(l.ids[0], l.order(), ctrl);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({1, 2}));
    expectPrimaryConsistent(editor);
}

TEST(EditorStateTest, ShiftClickSelectsTheRunFromTheAnchor)
{
    const FiveLayers l;
    EditorState editor;
    const auto order = l.order();

    // Primary on the fourth, Shift-click on the second: two to four, anchor kept.
    editor.selectLayer(l.ids[3]);
    editor.click(l.ids[1], order, shift);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({1, 2, 3}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[3]);
    // The next range starts from the same anchor and drops the rest.
    editor.click(l.ids[4], order, shift);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({3, 4}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[3]);
    // Shift with Ctrl is still a range.
    editor.click(l.ids[0], order, shift | ctrl);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({0, 1, 2, 3}));
    // Shift-click on the anchor itself leaves it alone.
    editor.click(l.ids[3], order, shift);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({3}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[3]);
}

TEST(EditorStateTest, ShiftClickWithoutAUsableAnchorSelectsTheLayerAlone)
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
        EditorState editor;
        editor.selectLayers(c.selectedBefore);
        editor.click(c.target, l.order(), shift);
        EXPECT_EQ(editor.selectedLayerIDs(), QSet<QUuid>{c.target});
        EXPECT_EQ(editor.primaryLayerID(), c.target);
    }
}

TEST(EditorStateTest, SubjectsExcludeEachOtherAndOperationsTouchOnlyTheirFields)
{
    const FiveLayers l;
    const QUuid keyframe = QUuid::createUuid();
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"));
    EditorState editor;

    // Layer selection leaves the keyframe selection alone.
    editor.setSelectedKeyframes({keyframe});
    editor.selectLayer(l.ids[1]);
    editor.selectLayers({l.ids[2], l.ids[3]});
    EXPECT_EQ(editor.selectedKeyframes(), QSet<QUuid>{keyframe});

    // A disk file replaces the layers and the keyframe selection.
    editor.selectFile(file);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_FALSE(editor.primaryLayerID());
    EXPECT_TRUE(editor.selectedKeyframes().isEmpty());
    EXPECT_EQ(editor.selectedFileURL(), file);

    // Clearing the asset selection keeps the file.
    editor.clearAssetSelection();
    EXPECT_EQ(editor.selectedFileURL(), file);

    // An asset replaces the file.
    const QUuid asset = QUuid::createUuid();
    editor.selectAsset(asset);
    EXPECT_EQ(editor.selectedAssetIDs(), QSet<QUuid>{asset});
    EXPECT_FALSE(editor.selectedFileURL());

    // An empty list clears layers, asset and file.
    editor.selectLayers({});
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_FALSE(editor.primaryLayerID());
    EXPECT_TRUE(editor.selectedAssetIDs().isEmpty());
    EXPECT_FALSE(editor.selectedFileURL());
}

TEST(EditorStateTest, PruningKeepsLayersTheCompositionStillHas)
{
    const FiveLayers l;
    EditorState editor;
    int layerSignals = 0;
    QObject::connect(&editor, &EditorState::selectedLayerIDsChanged, [&] { ++layerSignals; });

    // Nothing to prune: no change notice.
    editor.selectLayers({l.ids[0], l.ids[1], l.ids[2]});
    layerSignals = 0;
    const Composition all = compositionWith(l.order());
    editor.pruneSelection(&all);
    EXPECT_EQ(layerSignals, 0);
    EXPECT_EQ(editor.primaryLayerID(), l.ids[0]);

    // The primary layer was deleted: one of the two others takes over.
    const Composition withoutFirst = compositionWith({l.ids[1], l.ids[2], l.ids[3]});
    editor.pruneSelection(&withoutFirst);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({1, 2}));
    expectPrimaryConsistent(editor);

    // A surviving primary layer stays primary.
    editor.selectLayers({l.ids[2], l.ids[1]});
    const Composition withoutSecond = compositionWith({l.ids[2]});
    editor.pruneSelection(&withoutSecond);
    EXPECT_EQ(editor.selectedLayerIDs(), l.set({2}));
    EXPECT_EQ(editor.primaryLayerID(), l.ids[2]);

    // Every selected layer gone: empty selection, no primary.
    const Composition none = compositionWith({l.ids[4]});
    editor.pruneSelection(&none);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_FALSE(editor.primaryLayerID());

    // No composition at all clears the layer selection only.
    const QUuid keyframe = QUuid::createUuid();
    editor.selectLayer(l.ids[4]);
    editor.setSelectedKeyframes({keyframe});
    editor.pruneSelection(nullptr);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_TRUE(editor.selectedKeyframes().isEmpty());
}

TEST(EditorStateTest, EveryAssignmentSignalsEvenWhenTheValueIsEqual)
{
    EditorState editor;
    std::vector<QString> order;
    QObject::connect(&editor, &EditorState::editingTextLayerIDChanged, [&] { order.push_back("text"); });
    QObject::connect(&editor, &EditorState::selectedLayerIDsChanged, [&] { order.push_back("layers"); });
    QObject::connect(&editor, &EditorState::primaryLayerIDChanged, [&] { order.push_back("primary"); });
    QObject::connect(&editor, &EditorState::selectedKeyframesChanged, [&] { order.push_back("keyframes"); });
    int any = 0;
    QObject::connect(&editor, &EditorState::changed, [&] { ++any; });

    // Clearing an empty selection still announces each field, in step order.
    editor.clearLayerSelection();
    EXPECT_EQ(order, (std::vector<QString>{"text", "layers", "primary", "keyframes"}));
    EXPECT_EQ(any, 4);
}

TEST(EditorStateTest, TabsAndSheetsReadTheirRawValuesExactly)
{
    EXPECT_EQ(fromRawValue<EditorState::LeftLibraryTab>(QStringLiteral("media")), EditorState::LeftLibraryTab::media);
    EXPECT_FALSE(fromRawValue<EditorState::LeftLibraryTab>(QStringLiteral("Media")));
    EXPECT_EQ(fromRawValue<EditorState::InspectorTab>(QStringLiteral("Layer")), EditorState::InspectorTab::layer);
    EXPECT_FALSE(fromRawValue<EditorState::InspectorTab>(QStringLiteral("layer")));
    EXPECT_FALSE(fromRawValue<EditorState::CapturePresentation>(QStringLiteral("Screen")));
    EXPECT_EQ(allCases<EditorState::LeftLibraryTab>(),
              (std::vector{EditorState::LeftLibraryTab::media, EditorState::LeftLibraryTab::project,
                           EditorState::LeftLibraryTab::browser, EditorState::LeftLibraryTab::behaviors}));
}
