/*
 * Tests timeline drops at three levels: the mapping from a point to a time, row, layer and track;
 * the handling of each payload by TimelineDrops; and the drag events of a real panel. The first
 * two need no widget, as the panel state is given its size and offsets by hand. A drop changes the
 * document, selection, undo stack and status, partly after acceptDrop() has returned, so the event
 * loop has to run before results are read. File imports report their end through importFinished.
 * Positions assume 90 pixels and 30 frames per second and rows 34 high.
 */
#include "TimelineFixtures.h"

#include "support/Snapshot.h"
#include "support/TestMedia.h"
#include "timeline/drops/TimelineDropPayloads.h"
#include "timeline/drops/TimelineDrops.h"
#include "ui/state/EditorState.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The panel state of a timeline never shown, with the offsets and the
// visible size given.
struct Targeting {
    explicit Targeting(const Composition& shown) : workspace(projectWith(shown)), state(workspace.context)
    {
        // No widget is there to report a size, so the state has to be given one.
        state.setViewportSize(QSizeF(800, 300));
    }
    TimelineDropTarget at(double x, double y) { return TimelineDropTargeting::dropTarget(QPointF(x, y), state); }

    // Must stay declared before state, which is constructed from its context.
    TestWorkspace workspace;
    TimelinePanelState state;
};

// The body position of a content position, with the rows scrolled to the top left.
QPointF body(double contentX, double contentY)
{
    // The extra 1 steps over the divider beside the layer list. With list and divider taking 261,
    // content x 90 becomes body x 351.
    return QPointF(contentX + TimelinePanelState::listWidth + 1, contentY + TimelinePanelState::rulerHeight);
}

std::unique_ptr<QMimeData> payload(const char* format, const QByteArray& json)
{
    // The JSON goes in byte for byte, so malformed text can be tested too. Called as an argument,
    // the returned owner lives until the full expression ends, which covers the event loop that
    // drop() runs.
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(format), json);
    return data;
}

QByteArray idJson(const char* member, const QUuid& id)
{
    // QUuid prints lower-case digits; these are raised to upper case, and the asset test builds
    // the lower-case form itself to show that both are read.
    return QByteArray("{\"") + member + "\":\"" + id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"}";
}

MediaAsset clipAsset(const QString& name)
{
    // The path names no real file. Tests that import something replace the path, and the kind
    // where needed, with those of a file they wrote.
    return MediaAsset{.name = name,
                      .kind = MediaKind::video,
                      .path = QStringLiteral("/media/%1.mov").arg(name),
                      .duration = seconds(2),
                      .naturalSize = QMSize(320, 240),
                      .hasVideoTrack = true};
}

class TimelineDropsTest : public testing::Test {
protected:
    // A two-layer composition "Main" beside "Other", with one asset.
    TimelineDropsTest() : workspace(project()), state(workspace.context), drops(workspace.context, state)
    {
        state.setViewportSize(QSizeF(800, 300));
    }

    static QMProject project()
    {
        // Main has to be the composition that projectWith() makes active, since main() reads the
        // active one, while other() relies on index 1.
        Composition main = composition(2);
        main.name = QStringLiteral("Main");
        Composition other = composition(1);
        other.name = QStringLiteral("Other");
        QMProject made = projectWith(main);
        made.compositions.push_back(other);
        made.assets = {clipAsset(QStringLiteral("Clip"))};
        return made;
    }
    const Composition& main() { return *workspace.document.activeComposition(); }
    const Composition& other() { return workspace.document.project().compositions[1]; }
    // An unset message reads as a default QString, so callers can compare without testing the
    // optional first.
    QString status() { return workspace.editor().statusMessage().value_or(QString()); }
    QString undoName() { return workspace.undo.undoActionName(); }
    // Lets the event loop run briefly after the drop, so that work left for the loop can happen
    // before the test reads the document. The result only tells whether the drop was taken up. An
    // import may need longer than this, so file tests wait for importFinished.
    bool drop(const QMimeData& data, const QPointF& at)
    {
        const bool started = drops.acceptDrop(data, at);
        runEventLoop(std::chrono::milliseconds(1));
        return started;
    }

    // The order matters: state is built from the workspace, and drops from both, so they are also
    // torn down the other way round.
    TestWorkspace workspace;
    TimelinePanelState state;
    TimelineDrops drops;
};

} // namespace

TEST(TimelineDropTargetTest, LayersTakeTheRowIndexAndTheBlockUnderThePointer)
{
    Composition shown = composition(4);
    animate(shown.layers.mutableAt(1)); // 34 + 118 points when expanded
    Targeting target(shown);
    // Makes the second layer's block reach from 34 to 34 + 34 + 118 = 186, while the row index
    // goes on counting uniform rows of 34.
    target.workspace.editor().timelineView().expandPropertyRows(shown.layers[1].id);
    const QUuid second = shown.layers[1].id;
    struct Case {
        const char* name;
        QPointF offsets;
        QPointF location;
        TimelineDropTarget expected;
    };
    // In the ruler, 139 / 90 s is 46.3 frames, so frame 46. In the property rows, y 100 gives
    // index 100 / 34 = 2, yet it lies inside the second layer's block, which ends at 186. Scrolled
    // by 90 and 34, the point (45, 10) becomes content (135, 44): 1.5 s, frame 45, row 1. Far
    // below, the index stops at the layer count, 4, which means after the last layer.
    const Case cases[] = {
        {"the layer list", {0, 0}, {100, 40}, {QMTime::zero, 0, shown.layers[0].id, {}}},
        {"the ruler band", {0, 0}, {261 + 139, 10}, {frame(46), 0, std::nullopt, {}}},
        {"property rows: uniform index, the block's layer", {0, 0}, body(90, 100), {frame(30), 2, second, {}}},
        {"below the last layer", {0, 0}, body(0, 300), {QMTime::zero, 4, std::nullopt, {}}},
        {"scrolled", {90, 34}, body(45, 10), {frame(45), 1, second, {}}},
        {"past the end, not clamped", {0, 0}, body(1800, 10), {frame(600), 0, shown.layers[0].id, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, including those at zero, so that no case inherits the scroll position
        // of the one before.
        target.state.setOffsets(c.offsets.x(), c.offsets.y());
        EXPECT_EQ(target.at(c.location.x(), c.location.y()), c.expected);
    }
}

TEST(TimelineDropTargetTest, SequencesTakeTheTrackAndTheClipAtTheDropTime)
{
    Composition shown = composition(0, EditingMode::sequence);
    // With a single track, the first and last would be the same and the clamping check below would
    // show nothing.
    ASSERT_GE(shown.tracks.size(), 2u);
    Layer clip = solid(shown, 1, 3);
    clip.trackID = shown.tracks[0].id;
    shown.layers = {clip};
    Targeting target(shown);
    const QUuid first = shown.tracks[0].id;
    const QUuid last = shown.tracks.back().id;
    const qint64 lastIndex = qint64(shown.tracks.size()) - 1;
    // x 180 is 2 s, frame 60, inside the clip. x 270 is 3 s, where the clip ends, and the end
    // itself no longer counts as part of it.
    EXPECT_EQ(target.at(body(180, 10).x(), body(180, 10).y()), (TimelineDropTarget{frame(60), 0, clip.id, first}));
    // At the clip's end: not the clip.
    EXPECT_EQ(target.at(body(270, 10).x(), body(270, 10).y()), (TimelineDropTarget{frame(90), 0, {}, first}));
    // Far below the tracks, the index stays on the last track; layers instead allow one position
    // past the last.
    EXPECT_EQ(target.at(body(180, 900).x(), body(180, 900).y()), (TimelineDropTarget{frame(60), lastIndex, {}, last}));

    Composition bare = composition(0, EditingMode::sequence);
    bare.tracks.clear();
    Targeting none(bare);
    // Without tracks the time is still worked out, with index 0 and neither a clip nor a track.
    EXPECT_EQ(none.at(body(180, 10).x(), body(180, 10).y()), (TimelineDropTarget{frame(60), 0, {}, {}}));
}

TEST_F(TimelineDropsTest, ABehaviourIsStampedOntoTheLayerUnderThePointer)
{
    const QUuid first = main().layers[0].id;
    const QUuid second = main().layers[1].id;
    // Selects the other layer on purpose: the layer under the pointer must win over the selection.
    // y 40 falls in the second row, as 40 / 34 is 1.
    workspace.editor().selection().selectLayer(first);
    ASSERT_TRUE(
        drop(*payload(TimelineDropPayloads::behaviorFormat, R"({"behaviorID":"entrance.fade-in"})"), body(10, 40)));
    EXPECT_EQ(undoName(), QStringLiteral("Apply Fade In"));
    EXPECT_EQ(status(), QStringLiteral("Applied Fade In."));
    EXPECT_TRUE(main().layers[1].transform.opacity.isAnimated());
    EXPECT_FALSE(main().layers[0].transform.opacity.isAnimated());
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{second});
    EXPECT_TRUE(workspace.editor().timelineView().isPropertyRowsExpanded(second));
}

TEST_F(TimelineDropsTest, ABehaviourOffTheLayersGoesToTheSelectionOrAsksForALayer)
{
    const auto fadeIn = payload(TimelineDropPayloads::behaviorFormat, R"({"behaviorID":"entrance.fade-in"})");
    // Two closed rows end at y 68, so 250 is below both layers; with nothing selected either, the
    // drop has no layer to go to.
    drop(*fadeIn, body(10, 250));
    EXPECT_EQ(status(), QStringLiteral("Drop Fade In onto a clip segment."));
    EXPECT_FALSE(workspace.undo.canUndo());

    const QUuid first = main().layers[0].id;
    const QUuid second = main().layers[1].id;
    workspace.editor().selection().selectLayers({first, second});
    drop(*fadeIn, body(10, 250));
    EXPECT_EQ(status(), QStringLiteral("Applied Fade In."));
    EXPECT_TRUE(main().layers[0].transform.opacity.isAnimated());
    EXPECT_TRUE(main().layers[1].transform.opacity.isAnimated());
    // Both layers were stamped, but the selection shrinks from two to one.
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs().size(), 1);

    // A locked layer takes nothing.
    workspace.document.toggleLock({first, second}, workspace.undo);
    drop(*payload(TimelineDropPayloads::behaviorFormat, R"({"behaviorID":"entrance.fade-up"})"), body(10, 40));
    EXPECT_EQ(status(), QStringLiteral("Fade Up doesn\u2019t apply to that layer type."));
    // Unknown behaviours and unreadable payloads are skipped in silence.
    workspace.editor().setStatusMessage(std::nullopt);
    drop(*payload(TimelineDropPayloads::behaviorFormat, R"({"behaviorID":"no.such"})"), body(10, 40));
    // A number in place of the string and a missing member both make the payload unreadable, so
    // the drop is refused outright.
    EXPECT_FALSE(drop(*payload(TimelineDropPayloads::behaviorFormat, R"({"behaviorID":7})"), body(10, 40)));
    EXPECT_FALSE(drop(*payload(TimelineDropPayloads::behaviorFormat, "{}"), body(10, 40)));
    EXPECT_EQ(status(), QStringLiteral(""));
}

TEST_F(TimelineDropsTest, AnAssetBecomesALayerAtTheDropTimeAndRow)
{
    const MediaAsset asset = workspace.document.project().assets[0];
    // x 180 gives a start of 2 s and y 40 gives row 1, so the new layer goes between the two that
    // were there.
    ASSERT_TRUE(drop(*payload(TimelineDropPayloads::assetFormat, idJson("assetID", asset.id)), body(180, 40)));
    ASSERT_EQ(main().layers.size(), 3u);
    const Layer& added = main().layers[1];
    EXPECT_EQ(added.timeRange.start, seconds(2));
    EXPECT_EQ(undoName(), QStringLiteral("Add Clip"));
    EXPECT_EQ(status(), QStringLiteral("Added Clip to the timeline."));
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{added.id});
    // Lower-case identifiers read too; an asset no longer in the project adds nothing.
    const QByteArray lower = "{\"assetID\":\"" + asset.id.toString(QUuid::WithoutBraces).toUtf8() + "\"}";
    drop(*payload(TimelineDropPayloads::assetFormat, lower), body(0, 0));
    EXPECT_EQ(main().layers.size(), 4u);
    // The payload itself is well formed; only the lookup of its identifier in the project fails.
    drop(*payload(TimelineDropPayloads::assetFormat, idJson("assetID", QUuid::createUuid())), body(0, 0));
    EXPECT_EQ(main().layers.size(), 4u);
}

TEST_F(TimelineDropsTest, CompositionsNestUnlessThatWouldBeACycle)
{
    const auto dropComposition = [&](const QUuid& id) {
        return drop(*payload(TimelineDropPayloads::compositionFormat, idJson("compositionID", id)), body(90, 0));
    };
    // Dropping a composition on itself is told apart from a longer circle: it has its own message
    // and leaves no undo step.
    dropComposition(main().id);
    EXPECT_EQ(status(), QStringLiteral("Open another composition to nest this one."));
    EXPECT_FALSE(workspace.undo.canUndo());

    ASSERT_TRUE(dropComposition(other().id));
    EXPECT_EQ(undoName(), QStringLiteral("Add Other"));
    EXPECT_EQ(status(), QStringLiteral("Nested Other into the timeline."));
    ASSERT_EQ(main().layers.size(), 3u);
    EXPECT_EQ(main().layers[0].timeRange.start, seconds(1));

    // Other holding Main: nesting Other in Main would make a circle.
    const QUuid mainID = main().id;
    // Puts the nested layer straight into the project, without an undo step, to set up the circle.
    // The identifier is copied beforehand because the project changes inside the call.
    workspace.document.performWithoutUndo([&](QMProject& project) {
        project.compositions.mutableAt(1).layers.push_back(LayerFactory::precompositionLayer(
            mainID, *project.composition(mainID), project.compositions[1], QMTime::zero));
    });
    dropComposition(other().id);
    EXPECT_EQ(status(), QStringLiteral("That would create a circular nest."));
    EXPECT_EQ(main().layers.size(), 3u);
}

TEST_F(TimelineDropsTest, OneDropCanCarryACompositionAndAFile)
{
    QTemporaryDir folder;
    const QString still = folder.filePath(QStringLiteral("still.png"));
    QImage(32, 16, QImage::Format_ARGB32).save(still);
    const auto data = payload(TimelineDropPayloads::compositionFormat, idJson("compositionID", other().id));
    // The same data now holds two kinds of payload, and neither may keep the other from being
    // handled.
    data->setUrls({QUrl::fromLocalFile(still)});
    QSignalSpy imported(&drops, &TimelineDrops::importFinished);
    ASSERT_TRUE(drop(*data, body(0, 0)));
    // wait() notices only signals that arrive after it is called. The import may already have
    // finished while drop() ran the event loop, so the spy's record is looked at first.
    ASSERT_TRUE(!imported.isEmpty() || imported.wait(20000));
    // Two layers, the nested composition and the still make four. Both additions aim at index 0,
    // so the later one ends up on top.
    ASSERT_EQ(main().layers.size(), 4u);
    EXPECT_EQ(main().layers[0].name, QStringLiteral("still")); // the file's layer, added last
}

TEST_F(TimelineDropsTest, DroppedFilesAreImportedAndPlacedWithTheFirstFailureShown)
{
    QTemporaryDir folder;
    const QString still = folder.filePath(QStringLiteral("still.png"));
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    const QString broken = folder.filePath(QStringLiteral("broken.mp4"));
    QImage(32, 16, QImage::Format_ARGB32).save(still);
    ASSERT_TRUE(testmedia::writeFloatWav(tone, 48000, 1, testmedia::sine(4800, 1, 48000, 440, 0.5)));
    QFile file(broken);
    // The name ends like a movie but the content is plain text, so this file gets as far as the
    // import and fails there.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    file.close();
    // The still is in the library already: it gets no second entry.
    MediaAsset known = clipAsset(QStringLiteral("still"));
    known.kind = MediaKind::image;
    known.path = still;
    workspace.document.addAssets({known}, workspace.undo);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(still), QUrl::fromLocalFile(broken), QUrl::fromLocalFile(tone)});
    QSignalSpy imported(&drops, &TimelineDrops::importFinished);
    // Calls acceptDrop() directly, without the event loop that drop() would run, so the wait below
    // is already listening when the import's work comes in. Row 170 / 34 = 5 is past the end and
    // becomes 2, below both layers.
    ASSERT_TRUE(drops.acceptDrop(data, body(90, 34 * 5)));
    ASSERT_TRUE(imported.wait(20000));

    EXPECT_EQ(workspace.document.project().assets.size(), 3u); // Clip, still and the tone
    ASSERT_EQ(main().layers.size(), 4u);
    // Both at 1 s and at the bottom (index 2): the last file on top of the other.
    EXPECT_EQ(main().layers[2].name, QStringLiteral("tone"));
    EXPECT_EQ(main().layers[3].name, QStringLiteral("still"));
    EXPECT_EQ(main().layers[2].timeRange.start, seconds(1));
    EXPECT_EQ(main().layers[3].timeRange.start, seconds(1));
    EXPECT_EQ(main().layers[3].content.assetID(), std::optional<QUuid>(known.id));
    // Counts the files that were placed, not the three that were dropped.
    EXPECT_EQ(status(), QStringLiteral("Added 2 items to the timeline."));
    EXPECT_EQ(undoName(), QStringLiteral("Add tone"));
    ASSERT_TRUE(workspace.editor().errorMessage().has_value());
    EXPECT_TRUE(workspace.editor().errorMessage()->contains(QStringLiteral("broken.mp4")));
    // Only the last file placed stays selected.
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{main().layers[2].id});
}

TEST_F(TimelineDropsTest, WebAddressesAndPipesAreNeverOpened)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe.mov"));
    const QString picture = folder.filePath(QStringLiteral("pipe.png"));
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // ever does. A movie name and a picture name are both tried, so that neither kind of import
    // gets by unchecked.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(picture.toLocal8Bit().constData(), 0600), 0);

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.invalid/movie.mp4"))});
    QSignalSpy imported(&drops, &TimelineDrops::importFinished);
    drops.acceptDrop(web, body(0, 0));
    // importFinished comes even when the drop held nothing to import, so a listener is not left
    // waiting.
    ASSERT_TRUE(imported.wait(20000));
    EXPECT_EQ(main().layers.size(), 2u);
    EXPECT_FALSE(workspace.editor().errorMessage().has_value());
    EXPECT_EQ(status(), QStringLiteral(""));

    // A pipe would block whoever opens it; the import refuses it instead.
    QMimeData pipes;
    pipes.setUrls({QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(picture)});
    drops.acceptDrop(pipes, body(0, 0));
    // The same spy serves the second drop, as wait() looks for a new signal and not for the one
    // recorded earlier.
    ASSERT_TRUE(imported.wait(20000));
    EXPECT_EQ(main().layers.size(), 2u);
    EXPECT_EQ(workspace.document.project().assets.size(), 1u);
    ASSERT_TRUE(workspace.editor().errorMessage().has_value());
    // Both pipes fail, and the message names the one that came first in the list.
    EXPECT_TRUE(workspace.editor().errorMessage()->contains(QStringLiteral("pipe.mov")));
}

TEST(TimelineBodyDropTest, TheBodyHighlightsAcceptedDragsAndTakesTheDrop)
{
    Composition main = composition(1);
    Composition other = composition(1);
    other.name = QStringLiteral("Other");
    QMProject project = projectWith(main);
    project.compositions.push_back(other);
    PanelFixture fixture(project);
    // This local name hides the helper function body() for the rest of the test, which is why the
    // drop position below spells out 261.
    QWidget& body = fixture.body();
    auto* highlight = fixture.panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::dropHighlight));
    ASSERT_NE(highlight, nullptr);

    QMimeData text;
    text.setText(QStringLiteral("plain words"));
    QDragEnterEvent refused(QPoint(400, 60), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&body, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(highlight->isVisible());

    // The drag events keep only a pointer to this data, so it has to outlive each of them.
    const auto nest = payload(TimelineDropPayloads::compositionFormat, idJson("compositionID", other.id));
    QDragEnterEvent enter(QPoint(400, 60), Qt::CopyAction, nest.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&body, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(highlight->isVisible());
    // Taken while the highlight is still up; the leave event below removes it.
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-drop-highlight"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&body, &leave);
    EXPECT_FALSE(highlight->isVisible());

    // The leave ended the first drag, so a new one has to enter before anything can be dropped.
    QApplication::sendEvent(&body, &enter);
    QDropEvent dropped(QPointF(261 + 180, 40), Qt::CopyAction, nest.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&body, &dropped);
    EXPECT_FALSE(highlight->isVisible());
    // Gives the panel time to carry out the drop before the document is read. With 261 taken off,
    // x is 180, hence the start at 2 s.
    fixture.settle();
    ASSERT_EQ(fixture.shown().layers.size(), 2u);
    EXPECT_EQ(fixture.shown().layers[0].timeRange.start, seconds(2));
}
