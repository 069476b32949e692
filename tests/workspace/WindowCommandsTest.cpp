#include "WorkspaceWindowFixture.h"

#include "document/QMClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Slot = WorkspaceActions::Slot;

class WindowCommandsTest : public WorkspaceWindowTest {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    const Layer& layer(const QUuid& id) const { return *composition().layer(id); }
    size_t layerCount() const { return composition().layers.size(); }
    PropertyAddress position(const QUuid& id) const
    {
        return PropertyAddress::transform(id, LayerTransform::Channel::position);
    }
    QUuid addAudioLayer()
    {
        const MediaAsset asset{.name = QStringLiteral("tone.wav"),
                               .kind = MediaKind::audio,
                               .path = QStringLiteral("/nonexistent/tone.wav"),
                               .duration = QMTime::fromSeconds(5),
                               .hasAudioTrack = true};
        const QUuid id = QUuid::createUuid();
        document->performWithoutUndo([&](QMProject& project) {
            project.assets.push_back(asset);
            project.updateActiveComposition([&](Composition& composition) {
                composition.insert(Layer(QStringLiteral("Tone"), LayerContent::audio(asset.id),
                                         QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)), std::nullopt, id));
            });
        });
        return id;
    }
};

} // namespace

TEST_F(WindowCommandsTest, TransportCommandsMoveThePlayheadAndPause)
{
    open();
    settle();
    run(Slot::stepForward);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime(1, 30); }));
    run(Slot::stepBackward);
    run(Slot::stepBackward);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime::zero; }));
    run(Slot::goToEnd);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime(299, 30); }));
    run(Slot::goToStart);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime::zero; }));
    EXPECT_FALSE(playback().isPlaying());
}

TEST_F(WindowCommandsTest, SplitReportsHowManySelectedLayersItCut)
{
    const QUuid a = addSolid(), b = addSolid(), c = addSolid();
    open();
    settle();
    run(Slot::splitAtPlayhead);
    EXPECT_EQ(status(), QStringLiteral("Move the playhead inside a selected layer to split it."));

    playback().seek(seconds(2));
    editor().selectLayers({a, b, c});
    run(Slot::splitAtPlayhead);
    EXPECT_EQ(status(), QStringLiteral("Split 3 layers."));
    EXPECT_EQ(layerCount(), 6u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Split Layer"));

    editor().selectLayers({a}); // now the head, up to 2 s
    playback().seek(seconds(1));
    run(Slot::splitAtPlayhead);
    EXPECT_EQ(status(), QStringLiteral("Split 1 layer."));
}

TEST_F(WindowCommandsTest, LayerEditsOnTheSelection)
{
    const QUuid a = addSolid(), b = addSolid(), c = addSolid();
    open();

    editor().selectLayers({a, b});
    run(Slot::duplicateSelection);
    EXPECT_EQ(layerCount(), 5u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Duplicate Layers"));
    EXPECT_EQ(editor().selectedLayerIDs(), (QSet<QUuid>{a, b}));

    run(Slot::deleteSelection);
    EXPECT_EQ(layerCount(), 3u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));
    EXPECT_TRUE(editor().selectedLayerIDs().isEmpty());

    // Only keyframes selected: no layer goes, the keyframes are deselected.
    editor().setSelectedKeyframes({addKeyframe(position(c), seconds(1))});
    run(Slot::deleteSelection);
    EXPECT_EQ(layerCount(), 3u);
    EXPECT_TRUE(editor().selectedKeyframes().isEmpty());

    run(Slot::selectAllLayers);
    std::vector<QUuid> order;
    for (const Layer& l : composition().layers)
        order.push_back(l.id);
    EXPECT_EQ(editor().selectedLayerIDs(), QSet<QUuid>(order.begin(), order.end()));
    EXPECT_EQ(editor().primaryLayerID(), order.front());
}

TEST_F(WindowCommandsTest, SelectAllWithoutCompositionEmptiesTheSelection)
{
    document->performWithoutUndo([](QMProject& project) { project.compositions = {}; });
    open();
    editor().selectLayers({QUuid::createUuid()});
    run(Slot::selectAllLayers);
    EXPECT_TRUE(editor().selectedLayerIDs().isEmpty());
    run(Slot::addSolidLayer);
    EXPECT_TRUE(editor().selectedLayerIDs().isEmpty());
}

TEST_F(WindowCommandsTest, CopyTakesKeyframesBeforeLayersAndCountsWhatWasCopied)
{
    const QUuid a = addSolid();
    const QUuid k1 = addKeyframe(position(a), seconds(1));
    const QUuid k2 = addKeyframe(position(a), seconds(2));
    const std::optional<QUuid> mask = document->addMask(MaskShapePreset::rectangle, a, nullptr);
    const QUuid maskKeyframe = addKeyframe(PropertyAddress::maskPath(a, *mask), seconds(1));
    open();

    editor().selectLayers({a});
    editor().setSelectedKeyframes({k1, k2});
    run(Slot::copy);
    EXPECT_EQ(status(), QStringLiteral("2 keyframe(s) copied."));
    ASSERT_TRUE(QMClipboard::keyframes());
    EXPECT_FALSE(QMClipboard::layers());

    // Mask keyframes have no clipboard form: the count says what was copied.
    editor().setSelectedKeyframes({k1, maskKeyframe});
    run(Slot::copy);
    EXPECT_EQ(status(), QStringLiteral("1 keyframe(s) copied."));

    // Keyframes that no longer exist: the stale selection goes, the layer is copied.
    editor().setSelectedKeyframes({QUuid::createUuid()});
    run(Slot::copy);
    EXPECT_EQ(status(), QStringLiteral("1 layer(s) copied."));
    EXPECT_TRUE(editor().selectedKeyframes().isEmpty());
    EXPECT_TRUE(QMClipboard::layers());
}

TEST_F(WindowCommandsTest, CopyAndCutWithNothingSelectedDoNothing)
{
    addSolid();
    open();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const qint64 revision = document->revision();
    run(Slot::copy);
    run(Slot::cut);
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(document->revision(), revision);
}

TEST_F(WindowCommandsTest, CutRemovesOnlyWhatReachedTheClipboard)
{
    const QUuid a = addSolid(), b = addSolid();
    const QUuid k1 = addKeyframe(position(a), seconds(1));
    const std::optional<QUuid> mask = document->addMask(MaskShapePreset::rectangle, a, nullptr);
    const QUuid maskKeyframe = addKeyframe(PropertyAddress::maskPath(a, *mask), seconds(1));
    open();

    editor().selectLayers({a});
    editor().setSelectedKeyframes({k1, maskKeyframe});
    run(Slot::cut);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_TRUE(layer(a).transform.position.keyframes.empty());
    EXPECT_EQ(layer(a).masks.front().path.keyframes.size(), 1u); // never on the clipboard, so kept
    ASSERT_TRUE(QMClipboard::keyframes());
    EXPECT_EQ(QMClipboard::keyframes()->entries.front().keyframes.size(), 1u);
    EXPECT_TRUE(editor().selectedKeyframes().isEmpty());
    EXPECT_EQ(editor().selectedLayerIDs(), QSet<QUuid>{a});
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    editor().selectLayers({a, b});
    run(Slot::cut);
    EXPECT_EQ(layerCount(), 0u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));
    EXPECT_TRUE(editor().selectedLayerIDs().isEmpty());
    undo.undo();
    EXPECT_EQ(layerCount(), 2u);
}

TEST_F(WindowCommandsTest, PasteTakesTheProjectsFormatsBeforePlainText)
{
    const QUuid a = addSolid();
    const QUuid text = addText();
    open();
    settle();

    editor().selectLayers({a});
    run(Slot::copy);
    playback().seek(seconds(2));
    editor().selectLayers({text});
    run(Slot::paste);
    ASSERT_EQ(layerCount(), 3u);
    ASSERT_EQ(editor().selectedLayerIDs().size(), 1u);
    const QUuid pasted = *editor().selectedLayerIDs().begin();
    EXPECT_NE(pasted, a);
    EXPECT_EQ(layer(pasted).timeRange.start, seconds(2));
    EXPECT_EQ(layer(text).content.textContent()->string, QStringLiteral("Text"));

    QGuiApplication::clipboard()->setText(QStringLiteral("  Hello\n\nWorld  "));
    editor().selectLayers({text});
    editor().setStatusMessage(std::nullopt);
    run(Slot::paste);
    EXPECT_EQ(layer(text).content.textContent()->string, QStringLiteral("Hello\n\nWorld"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    // Plain text without a text layer to take it: nothing happens.
    editor().selectLayers({a});
    const qint64 revision = document->revision();
    run(Slot::paste);
    EXPECT_EQ(document->revision(), revision);
}

TEST_F(WindowCommandsTest, ClipboardCommandsGoToAFocusedTextFieldFirst)
{
    const QUuid a = addSolid();
    open();
    auto* body = new QWidget;
    auto* field = new QLineEdit(QStringLiteral("field text"), body);
    (new QVBoxLayout(body))->addWidget(field);
    window->setBody(body);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    field->selectAll();
    editor().selectLayers({a});

    run(Slot::copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("field text"));
    EXPECT_FALSE(QMClipboard::layers());
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    run(Slot::cut);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(layerCount(), 1u);
    run(Slot::paste);
    EXPECT_EQ(field->text(), QStringLiteral("field text"));

    // Nothing can be pasted into a read-only field: with one focused, Paste
    // pastes the copied layers.
    field->clearFocus();
    run(Slot::copy);
    ASSERT_TRUE(QMClipboard::layers());
    field->setReadOnly(true);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    run(Slot::paste);
    EXPECT_EQ(layerCount(), 2u);
    EXPECT_EQ(field->text(), QStringLiteral("field text"));
}

TEST_F(WindowCommandsTest, NewLayersStartAtThePlayheadAndBecomeTheSelection)
{
    open();
    settle();
    playback().seek(seconds(1));

    run(Slot::addSolidLayer);
    const QUuid solid = *editor().primaryLayerID();
    EXPECT_EQ(layer(solid).kind(), LayerKind::solid);
    EXPECT_EQ(layer(solid).timeRange.start, seconds(1));
    EXPECT_EQ(layer(solid).content.solidContent()->color, QMColor(0.2, 0.2, 0.24, 1));
    EXPECT_EQ(editor().selectedLayerIDs(), QSet<QUuid>{solid});

    run(Slot::addAdjustmentLayer);
    EXPECT_EQ(layer(*editor().primaryLayerID()).kind(), LayerKind::adjustment);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Adjustment Layer"));

    run(Slot::addTextLayer);
    const QUuid text = *editor().primaryLayerID();
    EXPECT_EQ(layer(text).kind(), LayerKind::text);
    EXPECT_EQ(editor().editingTextLayerID(), text);
}

TEST_F(WindowCommandsTest, LibraryTogglesHideTheColumnOnlyWhenItShowsTheirTab)
{
    open();
    using Tab = EditorState::LeftLibraryTab;
    const QString behaviorsMessage =
        QStringLiteral("Behaviors — drag a preset onto a clip, or select a layer and double-click.");
    editor().setLeftLibraryTab(Tab::project);
    run(Slot::toggleBehaviors);
    EXPECT_TRUE(editor().isMediaBrowserVisible());
    EXPECT_EQ(editor().leftLibraryTab(), Tab::behaviors);
    EXPECT_EQ(status(), behaviorsMessage);
    editor().setStatusMessage(std::nullopt);
    run(Slot::toggleBehaviors);
    EXPECT_FALSE(editor().isMediaBrowserVisible());
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    run(Slot::toggleBehaviors);
    EXPECT_TRUE(editor().isMediaBrowserVisible());
    EXPECT_EQ(status(), behaviorsMessage);

    run(Slot::toggleMediaBrowser);
    EXPECT_EQ(editor().leftLibraryTab(), Tab::media);
    EXPECT_TRUE(editor().isMediaBrowserVisible());
    run(Slot::toggleMediaBrowser);
    EXPECT_FALSE(editor().isMediaBrowserVisible());
}

TEST_F(WindowCommandsTest, SwitchesFlipOneFieldEach)
{
    open();
    struct Case {
        Slot slot;
        std::function<bool(const EditorState&)> read;
        bool initially;
    };
    const Case cases[] = {
        {Slot::toggleInspector, &EditorState::isInspectorVisible, true},
        {Slot::toggleAnimationMode, &EditorState::isAnimationModeEnabled, false},
        {Slot::toggleGrid, &EditorState::showsGrid, false},
        {Slot::toggleSafeAreas, &EditorState::showsSafeAreas, false},
        {Slot::toggleCentreGuides, &EditorState::showsGuides, false},
        {Slot::toggleTransformHandles, &EditorState::showsTransformHandles, true},
        {Slot::toggleMotionPaths, &EditorState::showsMotionPaths, true},
        {Slot::toggleMaskPaths, &EditorState::showsMasks, true},
        {Slot::toggleSnapping, &EditorState::isSnappingEnabled, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(editor()), c.initially) << WorkspaceActions::slotName(c.slot);
        run(c.slot);
        EXPECT_EQ(c.read(editor()), !c.initially) << WorkspaceActions::slotName(c.slot);
        run(c.slot);
        EXPECT_EQ(c.read(editor()), c.initially) << WorkspaceActions::slotName(c.slot);
    }
}

TEST_F(WindowCommandsTest, SmartGuidesSwitchTheApplicationSettingWithAMessage)
{
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    open();
    const auto stored = [] {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"))
            .value(QStringLiteral("viewer.smartGuides"));
    };
    run(Slot::toggleSmartGuides);
    EXPECT_EQ(status(), QStringLiteral("Smart guides off."));
    EXPECT_FALSE(stored().toBool());
    run(Slot::toggleSmartGuides);
    EXPECT_EQ(status(), QStringLiteral("Smart guides on."));
    EXPECT_TRUE(stored().toBool());
}

TEST_F(WindowCommandsTest, ZoomStepsMultiplyTheStoredZoom)
{
    open();
    run(Slot::zoomTimelineIn);
    EXPECT_EQ(editor().pixelsPerSecond(), 90 * 1.4);
    run(Slot::zoomTimelineOut);
    EXPECT_EQ(editor().pixelsPerSecond(), 90 * 1.4 * 0.7142857142857143);

    editor().storeViewerZoom(0.5); // fitted
    run(Slot::zoomStageIn);
    EXPECT_EQ(editor().viewerZoom(), 0.625);
    EXPECT_FALSE(editor().isViewerZoomAutomatic());
    run(Slot::zoomStageActualSize);
    run(Slot::zoomStageIn);
    EXPECT_EQ(editor().viewerZoom(), 1.25);
    run(Slot::zoomStageOut);
    EXPECT_EQ(editor().viewerZoom(), 1.0);
    editor().setViewerZoom(8);
    run(Slot::zoomStageIn);
    EXPECT_EQ(editor().viewerZoom(), 8);
    run(Slot::zoomStageToFit);
    EXPECT_TRUE(editor().isViewerZoomAutomatic());
}

TEST_F(WindowCommandsTest, KeyframeNavigationVisitsEachTimeOnceStrictlyBeforeOrAfterThePlayhead)
{
    const QUuid a = addSolid(), b = addSolid(), plain = addSolid();
    addKeyframe(position(a), seconds(1));
    addKeyframe(PropertyAddress::transform(b, LayerTransform::Channel::opacity), seconds(2));
    addKeyframe(PropertyAddress::transform(b, LayerTransform::Channel::rotation), seconds(3));
    addKeyframe(PropertyAddress::maskPath(b, *document->addMask(MaskShapePreset::rectangle, b, nullptr)), seconds(5));
    open();
    settle();

    struct Case {
        std::vector<QUuid> selected;
        double from;
        Slot slot;
        std::optional<double> to; // none: the playhead stays
    };
    const Case cases[] = {
        {{}, 2, Slot::nextKeyframe, 3},
        {{}, 2, Slot::previousKeyframe, 1},
        {{}, 0.5, Slot::previousKeyframe, std::nullopt},
        {{}, 5, Slot::nextKeyframe, std::nullopt},
        {{}, 3, Slot::nextKeyframe, 5}, // a mask-path keyframe counts
        {{a}, 2, Slot::nextKeyframe, std::nullopt},
        {{plain}, 2, Slot::previousKeyframe, std::nullopt},
        {{a, b}, 1, Slot::nextKeyframe, 2},
    };
    for (const Case& c : cases) {
        editor().selectLayers(c.selected);
        playback().seek(seconds(c.from));
        run(c.slot);
        settle();
        EXPECT_EQ(playhead(), seconds(c.to.value_or(c.from)))
            << WorkspaceActions::slotName(c.slot) << " from " << c.from;
    }
}

TEST_F(WindowCommandsTest, KeyframesOneTickFromThePlayheadAreTargets)
{
    const QUuid a = addSolid();
    // One unit of a fine timescale either side of the frame at 1 s.
    addKeyframe(position(a), QMTime(29999, 30000));
    addKeyframe(position(a), QMTime(30001, 30000));
    addKeyframe(position(a), seconds(2));
    open();
    settle();

    playback().seek(seconds(1));
    run(Slot::nextKeyframe);
    settle();
    // The target lies inside the playhead's own frame: the seek snaps down to
    // its start, and the keyframe at 2 s is not reached.
    EXPECT_EQ(playhead(), seconds(1));
    run(Slot::nextKeyframe);
    settle();
    EXPECT_EQ(playhead(), seconds(1));

    run(Slot::previousKeyframe);
    settle();
    EXPECT_EQ(playhead(), QMTime(29, 30));
}

TEST_F(WindowCommandsTest, MaskInsertionSelectsTheNewMaskAndShowsMasks)
{
    const QUuid a = addSolid();
    const QUuid audio = addAudioLayer();
    document->addMask(MaskShapePreset::rectangle, a, nullptr);
    document->addMask(MaskShapePreset::rectangle, a, nullptr);
    open();

    run(Slot::addMaskRectangle);
    EXPECT_EQ(layer(a).masks.size(), 2u); // nothing selected

    editor().selectLayers({audio});
    run(Slot::addMaskEllipse);
    EXPECT_EQ(editor().selectedMaskID(), std::nullopt);

    editor().selectLayers({a});
    editor().setShowsMasks(false);
    run(Slot::addMaskEllipse);
    ASSERT_EQ(layer(a).masks.size(), 3u);
    EXPECT_EQ(layer(a).masks.back().name, QStringLiteral("Mask 3"));
    EXPECT_EQ(editor().selectedMaskID(), layer(a).masks.back().id);
    EXPECT_TRUE(editor().showsMasks());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Mask"));
    undo.undo();
    EXPECT_EQ(layer(a).masks.size(), 2u);
}

TEST_F(WindowCommandsTest, CropEntersAndLeavesCropModeForTheTargetLayer)
{
    const QUuid a = addSolid(), b = addSolid();
    open();
    run(Slot::cropSelection);
    EXPECT_EQ(editor().croppingLayerID(), std::nullopt);

    editor().selectLayers({a});
    run(Slot::cropSelection);
    EXPECT_EQ(editor().croppingLayerID(), a);
    EXPECT_EQ(editor().selectedLayerIDs(), QSet<QUuid>{a});
    run(Slot::cropSelection);
    EXPECT_EQ(editor().croppingLayerID(), std::nullopt);
    EXPECT_EQ(status(), QStringLiteral("Crop applied."));

    editor().selectLayers({b});
    run(Slot::cropSelection);
    editor().setStatusMessage(std::nullopt);
    editor().selectLayers({a});
    run(Slot::cropSelection);
    EXPECT_EQ(editor().croppingLayerID(), a);
    EXPECT_NE(status(), QStringLiteral("Crop applied."));
}

TEST_F(WindowCommandsTest, ResetTransformOfTheSelectionIsOneUndoStep)
{
    const QUuid a = addSolid(), b = addSolid();
    document->updateLayer(a, QStringLiteral("Flip"), nullptr, [](Layer& l) { l.transform.flipHorizontally = true; });
    addKeyframe(position(a), seconds(1));
    document->setPropertyValue(PropertyValue::fromDouble(45),
                               PropertyAddress::transform(b, LayerTransform::Channel::rotation), QMTime::zero, false,
                               nullptr);
    const Composition before = composition();
    open();

    editor().selectLayers({a, b});
    run(Slot::resetTransform);
    LayerTransform expected = LayerTransform::centered(composition().size);
    expected.flipHorizontally = true;
    EXPECT_EQ(layer(a).transform, expected);
    EXPECT_EQ(layer(b).transform, LayerTransform::centered(composition().size));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Transform"));

    undo.undo();
    EXPECT_EQ(layer(a).transform, before.layer(a)->transform);
    EXPECT_EQ(layer(b).transform, before.layer(b)->transform);
    EXPECT_FALSE(undo.canUndo());

    undo.redo();
    run(Slot::resetTransform); // already reset: no further step
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(WindowCommandsTest, WorkAreaCommandsUseThePlayhead)
{
    open();
    settle();
    const QMTime frame(1, 30);
    playback().seek(seconds(2));
    run(Slot::setWorkAreaStart);
    EXPECT_EQ(composition().workArea, QMTimeRange::fromStartEnd(seconds(2), seconds(10)));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set In Point"));

    playback().seek(seconds(1));
    run(Slot::setWorkAreaEnd);
    EXPECT_EQ(composition().workArea, QMTimeRange::fromStartEnd(seconds(2), seconds(2) + frame));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Out Point"));

    playback().seek(seconds(5));
    run(Slot::setWorkAreaStart);
    EXPECT_EQ(composition().workArea->start, seconds(2)); // the end minus one frame

    run(Slot::clearWorkArea);
    EXPECT_EQ(composition().workArea, std::nullopt);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Work Area"));
    undo.undo();
    undo.redo();
    run(Slot::clearWorkArea);
    undo.undo();
    EXPECT_TRUE(composition().workArea.has_value()); // the second clear left no step
}
