// The viewer and transport bar inside a real document window.

#include "support/StageControlsFixtures.h"

#include "platform/undo/UndoManager.h"
#include "stage/controls/TransportBar.h"
#include "stage/controls/ViewerControls.h"
#include "stage/controls/ZoomControls.h"
#include "stage/ViewerPanel.h"
#include "workspace/WorkspaceWindow.h"

#include <QDir>
#include <QImage>

namespace {

std::unique_ptr<Player> stillPlayer()
{
    return std::make_unique<Player>(std::make_unique<StageTestClock>(), std::unique_ptr<AudioOutput>());
}

} // namespace

TEST(StagePanelsTest, TheWindowShowsTheActiveCompositionInTheViewerWithItsControlsAndTransport)
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    clearStageTestSettings();
    const QMSize size(320, 180);
    Composition composition =
        fixtures::compositionOf(size, {fixtures::solidLayer(QMColor(1, 0, 0, 1), QMSize(160, 90), {160, 90})});
    ProjectDocument document(QMProject::make({.compositions = CowVector<Composition>({composition})}));

    UndoManager undo;
    UndoManager setupSteps;
    WorkspaceWindow::Options options;
    options.player = stillPlayer();
    WorkspaceWindow window(document, undo, std::move(options));
    window.show();
    ASSERT_TRUE(runEventLoopUntil([&] { return !window.playback().isBuilding(); }));

    auto* viewer = window.findChild<ViewerPanel*>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(window.findChild<TransportBar*>());
    auto* zoom = window.findChild<ZoomControls*>();
    ASSERT_TRUE(zoom);
    // The zoom controls know the viewer's size: the label names the fit.
    ASSERT_TRUE(runEventLoopUntil([&] { return viewer->viewSize().width() > 0; }));
    runEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(zoom->zoomLabel().startsWith(QStringLiteral("Fit"))) << zoom->zoomLabel().toStdString();
    EXPECT_EQ(viewer->compositionSize(), QSizeF(320, 180));

    // An edit of the composition reaches the viewer.
    const Composition& active = *document.activeComposition();
    document.updateCompositionSettings(active.name, QMSize(640, 360), active.frameRate, active.duration,
                                       active.backgroundColor, active.isTransparent, setupSteps);
    EXPECT_EQ(viewer->compositionSize(), QSizeF(640, 360));
    EXPECT_EQ(window.findChild<ViewerControls*>()->compositionSize(), QSizeF(640, 360));
    ASSERT_TRUE(runEventLoopUntil([&] { return !window.playback().isBuilding(); }));

    // The transport bar's items fit the centre column of a default window:
    // none is squeezed below its size (labels were cut off when sized in
    // points at the desktop's resolution).
    auto* bar = window.findChild<TransportBar*>();
    EXPECT_LE(bar->minimumSizeHint().width(), bar->width());

    const QString folder = qEnvironmentVariable("QM_STAGE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("window-with-viewer.png")));
}
