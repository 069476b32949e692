// Pictures of the sheet, its queue list and its banner for a person to look
// at (saved when QM_UI_SNAPSHOTS names a folder), and the layout facts that
// hold whatever the pictures show.

#include "workspace/sheets/ExportSheet.h"

#include "document/ProjectDocument.h"
#include "export/UserExportPresetStore.h"
#include "SheetFixtures.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "ui/state/EditorState.h"
#include "workspace/sheets/ExportQueueList.h"
#include "workspace/sheets/ExportStatusBanner.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SheetWidgets.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace sheetfixtures;

namespace {

// After the layouts have caught up with what was shown or hidden.
void saveSettledSnapshot(QWidget& widget, const QString& name)
{
    // Showing, hiding and resizing post layout events. A picture taken before the loop has handled
    // them would show the old geometry.
    runEventLoop(std::chrono::milliseconds(20));
    saveSnapshot(widget, name);
}

} // namespace

// One sheet and one queue are carried through all the pictures, so each step starts from the state
// that the one before it left behind. A new picture in the middle changes what the later ones
// show.
TEST(ExportSheetSnapshotTest, SheetQueueListAndBanner)
{
    ScratchSettings settings;
    ProjectDocument document;
    EditorState editor;
    ScriptedQueue queued;
    // Saved before the sheet is built, so that the preset is in its list when it is selected
    // further down.
    ASSERT_TRUE(UserExportPresetStore::add(
        UserExportPreset(QStringLiteral("Client review"), std::nullopt, 8, 160, ExportMediaChannels::videoAndAudio)));

    Composition c = composition(QStringLiteral("Launch Teaser"), QMSize(1920, 1080), true);
    c.workArea = QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(4));
    ExportSheet sheet(document, editor, queued.queue, c);
    sheet.show();
    sheet.setMotionBlurEnabled(true);
    // Everything fits the sheet's width; the settings scroll.
    EXPECT_LE(namedChild<QScrollArea>(sheet, "exportSettings")->widget()->minimumSizeHint().width(),
              namedChild<QScrollArea>(sheet, "exportSettings")->viewport()->width());
    saveSettledSnapshot(sheet, QStringLiteral("export-sheet"));
    // The maximum is read after the first picture, when the layout has settled; before that the
    // scroll range might not be known yet.
    namedChild<QScrollArea>(sheet, "exportSettings")
        ->verticalScrollBar()
        ->setValue(namedChild<QScrollArea>(sheet, "exportSettings")->verticalScrollBar()->maximum());
    saveSettledSnapshot(sheet, QStringLiteral("export-sheet-bottom"));

    // A saved preset selected, and the alert that saves one.
    namedChild<QScrollArea>(sheet, "exportSettings")->verticalScrollBar()->setValue(0);
    // Saved presets come after the built-in ones, so the last entry is the "Client review" added
    // above.
    sheet.setPresetID(sheet.allPresets().back().id);
    EXPECT_TRUE(namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->isVisible());
    saveSettledSnapshot(sheet, QStringLiteral("export-sheet-saved-preset"));
    sheet.openSavePresetAlert();
    // Opening the alert does not block, so it can be looked up, pictured and dismissed from here.
    QDialog* alert = shownPresetAlert(sheet);
    alert->adjustSize();
    saveSettledSnapshot(*alert, QStringLiteral("export-save-preset-alert"));
    // Dismissed without saving, so the preset list stays as it was and the alert is out of the way
    // for the next pictures.
    alert->reject();

    // Gives the sheet a job in each state, with the running one at 42%. The list, the banner and
    // the note checked below need jobs in the queue to appear.
    queued.fillWithEveryState(0.42);
    // The settings were scrolled back to the top for the preset picture, so they go to the bottom
    // again.
    namedChild<QScrollArea>(sheet, "exportSettings")
        ->verticalScrollBar()
        ->setValue(namedChild<QScrollArea>(sheet, "exportSettings")->verticalScrollBar()->maximum());
    EXPECT_TRUE(namedChild<ExportQueueList>(sheet, "queueList")->isVisible());
    EXPECT_TRUE(namedChild<ExportStatusBanner>(sheet, "statusBanner")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(sheet, "runningNote")->isVisible());
    saveSettledSnapshot(sheet, QStringLiteral("export-sheet-queue"));

    // A second list on the same queue, pictured by itself. Having no parent, it does not inherit
    // the sheet's palette, which is why that is copied.
    ExportQueueList list(queued.queue);
    list.setAutoFillBackground(true);
    list.setPalette(sheet.palette());
    // The width is fixed and the height follows the content, so all the cards are in the picture.
    list.resize(516, list.sizeHint().height());
    list.show();
    saveSettledSnapshot(list, QStringLiteral("export-queue-list"));

    // This banner and the one in the sheet watch the same queue, so the endings scripted below
    // change both.
    ExportStatusBanner banner(queued.queue);
    banner.resize(540, banner.sizeHint().height());
    banner.show();
    saveSettledSnapshot(banner, QStringLiteral("export-banner-rendering"));
    // next.mp4 gets its turn when running.mp4 has ended, so the completion is scripted before the
    // failure.
    queued.exports.complete(QStringLiteral("running.mp4"));
    queued.exports.fail(QStringLiteral("next.mp4"),
                        QStringLiteral("The disk is full. Free some space on the destination's drive, or choose "
                                       "another folder, and export again; nothing of the movie was kept."));
    ASSERT_TRUE(queued.waitFor(QStringLiteral("next.mp4"), ExportJob::State::Kind::failed));
    saveSettledSnapshot(sheet, QStringLiteral("export-sheet-failed"));
    // The sheet gives the banner room for the message's two lines.
    EXPECT_EQ(
        namedChild<ElidedLabel>(*namedChild<ExportStatusBanner>(sheet, "statusBanner"), "messageLabel")->height(),
        2
            * QFontMetrics(
                  namedChild<ElidedLabel>(*namedChild<ExportStatusBanner>(sheet, "statusBanner"), "messageLabel")
                      ->font())
                  .lineSpacing());
    // The size hint is read again, since the banner now shows a message where it had a progress
    // bar.
    banner.resize(540, banner.sizeHint().height());
    saveSettledSnapshot(banner, QStringLiteral("export-banner-failed"));
    queued.enqueue(QStringLiteral("final cut with a rather long name for the path.mp4"));
    queued.exports.complete(QStringLiteral("final cut with a rather long name for the path.mp4"));
    // The banner turns to this job when it has ended, so the wait comes before the picture.
    ASSERT_TRUE(queued.waitFor(QStringLiteral("final cut with a rather long name for the path.mp4"),
                               ExportJob::State::Kind::completed));
    // Narrower than before on purpose: at a width of 260 the path of the long file name cannot
    // fit, which forces the cut checked below.
    banner.resize(260, banner.sizeHint().height());
    saveSettledSnapshot(banner, QStringLiteral("export-banner-completed"));
    // The path is cut in the middle to fit.
    EXPECT_TRUE(namedChild<ElidedLabel>(banner, "pathLabel")->displayedText().contains(QChar(0x2026)));
}
