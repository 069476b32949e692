// A move of one layer on the stage of a real document window reaches the
// screen at every step, however many layers the stage shows around it.

#include "support/EventLoop.h"
#include "support/PaintLog.h"
#include "support/StageTestSupport.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "render/CacheFolder.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "ui/state/EditorState.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/WorkspaceWindow.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// `count` small solids on a grid over a full-HD frame, four deep past 500,
// and the moved one (the fifth from the top) in the middle.
Composition gridOfSolids(int count)
{
    Composition composition = Composition::make({.duration = QMTime::fromSeconds(10)});
    std::vector<Layer> layers;
    for (int i = 0; i < count; ++i) {
        Layer layer(QStringLiteral("Solid %1").arg(i + 1),
                    LayerContent::solid(SolidContent(QMColor(double(i % 7) / 7, 0.5, 0.5, 1), QMSize{64, 64})),
                    QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)));
        layer.transform.position = i == 4
                                     ? AnimatedProperty::fromPoint(960.0, 540.0)
                                     : AnimatedProperty::fromPoint(40.0 + (i % 29) * 64, 40.0 + (i / 29 % 16) * 64);
        layers.push_back(std::move(layer));
    }
    composition.layers = CowVector<Layer>(std::move(layers));
    return composition;
}

} // namespace

TEST(StageMoveRepaintTest, EachStepOfAMovePaintsAmongFewAndManyLayers)
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    stagetest::clearSettings();
    for (const int count : {40, 2000}) {
        SCOPED_TRACE(count);
        ProjectDocument document(QMProject::make({.compositions = CowVector<Composition>({gridOfSolids(count)})}));
        UndoManager undo;
        WorkspaceWindowOptions options;
        options.player = std::make_unique<Player>(nullptr, nullptr);
        WorkspaceWindow window(document, undo, std::move(options));
        window.resize(1920, 1080);
        window.show();
        PlaybackController& playback = window.playback();
        ASSERT_TRUE(runEventLoopUntil([&] { return !playback.isBuilding() && playback.player().currentItem(); }));
        const QUuid moved = document.activeComposition()->layers[4].id;
        window.editor().selection().selectLayer(moved);
        window.commands().run("zoomStageActualSize");
        runEventLoop(std::chrono::milliseconds(50));
        auto* overlay = window.findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
        ASSERT_TRUE(overlay);
        ASSERT_EQ(overlay->boxes().size(), 1u);
        const QPoint press = overlay->boxes().front().anchor().toPoint();

        // On the application, so that widgets the stage makes during the
        // drag count too; the window is the only one shown.
        PaintLog paints;
        qApp->installEventFilter(&paints);
        QTest::mousePress(overlay, Qt::LeftButton, {}, press);
        for (int n = 1; n <= 5; ++n) {
            QTest::mouseMove(overlay, press + QPoint(5 * n, 3 * n));
            const size_t before = paints.painted.size();
            runEventLoop(std::chrono::milliseconds(30));
            EXPECT_GT(paints.painted.size(), before) << "move " << n << " shows";
        }
        qApp->removeEventFilter(&paints);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, press + QPoint(25, 15));
        runEventLoop(std::chrono::milliseconds(20));
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Layer"));
    }
}
