/*
 * Runs window commands by name against a workspace window and checks what they do to the
 * composition, selection, clipboard, playhead, view switches, status text and undo stack. A test
 * typically builds its layers, calls open(), arranges selection and playhead through editor() and
 * playback(), and then calls run(). Setup edits made through setupSteps or performWithoutUndo stay
 * off the `undo` stack, so what is found there comes from the commands. Playhead moves may land
 * after run() returns, which is why tests wait with settle() or runEventLoopUntil() before reading
 * it.
 */
#include "WorkspaceWindowFixture.h"
#include "render/StageScene.h"

#include "document/QMClipboard.h"
#include "support/StoredTimes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

class WindowCommandsTest : public WorkspaceWindowTest {
protected:
    // The clipboard is shared by the whole process, so content left by an earlier test could
    // otherwise satisfy or upset the checks here.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // The id must belong to a layer of the composition, because the lookup result is dereferenced
    // directly.
    const Layer& layer(const QUuid& id) const { return *composition().layer(id); }
    size_t layerCount() const { return composition().layers.size(); }
    PropertyAddress position(const QUuid& id) const
    {
        return PropertyAddress::transform(id, LayerTransform::Channel::position);
    }
    // Adds a layer that has sound but no picture, for commands that must turn such a layer down.
    // The media path need not exist, as the test using it does not play the file.
    QUuid addAudioLayer()
    {
        const MediaAsset asset{.name = QStringLiteral("tone.wav"),
                               .kind = MediaKind::audio,
                               .path = QStringLiteral("/nonexistent/tone.wav"),
                               .duration = QMTime::fromSeconds(5),
                               .hasAudioTrack = true};
        // Created outside the lambda so that the same id can go into the layer and back to the
        // caller.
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
    run("stepForward");
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime(1, 30); }));
    run("stepBackward");
    // The playhead is at frame 1, so the second step back would land before the start and must
    // stop at zero.
    run("stepBackward");
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime::zero; }));
    run("goToEnd");
    // The composition lasts 10 s at 30 frames per second: 300 frames, the last of which starts at
    // 299/30 s, not at 10 s.
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime(299, 30); }));
    run("goToStart");
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == QMTime::zero; }));
    EXPECT_FALSE(playback().isPlaying());
}

TEST_F(WindowCommandsTest, SplitReportsHowManySelectedLayersItCut)
{
    const QUuid a = addSolid(), b = addSolid(), c = addSolid();
    open();
    settle();
    // No layer has been selected yet, so nothing is cut and the status explains what the command
    // needs.
    run("splitAtPlayhead");
    EXPECT_EQ(status(), QStringLiteral("Move the playhead inside a selected layer to split it."));

    playback().seek(seconds(2));
    editor().selection().selectLayers({a, b, c});
    run("splitAtPlayhead");
    EXPECT_EQ(status(), QStringLiteral("Split 3 layers."));
    // Each of the three layers becomes a head and a tail, giving six. The status counts the layers
    // that were cut, while the undo name stays singular.
    EXPECT_EQ(layerCount(), 6u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Split Layer"));

    editor().selection().selectLayers({a}); // now the head, up to 2 s
    // 1 s lies inside the shortened head, so this split cuts one layer and the message uses the
    // singular.
    playback().seek(seconds(1));
    run("splitAtPlayhead");
    EXPECT_EQ(status(), QStringLiteral("Split 1 layer."));
}

TEST_F(WindowCommandsTest, LayerEditsOnTheSelection)
{
    const QUuid a = addSolid(), b = addSolid(), c = addSolid();
    open();

    editor().selection().selectLayers({a, b});
    run("duplicateSelection");
    EXPECT_EQ(layerCount(), 5u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Duplicate Layers"));
    // The originals stay selected, not the copies. The delete that follows therefore removes a and
    // b and leaves c with the two copies: 5 - 2 = 3.
    EXPECT_EQ(editor().selection().selectedLayerIDs(), (QSet<QUuid>{a, b}));

    run("deleteSelection");
    EXPECT_EQ(layerCount(), 3u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));
    EXPECT_TRUE(editor().selection().selectedLayerIDs().isEmpty());

    // Only keyframes selected: no layer goes, the keyframes are deselected.
    editor().selection().setSelectedKeyframes({addKeyframe(position(c), seconds(1))});
    run("deleteSelection");
    EXPECT_EQ(layerCount(), 3u);
    EXPECT_TRUE(editor().selection().selectedKeyframes().isEmpty());

    run("selectAllLayers");
    std::vector<QUuid> order;
    for (const Layer& l : composition().layers)
        order.push_back(l.id);
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>(order.begin(), order.end()));
    // The primary layer is the first one in composition order.
    EXPECT_EQ(editor().selection().primaryLayerID(), order.front());
}

TEST_F(WindowCommandsTest, SelectAllWithoutCompositionEmptiesTheSelection)
{
    // With no composition there are no layers to select, and the made-up id selected below must
    // not survive Select All.
    document->performWithoutUndo([](QMProject& project) { project.compositions = {}; });
    open();
    editor().selection().selectLayers({QUuid::createUuid()});
    run("selectAllLayers");
    EXPECT_TRUE(editor().selection().selectedLayerIDs().isEmpty());
    // There is no composition to take the new layer, so the selection has to stay empty.
    run("addSolidLayer");
    EXPECT_TRUE(editor().selection().selectedLayerIDs().isEmpty());
}

TEST_F(WindowCommandsTest, CopyTakesKeyframesBeforeLayersAndCountsWhatWasCopied)
{
    const QUuid a = addSolid();
    const QUuid k1 = addKeyframe(position(a), seconds(1));
    const QUuid k2 = addKeyframe(position(a), seconds(2));
    const std::optional<QUuid> mask = document->addMask(MaskShapePreset::rectangle, a, setupSteps);
    // A mask-path keyframe lives on the mask rather than in the layer's transform; it is the one
    // kind in this test that Copy cannot put on the clipboard.
    const QUuid maskKeyframe = addKeyframe(PropertyAddress::maskPath(a, *mask), seconds(1));
    open();

    editor().selection().selectLayers({a});
    editor().selection().setSelectedKeyframes({k1, k2});
    run("copy");
    EXPECT_EQ(status(), QStringLiteral("2 keyframe(s) copied."));
    ASSERT_TRUE(QMClipboard::keyframes());
    // Layer a is selected as well, so the missing layer payload shows that keyframes are copied
    // instead of the layer, not alongside it.
    EXPECT_FALSE(QMClipboard::layers());

    // Mask keyframes have no clipboard form: the count says what was copied.
    editor().selection().setSelectedKeyframes({k1, maskKeyframe});
    run("copy");
    EXPECT_EQ(status(), QStringLiteral("1 keyframe(s) copied."));

    // Keyframes that no longer exist: the stale selection goes, the layer is copied.
    editor().selection().setSelectedKeyframes({QUuid::createUuid()});
    run("copy");
    EXPECT_EQ(status(), QStringLiteral("1 layer(s) copied."));
    EXPECT_TRUE(editor().selection().selectedKeyframes().isEmpty());
    EXPECT_TRUE(QMClipboard::layers());
}

TEST_F(WindowCommandsTest, CopyAndCutWithNothingSelectedDoNothing)
{
    addSolid();
    open();
    // A marker text: had either command written to the clipboard, it would be gone. The unchanged
    // revision likewise shows that Cut edited nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const qint64 revision = document->revision();
    run("copy");
    run("cut");
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(document->revision(), revision);
}

TEST_F(WindowCommandsTest, CutRemovesOnlyWhatReachedTheClipboard)
{
    const QUuid a = addSolid(), b = addSolid();
    const QUuid k1 = addKeyframe(position(a), seconds(1));
    const std::optional<QUuid> mask = document->addMask(MaskShapePreset::rectangle, a, setupSteps);
    const QUuid maskKeyframe = addKeyframe(PropertyAddress::maskPath(a, *mask), seconds(1));
    open();

    editor().selection().selectLayers({a});
    editor().selection().setSelectedKeyframes({k1, maskKeyframe});
    // Two keyframes are selected but just k1 can be copied, so just k1 may be deleted; otherwise
    // Cut would lose the mask keyframe with no way to paste it back.
    run("cut");
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_TRUE(layer(a).transform.position.keyframes.empty());
    EXPECT_EQ(layer(a).masks.front().path.keyframes.size(), 1u); // never on the clipboard, so kept
    ASSERT_TRUE(QMClipboard::keyframes());
    EXPECT_EQ(QMClipboard::keyframes()->entries.front().keyframes.size(), 1u);
    // The keyframe selection is emptied even though the mask keyframe still exists. Layer a stays
    // selected, because this cut concerned keyframes and not layers.
    EXPECT_TRUE(editor().selection().selectedKeyframes().isEmpty());
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{a});
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    editor().selection().selectLayers({a, b});
    // With no keyframes selected any more, Cut falls through to the layers. Both go in one step,
    // so a single undo brings both back.
    run("cut");
    EXPECT_EQ(layerCount(), 0u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));
    EXPECT_TRUE(editor().selection().selectedLayerIDs().isEmpty());
    undo.undo();
    EXPECT_EQ(layerCount(), 2u);
}

TEST_F(WindowCommandsTest, PasteTakesTheProjectsFormatsBeforePlainText)
{
    const QUuid a = addSolid();
    const QUuid text = addText();
    open();
    settle();

    editor().selection().selectLayers({a});
    run("copy");
    playback().seek(seconds(2));
    // A text layer is selected on purpose: it could take plain text, yet the layer payload must
    // win and leave its string alone.
    editor().selection().selectLayers({text});
    run("paste");
    ASSERT_EQ(layerCount(), 3u);
    ASSERT_EQ(editor().selection().selectedLayerIDs().size(), 1u);
    const QUuid pasted = *editor().selection().selectedLayerIDs().begin();
    EXPECT_NE(pasted, a);
    // The pasted layer is placed at the playhead, which was moved to 2 s after copying.
    EXPECT_EQ(layer(pasted).timeRange.start, seconds(2));
    EXPECT_EQ(layer(text).content.textContent()->string, QStringLiteral("Text"));

    // Replaces the copied layer on the clipboard with bare text. Outer spaces are trimmed, while
    // the blank line between the words is kept.
    QGuiApplication::clipboard()->setText(QStringLiteral("  Hello\n\nWorld  "));
    editor().selection().selectLayers({text});
    // Cleared so that the check after the paste would notice any new message.
    editor().setStatusMessage(std::nullopt);
    run("paste");
    EXPECT_EQ(layer(text).content.textContent()->string, QStringLiteral("Hello\n\nWorld"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    // Plain text without a text layer to take it: nothing happens.
    editor().selection().selectLayers({a});
    const qint64 revision = document->revision();
    run("paste");
    EXPECT_EQ(document->revision(), revision);
}

TEST_F(WindowCommandsTest, PasteRefusesLayersOrKeyframesAtATimeNoProjectCanPlace)
{
    // A title with position keyframes at 0 s and 2 s, copied from another
    // program's clipboard with the first one moved to the lowest tick.
    const QUuid target = addSolid();
    open();
    settle();
    Layer title(QStringLiteral("Title"), LayerContent::text(TextContent()),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
    title.transform.position.keyframes = {Keyframe(QMTime::zero, PropertyValue::fromPoint({0, 0})),
                                          Keyframe(QMTime::fromSeconds(2), PropertyValue::fromPoint({100, 0}))};
    // Writing through QMClipboard and reading the JSON back gives a genuine payload. Changing a
    // single time in it later leaves that time as the sole reason for a refusal.
    QMClipboard::write(QMClipboard::LayerPayload({title}, {}, QMTime::zero));
    const QJsonObject layers =
        QJsonDocument::fromJson(QGuiApplication::clipboard()->mimeData()->data(QMClipboard::layerType())).object();
    QMClipboard::write(QMClipboard::KeyframePayload(
        {QMClipboard::KeyframePayload::Entry(
            QMClipboard::KeyframePayload::Channel::transform(LayerTransform::Channel::position),
            title.transform.position.keyframes)},
        QMTime::zero));
    const QJsonObject keyframes =
        QJsonDocument::fromJson(QGuiApplication::clipboard()->mimeData()->data(QMClipboard::keyframeType())).object();

    for (const auto& [type, tree] :
         {std::pair(QMClipboard::layerType(), layers), std::pair(QMClipboard::keyframeType(), keyframes)}) {
        SCOPED_TRACE(type.toStdString());
        std::optional<QStringList> firstKey;
        for (const QStringList& path : storedTimePaths(tree)) {
            // Joined with dots, the wanted path ends in "0.t": the time of the entry at index 0.
            // The keyframe at 2 s sits at index 1, so it does not match and stays valid.
            if (path.join(QLatin1Char('.')).endsWith(QLatin1String("0.t")))
                firstKey = path;
        }
        ASSERT_TRUE(firstKey);
        auto* mime = new QMimeData;
        mime->setData(
            type,
            QJsonDocument(replacedAt(tree, *firstKey, unplaceableTime()).toObject()).toJson(QJsonDocument::Compact));
        // The clipboard takes ownership of the mime data, so the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(mime);

        // Selecting a layer gives the keyframe payload somewhere to go, so a missing target cannot
        // be what stops the paste.
        editor().selection().selectLayers({target});
        const qint64 revision = document->revision();
        run("paste");
        EXPECT_EQ(document->revision(), revision);
        // The refusal must be complete: no new revision, no undo step, no extra layer, and no
        // keyframe on the target, not even the valid one at 2 s.
        EXPECT_FALSE(undo.canUndo());
        EXPECT_EQ(layerCount(), 1u);
        EXPECT_TRUE(layer(target).transform.position.keyframes.empty());
    }
}

TEST_F(WindowCommandsTest, ClipboardCommandsGoToAFocusedTextFieldFirst)
{
    const QUuid a = addSolid();
    open();
    auto* body = new QWidget;
    auto* field = new QLineEdit(QStringLiteral("field text"), body);
    (new QVBoxLayout(body))->addWidget(field);
    // The window takes ownership of body, and field belongs to body through its layout, so neither
    // is deleted here.
    window->setCentralWidget(body);
    window->activateWindow();
    // A widget gets keyboard focus only in an active window; without this wait the commands might
    // not find the field focused.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    field->selectAll();
    // A layer is selected too, so the checks below show the field being preferred over it.
    editor().selection().selectLayers({a});

    run("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("field text"));
    EXPECT_FALSE(QMClipboard::layers());
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    // The field's text is still selected after the copy, so Cut empties the field and leaves the
    // layer in place; Paste then puts the text back.
    run("cut");
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(layerCount(), 1u);
    run("paste");
    EXPECT_EQ(field->text(), QStringLiteral("field text"));

    // Nothing can be pasted into a read-only field: with one focused, Paste
    // pastes the copied layers.
    field->clearFocus();
    // With the focus gone from the field, the same command now copies the selected layer.
    run("copy");
    ASSERT_TRUE(QMClipboard::layers());
    field->setReadOnly(true);
    field->setFocus();
    // A read-only field can still hold the focus. Confirming it does makes sure the paste below
    // meets a focused field and passes it over.
    ASSERT_EQ(QApplication::focusWidget(), field);
    run("paste");
    EXPECT_EQ(layerCount(), 2u);
    EXPECT_EQ(field->text(), QStringLiteral("field text"));
}

TEST_F(WindowCommandsTest, NewLayersStartAtThePlayheadAndBecomeTheSelection)
{
    open();
    settle();
    playback().seek(seconds(1));

    run("addSolidLayer");
    // A new layer becomes the selection, so the primary layer id is how the test finds what a
    // command has just created.
    const QUuid solid = *editor().selection().primaryLayerID();
    EXPECT_EQ(layer(solid).kind(), LayerKind::solid);
    EXPECT_EQ(layer(solid).timeRange.start, seconds(1));
    EXPECT_EQ(layer(solid).content.solidContent()->color, QMColor(0.2, 0.2, 0.24, 1));
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{solid});

    run("addAdjustmentLayer");
    EXPECT_EQ(layer(*editor().selection().primaryLayerID()).kind(), LayerKind::adjustment);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Adjustment Layer"));

    run("addTextLayer");
    const QUuid text = *editor().selection().primaryLayerID();
    EXPECT_EQ(layer(text).kind(), LayerKind::text);
    // Adding text also opens the new layer for editing on the stage, so the user can type at once.
    EXPECT_EQ(editor().stageView().editingTextLayerID(), text);
}

TEST_F(WindowCommandsTest, LibraryTogglesHideTheColumnOnlyWhenItShowsTheirTab)
{
    open();
    using Tab = EditorState::LeftLibraryTab;
    const QString behaviorsMessage =
        QStringLiteral("Behaviours — drag a preset onto a clip, or select a layer and double-click.");
    // Starts on another tab. The first toggle must therefore switch tabs and keep the column open,
    // the second hide it, and the third show it again. The hint appears when the tab is shown, not
    // when it is hidden.
    editor().libraryView().setLeftLibraryTab(Tab::project);
    run("toggleBehaviors");
    EXPECT_TRUE(editor().libraryView().isMediaBrowserVisible());
    EXPECT_EQ(editor().libraryView().leftLibraryTab(), Tab::behaviors);
    EXPECT_EQ(status(), behaviorsMessage);
    // Without this, the hint from the first toggle would still be there when the hiding toggle is
    // checked.
    editor().setStatusMessage(std::nullopt);
    run("toggleBehaviors");
    EXPECT_FALSE(editor().libraryView().isMediaBrowserVisible());
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    run("toggleBehaviors");
    EXPECT_TRUE(editor().libraryView().isMediaBrowserVisible());
    EXPECT_EQ(status(), behaviorsMessage);

    // The column is open on Behaviours, so this switches it to Media; the next run finds Media
    // showing and hides the column.
    run("toggleMediaBrowser");
    EXPECT_EQ(editor().libraryView().leftLibraryTab(), Tab::media);
    EXPECT_TRUE(editor().libraryView().isMediaBrowserVisible());
    run("toggleMediaBrowser");
    EXPECT_FALSE(editor().libraryView().isMediaBrowserVisible());
}

TEST_F(WindowCommandsTest, SwitchesFlipOneFieldEach)
{
    open();
    struct Case {
        const char* command;
        // std::function accepts both the lambdas, which reach into a sub-view, and the plain
        // member function pointer used for animation mode.
        std::function<bool(const EditorState&)> read;
        bool initially;
    };
    const Case cases[] = {
        {"toggleInspector", [](const EditorState& e) { return e.inspectorView().isInspectorVisible(); }, true},
        {"toggleAnimationMode", &EditorState::isAnimationModeEnabled, false},
        {"toggleGrid", [](const EditorState& e) { return e.stageView().showsGrid(); }, false},
        {"toggleSafeAreas", [](const EditorState& e) { return e.stageView().showsSafeAreas(); }, false},
        {"toggleCentreGuides", [](const EditorState& e) { return e.stageView().showsGuides(); }, false},
        {"toggleTransformHandles", [](const EditorState& e) { return e.stageView().showsTransformHandles(); }, true},
        {"toggleMotionPaths", [](const EditorState& e) { return e.stageView().showsMotionPaths(); }, true},
        {"toggleMaskPaths", [](const EditorState& e) { return e.stageView().showsMasks(); }, true},
        {"toggleSnapping", [](const EditorState& e) { return e.timelineView().isSnappingEnabled(); }, true},
    };
    // Checks the default first, then runs the command twice: once to flip the value and once to
    // bring it back, which rules out a command that can only switch one way.
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(editor()), c.initially) << c.command;
        run(c.command);
        EXPECT_EQ(c.read(editor()), !c.initially) << c.command;
        run(c.command);
        EXPECT_EQ(c.read(editor()), c.initially) << c.command;
    }
}

TEST_F(WindowCommandsTest, SmartGuidesSwitchTheApplicationSettingWithAMessage)
{
    QTemporaryDir folder;
    // Redirects user settings to a temporary folder, so the real ones are neither read nor
    // changed. It has to come before reloadPreference(), which then picks up the empty folder; the
    // setting starts out on, as the first toggle turns it off.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    StageSceneBuilder::reloadPreference();
    open();
    // Opens the settings anew on each call, so it sees what the command stored and not the
    // editor's own state.
    const auto stored = [] {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"))
            .value(QStringLiteral("viewer.smartGuides"));
    };
    run("toggleSmartGuides");
    EXPECT_EQ(status(), QStringLiteral("Smart guides off."));
    EXPECT_FALSE(stored().toBool());
    run("toggleSmartGuides");
    EXPECT_EQ(status(), QStringLiteral("Smart guides on."));
    EXPECT_TRUE(stored().toBool());
}

TEST_F(WindowCommandsTest, ZoomStepsMultiplyTheStoredZoom)
{
    open();
    run("zoomTimelineIn");
    // The timeline starts at 90 pixels per second, so one step in gives 126.
    EXPECT_EQ(editor().timelineView().pixelsPerSecond(), 90 * 1.4);
    run("zoomTimelineOut");
    // The factor out is about 1/1.4. The comparison is exact, so the expected value repeats the
    // multiplications in the same order instead of assuming that rounding returns to 90.
    EXPECT_EQ(editor().timelineView().pixelsPerSecond(), 90 * 1.4 * 0.7142857142857143);

    // Zooming in starts from the stored fitted value: 0.5 × 1.25 = 0.625. Taking a step also ends
    // automatic fitting.
    editor().stageView().storeViewerZoom(0.5); // fitted
    run("zoomStageIn");
    EXPECT_EQ(editor().stageView().viewerZoom(), 0.625);
    EXPECT_FALSE(editor().stageView().isViewerZoomAutomatic());
    // Actual size is 1.0; one step in gives 1.25, and one step out returns to exactly 1.0.
    run("zoomStageActualSize");
    run("zoomStageIn");
    EXPECT_EQ(editor().stageView().viewerZoom(), 1.25);
    run("zoomStageOut");
    EXPECT_EQ(editor().stageView().viewerZoom(), 1.0);
    // 8 is the upper limit: a further step would give 10 and is held at 8.
    editor().stageView().setViewerZoom(8);
    run("zoomStageIn");
    EXPECT_EQ(editor().stageView().viewerZoom(), 8);
    run("zoomStageToFit");
    EXPECT_TRUE(editor().stageView().isViewerZoomAutomatic());
}

TEST_F(WindowCommandsTest, KeyframeNavigationVisitsEachTimeOnceStrictlyBeforeOrAfterThePlayhead)
{
    // Keyframes end up at 1 s on a, at 2, 3 and 5 s on b, and none on plain.
    const QUuid a = addSolid(), b = addSolid(), plain = addSolid();
    addKeyframe(position(a), seconds(1));
    addKeyframe(PropertyAddress::transform(b, LayerTransform::Channel::opacity), seconds(2));
    addKeyframe(PropertyAddress::transform(b, LayerTransform::Channel::rotation), seconds(3));
    addKeyframe(PropertyAddress::maskPath(b, *document->addMask(MaskShapePreset::rectangle, b, setupSteps)),
                seconds(5));
    open();
    settle();

    struct Case {
        // Empty means that the keyframes of all layers are considered; otherwise just those of the
        // selected ones.
        std::vector<QUuid> selected;
        double from;
        const char* command;
        std::optional<double> to; // none: the playhead stays
    };
    // The search excludes the playhead's own time: from 2 s, Next gives 3 and Previous gives 1,
    // although a keyframe sits at 2. With a alone selected, Next from 2 s finds nothing, since its
    // one keyframe is at 1 s.
    const Case cases[] = {
        {{}, 2, "nextKeyframe", 3},
        {{}, 2, "previousKeyframe", 1},
        {{}, 0.5, "previousKeyframe", std::nullopt},
        {{}, 5, "nextKeyframe", std::nullopt},
        {{}, 3, "nextKeyframe", 5}, // a mask-path keyframe counts
        {{a}, 2, "nextKeyframe", std::nullopt},
        {{plain}, 2, "previousKeyframe", std::nullopt},
        {{a, b}, 1, "nextKeyframe", 2},
    };
    for (const Case& c : cases) {
        editor().selection().selectLayers(c.selected);
        playback().seek(seconds(c.from));
        run(c.command);
        settle();
        // Where no target is expected, the playhead must still be at the time it started from.
        EXPECT_EQ(playhead(), seconds(c.to.value_or(c.from))) << c.command << " from " << c.from;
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
    run("nextKeyframe");
    settle();
    // The target lies inside the playhead's own frame: the seek snaps down to
    // its start, and the keyframe at 2 s is not reached.
    EXPECT_EQ(playhead(), seconds(1));
    run("nextKeyframe");
    settle();
    EXPECT_EQ(playhead(), seconds(1));

    run("previousKeyframe");
    settle();
    // 29999/30000 s is 29.999 frames, which snaps down to frame 29, so going back does leave the
    // frame at 1 s.
    EXPECT_EQ(playhead(), QMTime(29, 30));
}

TEST_F(WindowCommandsTest, MaskInsertionSelectsTheNewMaskAndShowsMasks)
{
    const QUuid a = addSolid();
    const QUuid audio = addAudioLayer();
    // Two masks are added beforehand, so the one the command inserts becomes "Mask 3".
    document->addMask(MaskShapePreset::rectangle, a, setupSteps);
    document->addMask(MaskShapePreset::rectangle, a, setupSteps);
    open();

    run("addMaskRectangle");
    EXPECT_EQ(layer(a).masks.size(), 2u); // nothing selected

    editor().selection().selectLayers({audio});
    // An audio layer has no picture to mask, so the command leaves no mask selected.
    run("addMaskEllipse");
    EXPECT_EQ(editor().stageView().selectedMaskID(), std::nullopt);

    editor().selection().selectLayers({a});
    // Masks are hidden first to show that inserting one turns their display back on; otherwise the
    // new, selected mask would be invisible.
    editor().stageView().setShowsMasks(false);
    run("addMaskEllipse");
    ASSERT_EQ(layer(a).masks.size(), 3u);
    EXPECT_EQ(layer(a).masks.back().name, QStringLiteral("Mask 3"));
    EXPECT_EQ(editor().stageView().selectedMaskID(), layer(a).masks.back().id);
    EXPECT_TRUE(editor().stageView().showsMasks());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Mask"));
    undo.undo();
    EXPECT_EQ(layer(a).masks.size(), 2u);
}

TEST_F(WindowCommandsTest, CropEntersAndLeavesCropModeForTheTargetLayer)
{
    const QUuid a = addSolid(), b = addSolid();
    open();
    run("cropSelection");
    EXPECT_EQ(editor().stageView().croppingLayerID(), std::nullopt);

    editor().selection().selectLayers({a});
    run("cropSelection");
    EXPECT_EQ(editor().stageView().croppingLayerID(), a);
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{a});
    // On the layer already being cropped, the same command leaves crop mode and confirms it in the
    // status.
    run("cropSelection");
    EXPECT_EQ(editor().stageView().croppingLayerID(), std::nullopt);
    EXPECT_EQ(status(), QStringLiteral("Crop applied."));

    editor().selection().selectLayers({b});
    run("cropSelection");
    // Cleared before the target changes, so that a leftover message cannot be mistaken for a new
    // one.
    editor().setStatusMessage(std::nullopt);
    editor().selection().selectLayers({a});
    // Crop mode is on for b while a is selected: the command moves cropping to a instead of ending
    // it, so no "Crop applied." may appear.
    run("cropSelection");
    EXPECT_EQ(editor().stageView().croppingLayerID(), a);
    EXPECT_NE(status(), QStringLiteral("Crop applied."));
}

TEST_F(WindowCommandsTest, ResetTransformOfTheSelectionIsOneUndoStep)
{
    const QUuid a = addSolid(), b = addSolid();
    document->updateLayer(a, QStringLiteral("Flip"), setupSteps,
                          [](Layer& l) { l.transform.flipHorizontally = true; });
    addKeyframe(position(a), seconds(1));
    document->setPropertyValue(PropertyValue::fromDouble(45),
                               PropertyAddress::transform(b, LayerTransform::Channel::rotation), QMTime::zero, false,
                               setupSteps);
    // A copy taken before the command, to compare both layers with after the undo.
    const Composition before = composition();
    open();

    editor().selection().selectLayers({a, b});
    run("resetTransform");
    // Reset centres the layer for the composition's size and drops its position keyframes, but
    // keeps the horizontal flip. Layer b, whose rotation was set to 45, returns to the plain
    // centred transform.
    LayerTransform expected = LayerTransform::centered(composition().size);
    expected.flipHorizontally = true;
    EXPECT_EQ(layer(a).transform, expected);
    EXPECT_EQ(layer(b).transform, LayerTransform::centered(composition().size));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Transform"));

    undo.undo();
    EXPECT_EQ(layer(a).transform, before.layer(a)->transform);
    EXPECT_EQ(layer(b).transform, before.layer(b)->transform);
    // One undo restored both layers and emptied the stack, so the command left a single step for
    // the whole selection.
    EXPECT_FALSE(undo.canUndo());

    undo.redo();
    run("resetTransform"); // already reset: no further step
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(WindowCommandsTest, WorkAreaCommandsUseThePlayhead)
{
    open();
    settle();
    const QMTime frame(1, 30);
    playback().seek(seconds(2));
    run("setWorkAreaStart");
    // There was no work area before, so its end defaults to the end of the composition at 10 s.
    EXPECT_EQ(composition().workArea, QMTimeRange::fromStartEnd(seconds(2), seconds(10)));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set In Point"));

    // The playhead is now before the start at 2 s. The end cannot pass the start, so it stops one
    // frame after it, at 2 s + 1/30 s.
    playback().seek(seconds(1));
    run("setWorkAreaEnd");
    EXPECT_EQ(composition().workArea, QMTimeRange::fromStartEnd(seconds(2), seconds(2) + frame));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Out Point"));

    // 5 s lies beyond the end, so the start is held one frame before it, which is 2 s again.
    playback().seek(seconds(5));
    run("setWorkAreaStart");
    EXPECT_EQ(composition().workArea->start, seconds(2)); // the end minus one frame

    run("clearWorkArea");
    EXPECT_EQ(composition().workArea, std::nullopt);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Work Area"));
    // Undo and redo leave the area cleared, with the first clear on top of the stack. Clearing
    // again changes nothing and must add no step, so the next undo takes back the first clear and
    // the area returns.
    undo.undo();
    undo.redo();
    run("clearWorkArea");
    undo.undo();
    EXPECT_TRUE(composition().workArea.has_value()); // the second clear left no step
}
