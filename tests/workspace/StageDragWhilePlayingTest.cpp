// Dragging on the stage of a real document window while the composition
// plays: each drag writes its values to the document, at most once a frame
// period, and the played frames show them; nothing is drawn on the
// interface thread for a step, the player is neither sought nor given a new
// item, and the release leaves one named undo step while playing goes on.

#include "support/StageTestSupport.h"
#include "support/TestClocks.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "render/CompositionInstruction.h"
#include "stage/PlaybackAppearance.h"
#include "stage/overlays/CropOverlay.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "stage/views/StagePicture.h"
#include "support/EventLoop.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

constexpr double playedFramePeriod = 1.0 / 30;

// The colour of the frame on screen at composition point `p` (y up).
QColor colourOfPlayedFrameAt(const Player& player, const QPointF& p)
{
    const QImage frame = player.currentFrame();
    return frame.pixelColor(int(p.x()), frame.height() - 1 - int(p.y()));
}

struct PlayingDragCase {
    const char* what;
    const char* undoName;
    // Sets the window up for the drag; where its press goes, on which widget.
    std::function<std::pair<QWidget*, QPoint>(WorkspaceWindow&, const QUuid& layerID)> start;
    // Where the drag's n-th move goes, from the press.
    std::function<QPoint(const QPoint& press, int n)> move;
    // The value the drag writes, read from the layer.
    std::function<double(const Layer&)> value;
};

} // namespace

TEST(StageDragWhilePlayingTest, TheDragWritesAtMostOnceAFrameAndThePlayedFramesShowIt)
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    stagetest::clearSettings();
    // The overlays stay on the stage while playing.
    stagetest::settings().setValue(PlaybackAppearance::cleanPreferenceKey(), false);

    const std::vector<PlayingDragCase> cases{
        {"a move of the layer", "Move Layer",
         [](WorkspaceWindow& window, const QUuid& id) -> std::pair<QWidget*, QPoint> {
             window.editor().selection().selectLayer(id);
             auto* overlay = window.findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
             if (!overlay || overlay->boxes().size() != 1)
                 return {nullptr, {}};
             return {overlay, overlay->boxes().front().anchor().toPoint()};
         },
         [](const QPoint& press, int n) { return press + QPoint(4 + 3 * n, 0); },
         [](const Layer& layer) { return layer.transform.position.pointValueAt(QMTime::zero).x; }},
        {"a crop edge", "Crop Layer",
         [](WorkspaceWindow& window, const QUuid& id) -> std::pair<QWidget*, QPoint> {
             window.editor().selection().selectLayer(id);
             window.editor().beginCropping(id);
             runEventLoop(std::chrono::milliseconds(20));
             auto* overlay = window.findChild<CropOverlay*>(QStringLiteral("cropOverlay"));
             const std::optional<CropOverlay::Layout> layout = overlay ? overlay->layout() : std::nullopt;
             if (!layout)
                 return {nullptr, {}};
             // The left edge bar's middle.
             return {overlay, ((layout->cropQuad[0] + layout->cropQuad[3]) / 2).toPoint()};
         },
         [](const QPoint& press, int n) { return press + QPoint(2 + n, 0); },
         [](const Layer& layer) { return layer.crop.left.doubleValueAt(QMTime::zero, 0); }},
    };

    for (const PlayingDragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A red solid on black; a clock that moves only when the test moves it.
        Layer solid = fixtures::solidLayer(QMColor(1, 0, 0, 1), QMSize(80, 60), {100, 90}, QStringLiteral("Red"));
        Composition composition = fixtures::compositionOf(QMSize(320, 180), {solid});
        composition.backgroundColor = QMColor(0, 0, 0, 1);
        composition.duration = QMTime::fromSeconds(10);
        ProjectDocument document(QMProject::make({.compositions = CowVector<Composition>({composition})}));
        UndoManager undo;
        auto* clock = new ManualClock;
        WorkspaceWindowOptions options;
        options.player = std::make_unique<Player>(std::unique_ptr<PlaybackClock>(clock), nullptr);
        WorkspaceWindow window(document, undo, std::move(options));
        window.show();
        PlaybackController& playback = window.playback();
        Player& player = playback.player();
        ASSERT_TRUE(runEventLoopUntil([&] { return !playback.isBuilding() && player.currentItem(); }));
        const auto [widget, press] = c.start(window, solid.id);
        ASSERT_TRUE(widget);

        playback.play();
        ASSERT_TRUE(playback.isPlaying());
        runEventLoop(std::chrono::milliseconds(20));
        ASSERT_TRUE(widget->isVisible());
        const auto item = player.currentItem();
        const Player::FrameCounts atPlay = player.frameCounts();
        const qint64 seeks = atPlay.seeks;
        const qint64 drawnByController = playback.stagePicturesDrawn();
        const double start = c.value(*document.activeComposition()->layer(solid.id));
        int writes = 0;
        QObject::connect(&document, &ProjectDocument::revisionChanged, &window, [&] { ++writes; });

        // A burst of moves, as a pointer sends them, within a frame period
        // or a little more.
        QTest::mousePress(widget, Qt::LeftButton, {}, press);
        QElapsedTimer burst;
        burst.start();
        constexpr int moves = 12;
        for (int n = 1; n <= moves; ++n)
            QTest::mouseMove(widget, c.move(press, n));
        const double burstSeconds = double(burst.nsecsElapsed()) / 1e9;
        EXPECT_TRUE(document.isInteracting());
        EXPECT_GE(writes, 1) << "the first step is written at once";
        EXPECT_LE(writes, 2 + int(burstSeconds / playedFramePeriod)) << moves << " moves in " << burstSeconds << " s";

        // The step that waits is written within the next frame period, and
        // the player draws it from then on.
        const int burstWrites = writes;
        runEventLoop(std::chrono::milliseconds(100));
        EXPECT_LE(writes, burstWrites + 1);
        const auto valueNow = [&] { return c.value(*document.activeComposition()->layer(solid.id)); };
        const auto valueDrawn = [&] {
            const auto* drawn =
                dynamic_cast<const QMCompositionInstruction*>(player.videoComposition().instructions.at(0).get());
            return drawn ? c.value(*drawn->plan.composition.layer(solid.id)) : start;
        };
        ASSERT_TRUE(runEventLoopUntil([&] { return valueDrawn() == valueNow(); }));
        EXPECT_NE(valueNow(), start);
        // The frames already drawn ahead are shown in their time; a frame
        // asked for after the step shows it.
        const Composition edited = *document.activeComposition();
        bool shown = false;
        int frame = 0;
        while (frame < Player::maxFramesInFlight + 2 && !shown) {
            ++frame;
            clock->advance(playedFramePeriod + 1e-7);
            ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(frame, 30); })) << frame;
            const Layer& layer = *edited.layer(solid.id);
            // The solid's left edge, as the edit leaves it: moved or cropped.
            const double left = layer.transform.position.pointValueAt(QMTime::zero).x - 40
                              + layer.crop.left.doubleValueAt(QMTime::zero, 0);
            shown = colourOfPlayedFrameAt(player, {left + 1, 90}).red() > 200
                 && colourOfPlayedFrameAt(player, {left - 2, 90}).red() < 50;
        }
        EXPECT_TRUE(shown) << "no played frame showed the step";

        // Five seconds of playing with the drag going on, a move a frame:
        // every frame due is shown, and the counts say so.
        while (frame < 150) {
            ++frame;
            QTest::mouseMove(widget, c.move(press, moves + frame % 5));
            clock->advance(playedFramePeriod + 1e-7);
            ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(frame, 30); })) << frame;
        }
        const Player::FrameCounts after = player.frameCounts();
        EXPECT_EQ(after.shown - atPlay.shown, 150);
        EXPECT_EQ(after.dropped - atPlay.dropped, 0);

        QTest::mouseRelease(widget, Qt::LeftButton, {}, c.move(press, moves));
        runEventLoop(std::chrono::milliseconds(20));
        EXPECT_FALSE(document.isInteracting());
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(c.undoName));
        EXPECT_TRUE(playback.isPlaying());
        EXPECT_EQ(player.currentItem(), item) << "the timeline was not built again";
        EXPECT_EQ(player.frameCounts().seeks, seeks) << "the player was not sought";
        EXPECT_EQ(playback.stagePicturesDrawn(), drawnByController) << "no picture drawn on the interface thread";
        auto* picture = window.findChild<StagePicture*>(QStringLiteral("stagePicture"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->cover(), StagePicture::Cover::none) << "the stage shows the played frames";
        playback.pause();
        undo.undo();
        EXPECT_EQ(c.value(*document.activeComposition()->layer(solid.id)), start);
    }
}
