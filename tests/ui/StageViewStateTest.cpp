/*
 * Checks the view state of the stage: its zoom and whether that zoom follows the window, and the
 * crop and text editing modes. The zoom tests use a StageViewState alone and feed it tables of
 * inputs with the value it must store. The mode tests go through EditorState, since starting or
 * ending a mode there also touches the layer selection, the selected mask and the status message.
 * StatusLog records those messages in order, so a test can tell a mode that ended silently from
 * one that announced it.
 */
#include "ui/state/EditorState.h"
#include "ui/state/StageViewState.h"

#include "EditorStateSignals.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The expected texts in full, compared by equality: a change of wording in the editor has to be
// made here too. The ones with a dash go through fromUtf8 because that character is not ASCII.
const QString cropMode = QString::fromUtf8("Crop mode \u2014 drag the edges, Esc or double-click to finish.");
const QString cropApplied = QStringLiteral("Crop applied.");
const QString typeOnStage = QString::fromUtf8("Type on the stage \u2014 Esc or click away to finish.");

// The status messages an editor state shows, in order.
struct StatusLog {
    explicit StatusLog(EditorState& editor)
    {
        // The connection has no context object, so it lasts as long as the editor and keeps
        // pointing to this log. The log must stay where it is, uncopied, and no status may change
        // after it is gone.
        QObject::connect(&editor, &EditorState::statusMessageChanged, [this, &editor] {
            // The signal also fires when the message is cleared; such a change adds no entry, so
            // the log holds only texts that were shown.
            if (editor.statusMessage())
                shown.push_back(*editor.statusMessage());
        });
    }
    std::vector<QString> shown;
};

} // namespace

TEST(StageViewStateTest, NewStateShowsTheDefaultOverlaysAndNoEditMode)
{
    StageViewState stage;
    EXPECT_EQ(stage.viewerZoom(), 1.0);
    EXPECT_TRUE(stage.isViewerZoomAutomatic());
    EXPECT_FALSE(stage.showsGuides() || stage.showsSafeAreas() || stage.showsGrid());
    EXPECT_TRUE(stage.showsTransparencyGrid() && stage.showsTransformHandles() && stage.showsMotionPaths()
                && stage.showsMasks());
    // Each of these is an optional, tested for having a value and not for what it holds: a vertex
    // index of 0 would count as selected.
    EXPECT_FALSE(stage.selectedMaskID() || stage.selectedMaskVertexIndex() || stage.croppingLayerID()
                 || stage.editingTextLayerID());
    EXPECT_FALSE(stage.isCropping());
}

TEST(StageViewStateTest, SettingTheZoomClampsItAndLeavesAutomaticZoom)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The zoom is kept between 0.05 and 8. NaN compares false with every bound and could slip
    // through a plain clamp, so it is pinned to the minimum here.
    const std::pair<double, double> cases[] = {{20, 8}, {0.01, 0.05}, {nan, 0.05}, {1.5, 1.5}};
    for (const auto& [zoom, stored] : cases) {
        SCOPED_TRACE(zoom);
        StageViewState stage;
        stage.setViewerZoom(zoom);
        EXPECT_EQ(stage.viewerZoom(), stored);
        EXPECT_FALSE(stage.isViewerZoomAutomatic());
    }
}

TEST(StageViewStateTest, ZoomStepsStartFromTheFitScaleOnlyWhileFitting)
{
    struct Case {
        const char* what;
        bool automatic;
        double stored;
        double multiplier;
        std::optional<double> fitScale;
        double expected;
    };
    // While the zoom is automatic, a positive fit scale replaces the stored zoom as the starting
    // point: 0.5 * 1.25 = 0.625, not 1.25. A missing, zero or negative one falls back to the
    // stored zoom. The result is clamped: 0.05 * 0.8 = 0.04 stays at 0.05, and 8 * 1.25 = 10 stays
    // at 8.
    const Case cases[] = {
        {"automatic, fit scale given", true, 1.0, 1.25, 0.5, 0.625},
        {"manual ignores the fit scale", false, 2.0, 1.25, 0.5, 2.5},
        {"automatic without a fit scale", true, 1.0, 1.25, std::nullopt, 1.25},
        {"automatic with a zero fit scale", true, 1.0, 1.25, 0.0, 1.25},
        {"automatic with a negative fit scale", true, 1.0, 1.25, -1.0, 1.25},
        {"out at the minimum", false, 0.05, 0.8, std::nullopt, 0.05},
        {"in at the maximum", false, 8, 1.25, std::nullopt, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageViewState stage;
        // setViewerZoom would turn automatic zoom off, so the value is stored separately. The flag
        // is set afterwards and therefore holds what the case asks for.
        stage.storeViewerZoom(c.stored);
        stage.setViewerZoomAutomatic(c.automatic);
        stage.zoomViewer(c.multiplier, c.fitScale);
        EXPECT_DOUBLE_EQ(stage.viewerZoom(), c.expected);
        EXPECT_FALSE(stage.isViewerZoomAutomatic());
    }
}

TEST(StageViewStateTest, FittingStoresTheClampedFitScaleAndTurnsAutomaticZoomOn)
{
    struct Case {
        QSizeF view;
        QSizeF composition;
        double expected;
    };
    // The fit scale is the smaller of the width and height ratios. For 960x1080 on 1920x1080 these
    // are 0.5 and 1, giving 0.5; in the last case 100 / 76800 is about 0.0013 and is raised to
    // 0.05.
    const Case cases[] = {
        {{0, 600}, {1920, 1080}, 1.0},         // a side that is not positive
        {{1920, 1080}, {192, 108}, 8.0},       // a fit scale of 10, clamped
        {{960, 1080}, {1920, 1080}, 0.5},      // the narrower ratio wins
        {{100, 100}, {1920 * 40, 1080}, 0.05}, // clamped below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.width() << "x" << c.view.height());
        StageViewState stage;
        // Starts from a manual zoom that no case expects, so both the stored value and the
        // automatic flag must come from fitViewer and cannot be left over.
        stage.setViewerZoom(3);
        stage.fitViewer(c.view, c.composition);
        EXPECT_DOUBLE_EQ(stage.viewerZoom(), c.expected);
        EXPECT_TRUE(stage.isViewerZoomAutomatic());
    }
}

TEST(StageViewStateTest, CropModeSelectsTheLayerAloneAndEndsOnceWithItsMessage)
{
    const QUuid layer = QUuid::createUuid(), text = QUuid::createUuid();
    EditorState editor;
    StageViewState& stage = editor.stageView();
    StatusLog log(editor);
    // Sets up everything a crop might disturb: a text being edited, a selected mask with a vertex,
    // and two selected layers. The log is then cleared of the message that text editing showed.
    editor.beginEditingText(text);
    stage.setSelectedMaskID(QUuid::createUuid());
    stage.setSelectedMaskVertexIndex(2);
    editor.selection().selectLayers({text, QUuid::createUuid()});
    log.shown.clear();

    editor.beginCropping(layer);
    EXPECT_EQ(stage.croppingLayerID(), layer);
    EXPECT_TRUE(stage.isCropping());
    EXPECT_FALSE(stage.selectedMaskID());
    EXPECT_FALSE(stage.selectedMaskVertexIndex());
    EXPECT_EQ(editor.selection().selectedLayerIDs(), QSet<QUuid>{layer});
    EXPECT_EQ(editor.selection().primaryLayerID(), layer);
    EXPECT_EQ(stage.editingTextLayerID(), text) << "cropping does not end text editing";
    EXPECT_EQ(editor.statusMessage(), cropMode);

    editor.endCropping();
    // The second call finds no crop to end and must not repeat the message, so the log below holds
    // each text once.
    editor.endCropping();
    EXPECT_FALSE(stage.isCropping());
    EXPECT_EQ(log.shown, (std::vector<QString>{cropMode, cropApplied}));
}

TEST(StageViewStateTest, TextEditingEndsACropSilentlyAndKeepsTheMask)
{
    const QUuid layer = QUuid::createUuid(), text = QUuid::createUuid(), mask = QUuid::createUuid();
    EditorState editor;
    StageViewState& stage = editor.stageView();
    StatusLog log(editor);
    // The crop comes first because starting one clears the mask selection; set before it, the mask
    // would be gone and its survival could not be tested.
    editor.beginCropping(layer);
    stage.setSelectedMaskID(mask);
    stage.setSelectedMaskVertexIndex(0);
    log.shown.clear();

    editor.beginEditingText(text);
    EXPECT_FALSE(stage.isCropping());
    EXPECT_EQ(stage.selectedMaskID(), mask);
    // The vertex was index 0, so this tells a cleared index from one that is merely zero.
    EXPECT_FALSE(stage.selectedMaskVertexIndex());
    EXPECT_EQ(editor.selection().selectedLayerIDs(), QSet<QUuid>{text});
    EXPECT_EQ(stage.editingTextLayerID(), text);
    EXPECT_EQ(log.shown, std::vector<QString>{typeOnStage});

    stage.endEditingText();
    EXPECT_FALSE(stage.editingTextLayerID());
    // Ending again changes nothing and says nothing.
    const EditorStateSignals announced(editor);
    stage.endEditingText();
    EXPECT_TRUE(announced.names().empty());
    EXPECT_EQ(log.shown.size(), 1u);
}

TEST(StageViewStateTest, SelectionOperationsEndOnlyTheModesTheyOwn)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EditorState editor;
    const StageViewState& stage = editor.stageView();
    editor.beginCropping(a);
    editor.beginEditingText(b);
    // Starting text editing ended the first crop, while a crop leaves text editing alone. Only
    // with the crop started last are both modes on.
    editor.beginCropping(a);

    // Selecting layers leaves both modes on.
    editor.selection().selectLayer(b, true);
    editor.selection().selectLayers({a, b});
    EXPECT_EQ(stage.editingTextLayerID(), b);
    EXPECT_EQ(stage.croppingLayerID(), a);

    // A disk file ends text editing but not the crop.
    editor.selectFile(QUrl::fromLocalFile(QStringLiteral("/tmp/still.png")));
    EXPECT_FALSE(stage.editingTextLayerID());
    EXPECT_EQ(stage.croppingLayerID(), a);

    // A media asset ends the crop without "Crop applied.".
    StatusLog log(editor);
    // The log was attached just before this call, so any message in it could only come from
    // selecting the asset.
    editor.selectAsset(QUuid::createUuid());
    EXPECT_FALSE(stage.isCropping());
    EXPECT_TRUE(log.shown.empty());

    // Clearing the layer selection ends text editing.
    editor.beginEditingText(b);
    editor.clearLayerSelection();
    EXPECT_FALSE(stage.editingTextLayerID());
}
