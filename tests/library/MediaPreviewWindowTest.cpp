// The media preview window and its presenter: one window reused, its size
// and place, the header's marks, fit and actual size, the transport's keys
// and the adding of the marked range or the whole clip.

#include "library/preview/MediaPreviewPresenter.h"
#include "library/preview/MediaPreviewWindow.h"
#include "library/preview/SelectionScrubber.h"
#include "playback/MediaPreviewPlayer.h"

#include "support/EventLoop.h"
#include "support/ScratchSettings.h"
#include "support/ButtonLook.h"
#include "support/Snapshot.h"
#include "support/TestMedia.h"
#include "support/TestWorkspace.h"
#include "support/VideoFixtures.h"
#include "support/Seconds.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Tests share one window through MediaPreviewPresenter's static functions, so the fixture closes
// it after each test. That happens in the destructor's body, while the workspace whose context the
// window uses is still alive; members are destroyed only afterwards.
class MediaPreviewWindowTest : public testing::Test {
protected:
    MediaPreviewWindowTest() { EXPECT_TRUE(settings.isValid()); }
    ~MediaPreviewWindowTest() override
    {
        MediaPreviewPresenter::close();
        // A closed window is deleted by a posted event. Sending it here makes the window go now
        // instead of during the next test or after the workspace.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A 64 × 48 clip of 4 s at 30 fps, in the project.
    MediaAsset clip()
    {
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        // Encoded once per test: a second call finds the file and only adds another asset.
        if (!QFile::exists(path)) {
            EXPECT_EQ(testmedia::numberedClip(path, QStringLiteral("30"), 4, 15), QString());
        }
        // The asset is named clip.mov although its file is clip.mp4, so the status and undo texts
        // checked below can only come from the asset's name.
        return add(MediaAsset{.name = QStringLiteral("clip.mov"),
                              .kind = MediaKind::video,
                              .path = path,
                              .duration = seconds(4),
                              .naturalSize = QMSize(64, 48),
                              .frameRate = FrameRate::fps30,
                              .hasVideoTrack = true});
    }
    MediaAsset still(QSize size = {400, 300}, const QString& name = QStringLiteral("photo"))
    {
        // The counter gives each still a file of its own, so a second still in the same test does
        // not overwrite the first.
        const QString path = folder.filePath(QStringLiteral("still%1.png").arg(++stills));
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return add(
            MediaAsset{.name = name, .kind = MediaKind::image, .path = path, .naturalSize = QMSize(QSizeF(size))});
    }
    // The returned value is the test's own copy. A later relink or rename changes the document's
    // asset and not this one, so its path and id stay usable for comparison.
    MediaAsset add(MediaAsset asset)
    {
        workspace.document.addAssets({asset}, workspace.undo);
        return asset;
    }

    // Binds the window to the fixture's context. While the window is open, a further call returns
    // the same object; the reference ends with the window's deletion.
    MediaPreviewWindow& show(const MediaAsset& asset)
    {
        MediaPreviewPresenter::show(asset, workspace.context);
        MediaPreviewWindow* window = MediaPreviewPresenter::window();
        EXPECT_TRUE(window);
        // Its keys are the active window's.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }
    // Loading finishes through the event loop, and a positive duration is the sign that it has.
    // Tests wait for this before they seek or mark, as positions mean nothing without a duration.
    bool ready(MediaPreviewWindow& window)
    {
        return runEventLoopUntil([&] { return window.preview().duration().isPositive(); });
    }
    // Looks the button up by object name among all descendants, so a renamed object gives null and
    // not a build error.
    static QPushButton* button(MediaPreviewWindow& window, const char* name)
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QString text(MediaPreviewWindow& window, const char* name)
    {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    const Composition& composition() { return *workspace.document.activeComposition(); }

    // The window's saved frame is this test's own.
    ScratchSettings settings;
    QTemporaryDir folder;
    int stills = 0;
    TestWorkspace workspace;
};

TEST(MediaPreviewSizingTest, TheWindowFitsTheMediaWithinTheVisibleArea)
{
    using MediaPreviewPresenter::fittedContentSize;
    const QRect laptop(0, 25, 1440, 875);
    // The width gets 24 more than the media, 640 + 24 = 664, and the height gets the chrome passed
    // as the third argument, 360 + 200 = 560.
    EXPECT_EQ(fittedContentSize(640, 360, 200, laptop), QSize(664, 560));
    EXPECT_EQ(fittedContentSize(100, 100, 128, laptop), QSize(420, 320)) << "never below the minimum";
    // Each side is capped on its own at 32 less than the area: 1440 − 32 = 1408 and 875 − 32 =
    // 843. The picture's proportions are not kept here.
    EXPECT_EQ(fittedContentSize(3840, 2160, 200, laptop), QSize(1408, 843));
    // The cap would be 268 × 168; the minimum is applied after it and wins.
    EXPECT_EQ(fittedContentSize(3840, 2160, 200, QRect(0, 0, 300, 200)), QSize(420, 320))
        << "a tiny screen still gets the minimum";

    using MediaPreviewPresenter::keptInside;
    // Off the right edge: pulled back to meet it.
    EXPECT_EQ(keptInside(QRect(1200, 100, 600, 400), laptop), QRect(840, 100, 600, 400));
    // Above the top, left of the left edge: moved in.
    EXPECT_EQ(keptInside(QRect(-50, 0, 600, 400), laptop), QRect(0, 25, 600, 400));
    // Larger than the area: the left and bottom edges win.
    EXPECT_EQ(keptInside(QRect(100, 100, 1600, 1000), laptop), QRect(0, -100, 1600, 1000));
}

TEST_F(MediaPreviewWindowTest, OneWindowIsMadeCentredAndReusedForAnotherAsset)
{
    const MediaAsset photo = still();
    MediaPreviewWindow& window = show(photo);
    EXPECT_TRUE(MediaPreviewPresenter::isVisible());
    // The scratch settings hold no saved frame yet, so this is the default size.
    EXPECT_EQ(window.size(), QSize(720, 560));
    EXPECT_EQ(window.minimumSize(), QSize(420, 320));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preview — photo"));
    EXPECT_EQ(window.frameGeometry().center(), window.screen()->availableGeometry().center());

    window.move(window.pos() + QPoint(30, 20));
    window.resize(600, 500);
    // Read back from the window and not computed, so the later check compares with where the
    // platform really put it.
    const QPoint place = window.pos();
    const MediaAsset other = still({50, 40}, QStringLiteral("<b>bold</b> & co"));
    MediaPreviewWindow& again = show(other);
    EXPECT_EQ(&again, &window) << "no second window";
    EXPECT_EQ(window.size(), QSize(600, 500));
    EXPECT_EQ(window.pos(), place);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preview — <b>bold</b> & co")) << "names are shown as they are";

    // Closed, and opened again: a new window at the size saved, centred.
    MediaPreviewPresenter::close();
    // The window is gone once this has run, so `window` and `again` must not be used below;
    // `fresh` is a new object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MediaPreviewPresenter::isVisible());
    EXPECT_EQ(MediaPreviewPresenter::window(), nullptr);
    MediaPreviewWindow& fresh = show(photo);
    // The size comes from the saved frame, but the place does not: the window had been moved by
    // 30, 20 and is centred again.
    EXPECT_EQ(fresh.size(), QSize(600, 500));
    EXPECT_EQ(fresh.frameGeometry().center(), fresh.screen()->availableGeometry().center());
}

// The window shows the asset as its document holds it now: a relink and
// its undo show each file in turn, a rename shows at once.
TEST_F(MediaPreviewWindowTest, TheWindowFollowsTheAssetsFileAndName)
{
    const MediaAsset photo = still();
    MediaPreviewWindow& window = show(photo);
    const auto shows = [&](const QColor& colour) {
        // Decoding is not immediate, so the colour is polled for. The null check comes first
        // because a null image has no pixel to read, and one pixel is enough as every picture here
        // has a single colour.
        return runEventLoopUntil([&] {
            const QImage& shown = window.fullStillImage();
            return !shown.isNull() && shown.pixelColor(0, 0) == colour;
        });
    };
    ASSERT_TRUE(shows(QColor(Qt::darkMagenta)));

    const QString green = folder.filePath(QStringLiteral("green.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(green, "PNG"));
    workspace.document.relinkAsset(photo.id, QUrl::fromLocalFile(green), workspace.undo);
    EXPECT_TRUE(shows(QColor(Qt::darkGreen)));
    workspace.undo.undo();
    // The path is compared before the event loop runs again, so the undo has to reach the window
    // at once; only the pixels may come later.
    EXPECT_EQ(window.asset().path, photo.path);
    EXPECT_TRUE(shows(QColor(Qt::darkMagenta)));

    workspace.document.renameAsset(photo.id, QStringLiteral("Poster"), workspace.undo);
    // No event loop runs between the rename and this check, so the title has to follow directly.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preview — Poster"));
}

TEST_F(MediaPreviewWindowTest, AStillFitsOrShowsAtItsActualSizeAndSizesTheWindow)
{
    const MediaAsset photo = still({400, 300});
    // Called without the fixture's show(), whose wait for activation can run the event loop long
    // enough for the decoding to finish and the spinner to hide.
    MediaPreviewPresenter::show(photo, workspace.context);
    ASSERT_TRUE(MediaPreviewPresenter::window());
    EXPECT_TRUE(MediaPreviewPresenter::window()->area().spinner()->isVisible()) << "while the still is decoded";
    // The same asset again: this yields the reference and makes sure that the window is active.
    MediaPreviewWindow& window = show(photo);
    ASSERT_TRUE(runEventLoopUntil([&] { return !window.fullStillImage().isNull(); }));
    EXPECT_EQ(window.fullStillImage().size(), QSize(400, 300));
    EXPECT_FALSE(window.area().spinner()->isVisible());
    // The transport exists for stills too, as the window is reused for clips, so its visibility is
    // checked and not its absence.
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("previewTransport"))->isVisible()) << "no transport";
    EXPECT_FALSE(button(window, "addEntireClipButton")->isVisible());
    EXPECT_EQ(button(window, "addButton")->text(), QStringLiteral("Add to Timeline"));
    EXPECT_FALSE(window.area().scrollArea()->isVisible());
    saveSnapshot(window, QStringLiteral("preview-still-fit"));

    QTest::mouseClick(button(window, "scaleToggle"), Qt::LeftButton);
    EXPECT_TRUE(window.showsActualSize());
    EXPECT_EQ(button(window, "scaleToggle")->text(), QStringLiteral("Fit"));
    EXPECT_TRUE(window.area().scrollArea()->isVisible());
    EXPECT_EQ(window.area().actualSizeMedia()->size(), QSize(400, 300)) << "one stored pixel per point";
    saveSnapshot(window, QStringLiteral("preview-still-actual"));

    // A double click anywhere in the area, the black margin too, toggles back.
    QTest::mouseDClick(&window.area(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(window.showsActualSize());

    std::vector<std::array<double, 3>> sized;
    // The sizer takes the place of the real resizing, so the test records what was asked for and
    // does not depend on the screen.
    window.setSizer([&](double w, double h, double chrome) { sized.push_back({w, h, chrome}); });
    QTest::mouseClick(button(window, "sizeWindowButton"), Qt::LeftButton);
    // The double click had gone back to fit, so it is the size button that turns actual size on.
    EXPECT_TRUE(window.showsActualSize());
    ASSERT_EQ(sized.size(), 1u);
    // The sizer gets the bare media size; the 128 is the chrome of a still, which has no
    // transport.
    EXPECT_EQ(sized[0], (std::array<double, 3>{400, 300, 128}));

    // Stored sizes of 0 give a 1 × 1 picture; a video's chrome is 200.
    show(add(MediaAsset{.name = QStringLiteral("odd"), .kind = MediaKind::video, .path = photo.path}));
    EXPECT_EQ(window.mediaPixelSize(), QSizeF(1, 1));
    EXPECT_FALSE(window.showsActualSize()) << "another asset starts in fit mode";
    // Called directly, without the button; its request is the second one recorded, hence back().
    window.sizeWindow();
    EXPECT_EQ(sized.back(), (std::array<double, 3>{1, 1, 200}));

    // Sound: nothing to size; the toggle still switches its label.
    show(add(MediaAsset{.name = QStringLiteral("tune"), .kind = MediaKind::audio, .path = photo.path}));
    // The same window is still in use, so showing another kind of asset has to update each
    // button's state.
    EXPECT_FALSE(button(window, "sizeWindowButton")->isEnabled());
    QTest::mouseClick(button(window, "scaleToggle"), Qt::LeftButton);
    EXPECT_EQ(button(window, "scaleToggle")->text(), QStringLiteral("Fit"));
}

TEST_F(MediaPreviewWindowTest, AStillThatCannotBeReadSaysSoOverItsSpinner)
{
    // No file is ever written at this path, so the decoding fails.
    const MediaAsset broken = add(MediaAsset{.name = QStringLiteral("broken"),
                                             .kind = MediaKind::image,
                                             .path = folder.filePath(QStringLiteral("nothing.png"))});
    MediaPreviewWindow& window = show(broken);
    ASSERT_TRUE(runEventLoopUntil([&] { return window.stillLoadError().has_value(); }));
    EXPECT_EQ(*window.stillLoadError(), QStringLiteral("Could not open this image."));
    EXPECT_TRUE(window.area().messageLabel()->isVisible());
    EXPECT_EQ(window.area().messageLabel()->text(), QStringLiteral("Could not open this image."));
    // The spinner is not taken away by the failure; the message is shown on top of it.
    EXPECT_TRUE(window.area().spinner()->isVisible());
    // The asset is in the project, yet a picture that cannot be read cannot be added.
    EXPECT_FALSE(button(window, "addButton")->isEnabled());
}

TEST_F(MediaPreviewWindowTest, TheMarksShowInTheHeaderAndTheScrubberSeeks)
{
    // Stands ahead of clip(), which has the test video generated.
    QM_REQUIRE_FFMPEG();
    MediaPreviewWindow& window = show(clip());
    ASSERT_TRUE(ready(window));
    MediaPreviewPlayer& player = window.preview();
    QLabel* marks = window.findChild<QLabel*>(QStringLiteral("previewMarks"));
    EXPECT_FALSE(marks->isVisible()) << "nothing marked";
    EXPECT_EQ(text(window, "previewDuration"), QStringLiteral("00:00:04:00"));

    auto* scrubber = window.findChild<SelectionScrubber*>();
    // Three quarters of the width is 3 s of the 4 s. The tolerance is the time one pixel covers,
    // as the integer division can round the position down by part of a pixel.
    QTest::mouseClick(scrubber, Qt::LeftButton, {}, QPoint(scrubber->width() * 3 / 4, 9));
    EXPECT_NEAR(player.currentTime().seconds(), 3.0, 4.0 / scrubber->width());
    // The key marks wherever the player is, so each seek has to come before its key.
    player.seek(seconds(1));
    QTest::keyClick(&window, Qt::Key_I);
    player.seek(seconds(3.5));
    QTest::keyClick(&window, Qt::Key_O);
    EXPECT_TRUE(marks->isVisible());
    // The marks leave out the hours that the time label shows. At 30 fps, 3.5 s is 3 s and 15
    // frames, so 00:03:15.
    EXPECT_EQ(marks->text(), QStringLiteral("In 00:01:00 → Out 00:03:15"));
    EXPECT_EQ(text(window, "previewTime"), QStringLiteral("00:00:03:15"));
    // Without a decoded frame the snapshot would show an empty picture.
    ASSERT_TRUE(runEventLoopUntil([&] { return !player.currentFrame().isNull(); }));
    saveSnapshot(window, QStringLiteral("preview-video-marked"));
    // Its push buttons are the program's dark ones, whatever the desktop's style.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            EXPECT_LT(medianGrey(*button), 90) << button->objectName().toStdString();
        }
    }

    // Arguments are width, duration, in, out and playhead. A second is 200 / 4 = 50 px wide, so 1
    // s lies at 50, 3.5 s at 175 and 2 s at 100.
    const SelectionScrubber::Positions at = SelectionScrubber::positions(200, 4, 1, 3.5, 2);
    EXPECT_DOUBLE_EQ(at.inX, 50);
    EXPECT_DOUBLE_EQ(at.outX, 175);
    EXPECT_DOUBLE_EQ(at.playX, 100);
    // Unclamped, −20 px would be −0.4 s, and the 500 px below would be 10 s of a 4 s clip.
    EXPECT_DOUBLE_EQ(SelectionScrubber::secondsAt(-20, 200, 4), 0) << "dragged beyond the start";
    EXPECT_DOUBLE_EQ(SelectionScrubber::secondsAt(500, 200, 4), 4) << "and beyond the end";
}

TEST_F(MediaPreviewWindowTest, AddingPlacesTheSelectionOrTheWholeClipAtThePlayhead)
{
    QM_REQUIRE_FFMPEG();
    const MediaAsset asset = clip();
    MediaPreviewWindow& window = show(asset);
    ASSERT_TRUE(ready(window));
    MediaPreviewPlayer& player = window.preview();
    // This is the timeline's playhead, which is separate from the preview player's time; the seeks
    // on `player` below do not move it.
    workspace.playback().seek(seconds(2));
    runEventLoop(50ms);
    // Read back after the seek has settled, so the layer is compared with the playhead's real time
    // and not with an assumed 2 s.
    const QMTime playhead = workspace.playback().currentTime();

    // Nothing marked: the whole clip, and no length in the status.
    EXPECT_EQ(button(window, "addButton")->text(), QStringLiteral("Add to Timeline"));
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(composition().layers.size(), 1u);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Add clip.mov"));
    EXPECT_EQ(workspace.editor().statusMessage(),
              std::optional<QString>(QStringLiteral("Added clip.mov to the timeline.")));

    // Marked from 1 s to 3.5 s: that range, and its length as a short timecode.
    player.seek(seconds(1));
    player.markIn();
    player.seek(seconds(3.5));
    player.markOut();
    EXPECT_EQ(button(window, "addButton")->text(), QStringLiteral("Add Selection to Timeline"));
    EXPECT_TRUE(button(window, "addEntireClipButton")->isVisible());
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(composition().layers.size(), 2u);
    // A new layer goes in at index 0, in front of the earlier ones. The reference points into the
    // layer list, so it is not to be used after the next add.
    const Layer& range = composition().layers[0];
    EXPECT_EQ(range.timeRange.start, playhead);
    // 3.5 s − 1 s = 2.5 s, which the status shows as 2 s and 15 frames.
    EXPECT_EQ(range.timeRange.duration, seconds(2.5));
    EXPECT_EQ(workspace.editor().statusMessage(),
              std::optional<QString>(QStringLiteral("Added clip.mov (00:02:15) to the timeline.")));
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{range.id});
    EXPECT_TRUE(window.isVisible()) << "the window stays for more";

    QTest::mouseClick(button(window, "addEntireClipButton"), Qt::LeftButton);
    ASSERT_EQ(composition().layers.size(), 3u);
    // The marks are still set here, and the whole 4 s are placed all the same.
    EXPECT_EQ(composition().layers[0].timeRange.duration, asset.duration);
    EXPECT_EQ(workspace.editor().statusMessage(),
              std::optional<QString>(QStringLiteral("Added clip.mov to the timeline.")));

    // Cleared: back to the whole clip.
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("clearMarksButton")), Qt::LeftButton);
    EXPECT_EQ(button(window, "addButton")->text(), QStringLiteral("Add to Timeline"));
    EXPECT_FALSE(button(window, "addEntireClipButton")->isVisible());
    // The button that clears the marks goes away with them.
    EXPECT_FALSE(window.findChild<QAbstractButton*>(QStringLiteral("clearMarksButton"))->isVisible());

    // Once the project no longer holds the asset, nothing can be added.
    workspace.document.removeAssets({asset.id}, workspace.undo);
    EXPECT_FALSE(button(window, "addButton")->isEnabled());
    // Called directly because the button is hidden without marks; the method itself has to refuse
    // an asset that the project no longer holds.
    window.addEntireClip();
    // Three layers were there before, so removing the asset has also taken the layers made from
    // it.
    EXPECT_TRUE(composition().layers.empty());
}

TEST_F(MediaPreviewWindowTest, KeysDoNothingWhileTheirButtonIsDisabled)
{
    const MediaAsset gone = add(MediaAsset{.name = QStringLiteral("gone"),
                                           .kind = MediaKind::video,
                                           .path = folder.filePath(QStringLiteral("gone.mov")),
                                           .duration = seconds(4)});
    MediaPreviewWindow& window = show(gone);
    MediaPreviewPlayer& player = window.preview();
    // A missing file is reported by the time show() returns, so no wait for the error is needed.
    EXPECT_EQ(player.loadError(), std::optional<QString>(QStringLiteral("This file is missing on disk.")));
    EXPECT_EQ(window.area().messageLabel()->text(), QStringLiteral("This file is missing on disk."));
    for (const char* name : {"markInButton", "markOutButton", "addButton"})
        EXPECT_FALSE(button(window, name)->isEnabled()) << name;
    // Each key has to obey the disabled state of its button; otherwise Return would add a layer
    // from the missing file.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_I, Qt::Key_O, Qt::Key_Return})
        QTest::keyClick(&window, key);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(composition().layers.empty());

    // Escape is always there.
    QTest::keyClick(&window, Qt::Key_Escape);
    // Escape closes the window, and its deletion is again a posted event that has to be sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MediaPreviewPresenter::isVisible());
}

TEST_F(MediaPreviewWindowTest, MovingToAStillSilencesThePlayerAndDropsLateStills)
{
    const MediaAsset gone = add(MediaAsset{.name = QStringLiteral("gone"),
                                           .kind = MediaKind::video,
                                           .path = folder.filePath(QStringLiteral("gone.mov"))});
    MediaPreviewWindow& window = show(gone);
    ASSERT_TRUE(window.preview().loadError().has_value());
    const MediaAsset photo = still();
    show(photo);
    // The window and its player are the same objects as before, so the clip's error has to be
    // cleared when the still takes over.
    EXPECT_FALSE(window.preview().loadError().has_value()) << "the clip's error does not stay over the still";
    EXPECT_FALSE(window.preview().hasItem());
    EXPECT_FALSE(window.area().messageLabel()->isVisible());

    // A still whose decoding comes back after the window moved on is dropped.
    QSignalSpy loaded(&window, &MediaPreviewWindow::stillLoaded);
    // Starts a decoding and moves on straight away, so that its result comes in when the window
    // already shows the clip.
    show(still({300, 200}, QStringLiteral("first")));
    show(gone);
    // Nothing is expected to happen, so there is no condition to poll for; the fixed wait gives
    // the late still time to arrive.
    runEventLoop(300ms);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(window.fullStillImage().isNull());
}

TEST_F(MediaPreviewWindowTest, TheWindowGoesWithItsDocumentsWindow)
{
    MediaPreviewWindow& window = show(still());
    EXPECT_EQ(window.context(), &workspace.context);
    // Has a context of its own that the window is not bound to, so closing for it must change
    // nothing.
    TestWorkspace other;
    MediaPreviewPresenter::closeIfBoundTo(other.context);
    EXPECT_TRUE(MediaPreviewPresenter::isVisible()) << "another window's closing leaves it";
    MediaPreviewPresenter::closeIfBoundTo(workspace.context);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MediaPreviewPresenter::isVisible());

    // A context that goes takes the window along.
    {
        auto owned = std::make_unique<TestWorkspace>();
        MediaAsset photo = still();
        // still() has put the photo into the fixture's project only. The window reads the asset
        // from the document of the context it is shown with, so this second project needs it too.
        owned->document.addAssets({photo}, owned->undo);
        // The fixture's show() would bind the window to the fixture's context, which outlives this
        // block.
        MediaPreviewPresenter::show(photo, owned->context);
        ASSERT_TRUE(MediaPreviewPresenter::isVisible());
    }
    // `owned` was destroyed at the end of the block without any call to close, so the window must
    // have closed on its own; this sends its posted deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MediaPreviewPresenter::isVisible());
}

} // namespace
