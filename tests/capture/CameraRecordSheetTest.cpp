/*
 * Drives CameraRecordSheet as a user would, by clicks, keys and menu choices, and checks its
 * controls, the alert, the imported clip and the recording index. A FakeCameraSession stands
 * behind the sheet in all tests but one, so a test decides when a finish succeeds, fails or stays
 * pending; the full-disk test uses the real session on generated sources. Script values must be
 * set before the sheet opens if its preparation is to show them. The script's counters tell what
 * the sheet asked of its session.
 */
#include "capture/sheets/CameraRecordSheet.h"

#include "FakeCameraSession.h"
#include "GeneratedCameraProvider.h"
#include "capture/RecordingIndex.h"
#include "capture/RecordingStorage.h"
#include "capture/views/RecordingClockLabel.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/NamedChild.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"
#include "ui/state/EditorState.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The sheet is declared last and so destroyed first, while the workspace it works on and the
// script its session uses still exist. The home directory and XDG_DATA_HOME come first, so that
// whatever looks up the data directory later finds the temporary one.
class CameraRecordSheetTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // Builds and shows a sheet on the current script. The sheet takes ownership of the session,
    // and `session` is only a borrowed pointer, valid until the sheet is reset or replaced by
    // another call. Replacing `script` affects only the sheets opened afterwards.
    void open()
    {
        auto made = std::make_unique<FakeCameraSession>(script);
        session = made.get();
        sheet = std::make_unique<CameraRecordSheet>(workspace.context, nullptr, std::move(made));
        sheet->show();
    }

    // The controls are found by object name within the current sheet, anew at each call, so a
    // reopened sheet is never asked through a stale pointer.
    QPushButton* recordButton() const { return namedChild<QPushButton>(*sheet, "recordButton"); }
    QPushButton* cancelButton() const { return namedChild<QPushButton>(*sheet, "cancelButton"); }
    QComboBox* cameraMenu() const { return namedChild<QComboBox>(*sheet, "cameraMenu"); }
    QComboBox* microphoneMenu() const { return namedChild<QComboBox>(*sheet, "microphoneMenu"); }
    QLabel* card() const { return namedChild<QLabel>(*sheet, "cameraMessageCard"); }
    bool clockShown() const { return namedChild<QWidget>(*sheet, "recordingClockRow")->isVisible(); }

    // A picture the import takes as a finished movie would be taken.
    QString writtenClip()
    {
        const QString path = home.filePath(QStringLiteral("Webcam-clip.png"));
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    TestWorkspace workspace;
    std::shared_ptr<FakeCameraSession::Script> script = std::make_shared<FakeCameraSession::Script>();
    FakeCameraSession* session = nullptr;
    std::unique_ptr<CameraRecordSheet> sheet;
};

// Each row gives a state and how the controls must stand in it. The sheet is taken there by its
// own button: no click for the first two states, one to record, and a second to begin finishing.
TEST_F(CameraRecordSheetTest, ThroughItsStates)
{
    enum class State { notRunning, ready, recording, finishing };
    struct Row {
        State state;
        bool clock;
        const char* button;
        bool buttonEnabled;
        bool cancelEnabled;
        bool menusEnabled;
    };
    const Row rows[] = {
        {State::notRunning, false, "Record", false, true, true},
        {State::ready, false, "Record", true, true, true},
        // The button's text doubles the "&" so that it shows.
        {State::recording, true, "Stop && Add", true, true, false},
        {State::finishing, true, "Stop && Add", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        // A new script for each row, so that the error of the first one does not keep the later
        // rows from running.
        script = std::make_shared<FakeCameraSession::Script>();
        if (row.state == State::notRunning)
            script->error = QStringLiteral("Could not connect to the selected capture device.");
        open();
        EXPECT_EQ(sheet->size(), QSize(560, 480));
        if (row.state == State::recording || row.state == State::finishing)
            recordButton()->click();
        // The fake leaves the finish pending until told otherwise, so the sheet stays in this
        // state while it is checked.
        if (row.state == State::finishing)
            recordButton()->click();
        EXPECT_EQ(clockShown(), row.clock);
        EXPECT_EQ(recordButton()->text(), QString::fromUtf8(row.button));
        EXPECT_EQ(recordButton()->isEnabled(), row.buttonEnabled);
        EXPECT_EQ(cancelButton()->isEnabled(), row.cancelEnabled);
        EXPECT_EQ(cameraMenu()->isEnabled(), row.menusEnabled);
        EXPECT_EQ(microphoneMenu()->isEnabled(), row.menusEnabled);
        sheet.reset();
    }
}

TEST_F(CameraRecordSheetTest, MenusShowTheDevicesAsTheyAreNamed)
{
    open();
    ASSERT_EQ(cameraMenu()->count(), 2);
    // A markup-like name is shown as it stands.
    EXPECT_EQ(cameraMenu()->itemText(1), QStringLiteral("<b>Desk</b> Camera"));
    EXPECT_EQ(cameraMenu()->currentText(), QStringLiteral("Front Camera"));
    EXPECT_EQ(microphoneMenu()->currentText(), QStringLiteral("Headset"));

    // With no camera at all the menu is empty and disabled.
    script->cameras.clear();
    script->error = QStringLiteral("No camera is available.");
    open();
    EXPECT_EQ(cameraMenu()->count(), 0);
    EXPECT_FALSE(cameraMenu()->isEnabled());
    // The session does not run here, yet the microphones can still be chosen: the missing camera
    // closes only its own menu.
    EXPECT_TRUE(microphoneMenu()->isEnabled());
    EXPECT_EQ(card()->text(), QStringLiteral("No camera is available."));
    EXPECT_FALSE(recordButton()->isEnabled());
}

// All four combinations of a refusal and an error. With both present, as in the last row, the
// refusal is shown and the error gives way.
TEST_F(CameraRecordSheetTest, TheCardPutsAPermissionBeforeTheLastError)
{
    struct Row {
        std::optional<QString> permission;
        std::optional<QString> error;
        std::optional<QString> shown;
    };
    const QString denied = CameraCaptureSession::cameraDeniedMessage();
    const QString failed = QStringLiteral("Could not connect to the selected capture device.");
    const Row rows[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, failed, failed},
        {denied, std::nullopt, denied},
        {denied, failed, denied},
    };
    for (const Row& row : rows) {
        script->permission = row.permission;
        script->error = row.error;
        open();
        EXPECT_EQ(card()->isVisible(), bool(row.shown));
        EXPECT_EQ(card()->text(), row.shown.value_or(QString()));
        // Plain text, so that a message containing a device name with markup would be shown as
        // written.
        EXPECT_EQ(card()->textFormat(), Qt::PlainText);
    }
    // The Linux meaning of a refused camera, not another platform's settings.
    EXPECT_FALSE(denied.contains(QStringLiteral("System Settings")));
}

TEST_F(CameraRecordSheetTest, ChoosingADeviceReconfiguresButTheFirstValuesDoNot)
{
    open();
    // Opening prepares once. Filling the menus with their first values must not count as a choice,
    // or the devices would be configured a second time at once.
    EXPECT_EQ(script->prepares, 1);
    EXPECT_EQ(script->applies, 0);
    // Emits the signal of a choice by the user, which merely setting the current index would not
    // send.
    cameraMenu()->activated(1);
    EXPECT_EQ(session->selectedVideoID(), QStringLiteral("cam1"));
    EXPECT_EQ(script->applies, 1);
    // Choosing what is chosen already changes nothing.
    cameraMenu()->activated(1);
    EXPECT_EQ(script->applies, 1);
    // Entry 0 is mic0, the microphone selected already, so this too leaves the count at one.
    microphoneMenu()->activated(0);
    EXPECT_EQ(script->applies, 1);
}

// beginRecording throws here. The sheet must catch it, pass the text on to the editor and stay as
// it was, ready for another try.
TEST_F(CameraRecordSheetTest, AFailingRecordReachesTheWindowsAlert)
{
    script->beginFailure = CaptureError::Kind::alreadyRecording;
    open();
    recordButton()->click();
    EXPECT_EQ(workspace.editor().errorMessage(), QStringLiteral("A recording is already in progress."));
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    EXPECT_FALSE(clockShown());
}

TEST_F(CameraRecordSheetTest, ADiskFillingUpEndsTheRecordingAtOnceAndSaysSoOnce)
{
    // The real session, on generated sources.
    auto made = std::make_unique<CameraCaptureSession>(std::make_unique<capturetest::GeneratedProvider>(
        std::make_shared<capturetest::GeneratedProvider::Settings>()));
    CameraCaptureSession& real = *made;
    sheet = std::make_unique<CameraRecordSheet>(workspace.context, nullptr, std::move(made));
    sheet->show();
    ASSERT_TRUE(runEventLoopUntil([&] { return real.isSessionRunning(); }));
    int alerts = 0;
    // Only changes that set a message are counted; clearing one emits the same signal but adds
    // nothing.
    QObject::connect(&workspace.editor(), &EditorState::errorMessageChanged, sheet.get(),
                     [&] { alerts += workspace.editor().errorMessage() ? 1 : 0; });

    recordButton()->click();
    ASSERT_TRUE(real.isRecording());
    // Read after the recording began, when its file already exists. Had there been none, value(0)
    // would give an empty name instead of failing.
    const QDir recordings(home.path() + QStringLiteral("/Quillmoor/Recordings"));
    const QString movie = recordings.filePath(recordings.entryList({QStringLiteral("*.mov")}).value(0));
    // Two whole fragments at least.
    ASSERT_TRUE(runEventLoopUntil([&] { return QFileInfo(movie).size() > 20000; }));
    // More time beyond the first fragments, so that enough is on disk before the limit for the
    // length checked further down.
    runEventLoop(std::chrono::milliseconds(1200));
    {
        // The disk has room for a few more bytes only. No Stop: the
        // recording ends by itself once a write fails.
        const FileSizeLimit limit(QFileInfo(movie).size() + 600);
        // Both must end: the session's recording, and the sheet's own handling of the failure.
        EXPECT_TRUE(
            runEventLoopUntil([&] { return !real.isRecording() && !sheet->isBusy(); }, std::chrono::seconds(5)));
    }
    ASSERT_TRUE(runEventLoopUntil([&] { return alerts > 0; }, std::chrono::seconds(5)));
    const QString alert = workspace.editor().errorMessage().value_or(QString());
    // The reason between the two checked parts comes from the system and is therefore left open.
    EXPECT_TRUE(alert.startsWith(QStringLiteral("Could not write the recording file: "))) << alert.toStdString();
    EXPECT_TRUE(alert.endsWith(QStringLiteral(". The part recorded until then plays and is kept in %1.").arg(movie)))
        << alert.toStdString();

    // The sheet is ready to record again, the preview still running; the
    // kept part is not imported, as at "Stop & Add".
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    EXPECT_TRUE(recordButton()->isEnabled());
    EXPECT_FALSE(clockShown());
    EXPECT_FALSE(card()->isVisible());
    EXPECT_TRUE(workspace.document.project().assets.empty());
    if (const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS"); !folder.isEmpty())
        sheet->grab().save(QDir(folder).filePath(QStringLiteral("camera-sheet-after-full-disk.png")));

    // What reached the disk before it filled plays.
    const MediaProbe probe = MediaProbe::probe(movie, MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    // A little below the 1.2 s waited above, because the fragment being written when the disk
    // filled is lost.
    EXPECT_GE(probe.duration.seconds(), 0.9);
    EXPECT_FALSE(FrameGrabber(movie).imageAt(MediaTime::make(1, 2)).image.isNull());
    // Told once.
    runEventLoop(std::chrono::milliseconds(100));
    // The failure could be told both by the recording ending and by its finish; the loop has run
    // on so that a second alert would have been counted.
    EXPECT_EQ(alerts, 1);
}

TEST_F(CameraRecordSheetTest, StopAndAddImportsTheClipAndCloses)
{
    open();
    QTest::keyClick(sheet.get(), Qt::Key_Return); // Record, the default button
    ASSERT_TRUE(session->isRecording());
    // Long enough to show that the time advances, and short of a full second, so the clock still
    // reads 00:00.
    ASSERT_TRUE(runEventLoopUntil([&] { return sheet->elapsed() >= 0.25; }));
    EXPECT_EQ(namedChild<RecordingClockLabel>(*sheet, "recordingClock")->text(), QStringLiteral("00:00"));

    QTest::keyClick(sheet.get(), Qt::Key_Return); // Stop & Add
    ASSERT_TRUE(sheet->isBusy());
    // Escape waits while the clip is finished.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    // Only now does the finish end; the sheet then imports the clip and closes from the event
    // loop.
    session->finishWith(writtenClip());
    ASSERT_TRUE(runEventLoopUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    const QMProject& project = workspace.document.project();
    // One asset in the project and one layer on the timeline: importing alone would not be enough.
    ASSERT_EQ(project.assets.size(), 1u);
    ASSERT_EQ(project.activeComposition()->layers.size(), 1u);
    EXPECT_EQ(workspace.editor().statusMessage(),
              QStringLiteral("Webcam — added %1 to the timeline.").arg(project.assets[0].name));
    EXPECT_FALSE(workspace.editor().errorMessage());
}

// A finish that fails must give the sheet back to the user instead of closing it, with nothing
// imported.
TEST_F(CameraRecordSheetTest, AFailedFinishKeepsTheSheetOpenToRecordAgain)
{
    open();
    recordButton()->click();
    recordButton()->click();
    // Ends the finish begun by the second click; without that click there would be none to fail.
    session->failFinish(CaptureError(CaptureError::Kind::writerFailed));
    ASSERT_TRUE(runEventLoopUntil([&] { return !sheet->isBusy(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(workspace.editor().errorMessage(), QStringLiteral("Could not write the recording file."));
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    EXPECT_FALSE(clockShown());
    EXPECT_TRUE(workspace.document.project().assets.empty());
}

TEST_F(CameraRecordSheetTest, ClosingWhileFinishingImportsNothingAndSaysNothing)
{
    open();
    recordButton()->click();
    recordButton()->click();
    // The window goes away with its sheet.
    sheet->done(QDialog::Rejected);
    EXPECT_EQ(script->stops, 1);
    // Whatever still answers the cancelled finish gets its turn before the silence is checked.
    runEventLoop(std::chrono::milliseconds(50));
    EXPECT_FALSE(workspace.editor().errorMessage());
    EXPECT_FALSE(workspace.editor().statusMessage());
    EXPECT_TRUE(workspace.document.project().assets.empty());
}

TEST_F(CameraRecordSheetTest, EscapeWhileRecordingClosesAndStopsAtOnce)
{
    open();
    recordButton()->click();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    // Exactly one stop, although both the key and the closing lead there. The session can still be
    // read below, since the closed sheet is hidden but not destroyed.
    EXPECT_EQ(script->stops, 1);
    EXPECT_FALSE(session->isRecording());
    EXPECT_FALSE(session->isSessionRunning());
    EXPECT_TRUE(workspace.document.project().assets.empty());
}

// Until the sheet has dealt with it, the recording's movie is in the
// recording index with the project it is recorded for.
TEST_F(CameraRecordSheetTest, TheMovieIsListedUntilTheSheetHasDealtWithIt)
{
    // Both ways out, adding the clip and giving it up, must take the entry off the index.
    for (const bool added : {true, false}) {
        SCOPED_TRACE(added ? "Stop & Add" : "Escape");
        // The fake announces this path when recording begins, and that is what gets it listed. No
        // such file is written; the index is asked for the path alone.
        script->movie = RecordingStorage::recordingsDirectory() + QStringLiteral("/Webcam-20240501-120000.mov");
        open();
        recordButton()->click();
        const std::vector<RecordingIndex::Entry> listed = RecordingIndex::entries();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].moviePath, *script->movie);
        EXPECT_EQ(listed[0].kind, RecordingIndex::Kind::camera);
        EXPECT_EQ(listed[0].projectID, workspace.document.project().id);

        if (added) {
            recordButton()->click();
            // The finish hands over another file than the one listed, and the listed entry must go
            // all the same.
            session->finishWith(writtenClip());
            ASSERT_TRUE(runEventLoopUntil([&] { return !sheet->isVisible(); }));
        } else {
            QTest::keyClick(sheet.get(), Qt::Key_Escape);
            EXPECT_FALSE(sheet->isVisible());
        }
        EXPECT_TRUE(RecordingIndex::entries().empty());
        sheet.reset();
    }
}

// The button is disabled for want of a camera, so the key must neither begin a recording nor close
// the sheet.
TEST_F(CameraRecordSheetTest, ReturnOnADisabledRecordDoesNothing)
{
    script->error = QStringLiteral("No camera is available.");
    open();
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(script->begins, 0);
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
