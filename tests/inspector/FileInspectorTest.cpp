// The file inspector in the panel: its states with an injected probe
// (unsupported, video, image, failing, a second file picked while the first
// is probed), its header, details and actions, and the import through the
// capture import; the frame shown at once while the file is looked at.

#include "InspectorFixtures.h"

#include "ui/controls/ElidedLabel.h"
#include "inspector/media/FileInspector.h"
#include "inspector/media/MediaInspectorParts.h"
#include "ui/views/MediaPreview.h"
#include "inspector/panel/InspectorPanel.h"
#include "media/MediaImportError.h"
#include "model/project/MediaAsset.h"
#include "platform/text/ByteCountText.h"
#include "platform/thread/BackgroundWork.h"
#include "playback/MediaPreviewPlayer.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/StillFixtures.h"
#include "support/TestMedia.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A panel over a project and a folder of files, with a probe whose answers
// the test gives.
struct FileFixture {
    QTemporaryDir root;
    InspectorFixture f;
    InspectorPanel panel{f.workspace.context};
    std::deque<std::pair<QUrl, std::shared_ptr<QPromise<MediaAsset>>>> probes;
    FileInspector* injectedInto = nullptr;

    QUrl file(const QString& name, const QByteArray& content = "x")
    {
        const QString path = root.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return QUrl::fromLocalFile(path);
    }
    // Picks the file and, unless told not to, waits until the inspector
    // knows what the file is.
    FileInspector* pick(const QUrl& url, bool injected = true, bool wait = true)
    {
        f.workspace.editor().selectFile(url);
        FileInspector* inspector = panel.fileInspector();
        // A new inspector takes the test's probe and looks again.
        if (inspector && injected && inspector != injectedInto) {
            injectedInto = inspector;
            inspector->setProbe([this](const QUrl& probed) {
                auto promise = std::make_shared<QPromise<MediaAsset>>();
                promise->start();
                probes.emplace_back(probed, promise);
                return promise->future();
            });
        }
        if (inspector && wait) {
            EXPECT_TRUE(QTest::qWaitFor([inspector] { return !inspector->isDecidingKind(); }));
        }
        return inspector;
    }
    static void answer(QPromise<MediaAsset>& promise, const MediaAsset& asset)
    {
        promise.addResult(asset);
        promise.finish();
    }
    QStringList rows() const
    {
        QStringList shown;
        for (const char* name : {"Size", "Duration", "FrameRate", "File", "Path"}) {
            auto* value = namedChild<ElidedLabel>(panel, (std::string("fileDetail.") + name).c_str());
            if (value->parentWidget()->isVisibleTo(&panel))
                shown << QString::fromLatin1(name) + QLatin1Char('=') + value->fullText();
        }
        return shown;
    }
    QString subtitle() const { return namedChild<QLabel>(panel, "fileHeaderSubtitle")->text(); }
    bool visible(const char* name) const { return namedChild<QWidget>(panel, name)->isVisibleTo(&panel); }
    MediaPreview::Content shown() const { return namedChild<MediaPreview>(panel, "previewBox")->content(); }
    QPushButton* button(const char* name) const { return namedChild<QPushButton>(panel, name); }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

TEST(FileInspector, StatesWithAnInjectedProbe)
{
    FileFixture t;
    // Unsupported: nothing probed, nothing to import.
    const QUrl notes = t.file(QStringLiteral("notes.txt"));
    FileInspector* inspector = t.pick(notes);
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(t.probes.empty());
    EXPECT_EQ(inspector->kind(), std::nullopt);
    EXPECT_EQ(t.subtitle(), "File · on disk");
    EXPECT_FALSE(t.button("importButton")->isEnabled());
    EXPECT_FALSE(t.button("addToTimelineButton")->isEnabled());
    EXPECT_TRUE(t.button("fileRevealButton")->isEnabled());
    const QString bytes = byteCountText(1);
    EXPECT_EQ(t.rows(), (QStringList{"File=" + bytes, "Path=" + t.root.path()}));
    EXPECT_EQ(t.shown(), MediaPreview::Content::document);
    EXPECT_FALSE(t.visible("compactTransport"));
    EXPECT_FALSE(t.visible("previewBoxMessage"));

    // A video, then an image picked while the video is still probed: the
    // video's late answer is dropped.
    const QUrl clip = t.file(QStringLiteral("clip.mp4"));
    EXPECT_EQ(t.pick(clip), inspector);
    ASSERT_EQ(t.probes.size(), 1u);
    EXPECT_TRUE(inspector->isProbing());
    EXPECT_EQ(t.subtitle(), "Video · on disk");
    EXPECT_EQ(t.shown(), MediaPreview::Content::video);
    EXPECT_FALSE(t.visible("compactTransport"));
    const QUrl still = t.file(QStringLiteral("still.png"));
    EXPECT_EQ(t.pick(still), inspector);
    ASSERT_EQ(t.probes.size(), 2u);
    FileFixture::answer(*t.probes[0].second, {.name = QStringLiteral("clip"),
                                              .kind = MediaKind::video,
                                              .naturalSize = QMSize(1919.6, 1080.4),
                                              .frameRate = FrameRate(30000, 1001)});
    settle();
    EXPECT_TRUE(inspector->isProbing());
    EXPECT_FALSE(inspector->probed());
    FileFixture::answer(*t.probes[1].second,
                        {.name = QStringLiteral("still"), .kind = MediaKind::image, .naturalSize = QMSize(64, 48)});
    settle();
    ASSERT_TRUE(inspector->probed());
    EXPECT_EQ(inspector->probed()->name, "still");
    EXPECT_EQ(t.rows(), (QStringList{"Size=64 × 48", "File=" + bytes, "Path=" + t.root.path()}));
    // Not a picture after all: the spinner stays, with no player behind it.
    EXPECT_EQ(t.shown(), MediaPreview::Content::still);
    QThreadPool::globalInstance()->waitForDone();
    BackgroundWork::pool().waitForDone();
    settle();
    EXPECT_TRUE(inspector->stillImage().isNull());
    EXPECT_TRUE(t.visible("previewBoxSpinner"));
    EXPECT_FALSE(inspector->preview().hasItem());
    EXPECT_FALSE(t.visible("compactTransport"));

    // A real picture, left for another file before it is decoded: dropped.
    const QUrl marked = t.file(QStringLiteral("marked.png"), stills::encoded(stills::markedPicture(40, 30), "png"));
    t.pick(marked);
    FileFixture::answer(*t.probes.back().second, {.name = QStringLiteral("marked"), .kind = MediaKind::image});
    settle();
    t.pick(notes);
    QThreadPool::globalInstance()->waitForDone();
    BackgroundWork::pool().waitForDone();
    settle();
    EXPECT_TRUE(inspector->stillImage().isNull());
    t.pick(marked);
    FileFixture::answer(*t.probes.back().second, {.name = QStringLiteral("marked"), .kind = MediaKind::image});
    QTRY_COMPARE(inspector->stillImage().size(), QSize(40, 30));
    EXPECT_FALSE(t.visible("previewBoxSpinner"));

    // A video whose answer comes: size, duration and rate.
    t.pick(clip);
    FileFixture::answer(*t.probes.back().second,
                        {.name = QStringLiteral("clip"),
                         .kind = MediaKind::video,
                         .duration = QMTime::fromSeconds(65) + FrameRate::fps30.timeForFrame(12),
                         .naturalSize = QMSize(1919.6, 1080.4),
                         .frameRate = FrameRate::fps30});
    settle();
    EXPECT_EQ(t.rows(), (QStringList{"Size=1919 × 1080", "Duration=01:05:12", "FrameRate=30 fps", "File=" + bytes,
                                     "Path=" + t.root.path()}));

    // A failing probe: its sentence, no facts.
    const QUrl broken = t.file(QStringLiteral("broken.mov"));
    t.pick(broken);
    t.probes.back().second->setException(
        std::make_exception_ptr(MediaImportError(MediaImportError::Kind::unreadable, QStringLiteral("broken.mov"))));
    t.probes.back().second->finish();
    settle();
    EXPECT_FALSE(inspector->isProbing());
    auto* error = namedChild<QLabel>(t.panel, "previewBoxMessage");
    EXPECT_TRUE(error->isVisibleTo(&t.panel));
    EXPECT_EQ(error->text(), MediaImportError(MediaImportError::Kind::unreadable, "broken.mov").description());
    EXPECT_FALSE(t.visible("compactTransport"));
    EXPECT_FALSE(inspector->preview().hasItem());
    EXPECT_EQ(t.rows(), (QStringList{"File=" + bytes, "Path=" + t.root.path()}));

    // The file vanishes: its "File" row goes at the next look.
    QFile::remove(broken.toLocalFile());
    inspector->refresh();
    QTRY_COMPARE(t.rows(), (QStringList{"Path=" + t.root.path()}));
}

TEST(FileInspector, ShowsItsFrameAtOnceAndTheKindWhenTheLookAnswers)
{
    FileFixture t;
    t.panel.resize(300, 700);
    t.panel.show();
    const QString bytes = byteCountText(1);
    // At the pick, before any look at the disk has answered: the frame with
    // a spinner, nothing to import, no facts of the file yet.
    const QUrl clip = t.file(QStringLiteral("clip.mp4"));
    FileInspector* inspector = t.pick(clip, true, false);
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isDecidingKind());
    EXPECT_TRUE(inspector->isProbing());
    EXPECT_EQ(inspector->kind(), std::nullopt);
    EXPECT_EQ(t.shown(), MediaPreview::Content::pending);
    EXPECT_TRUE(t.visible("previewBoxSpinner"));
    EXPECT_FALSE(t.button("importButton")->isEnabled());
    EXPECT_FALSE(t.button("addToTimelineButton")->isEnabled());
    EXPECT_EQ(t.rows(), (QStringList{"Path=" + t.root.path()}));
    EXPECT_TRUE(t.probes.empty());
    // Then the video it is, probed.
    QTRY_VERIFY(!inspector->isDecidingKind());
    EXPECT_EQ(inspector->kind(), MediaKind::video);
    EXPECT_EQ(t.shown(), MediaPreview::Content::video);
    EXPECT_EQ(t.subtitle(), "Video · on disk");
    EXPECT_EQ(t.rows(), (QStringList{"File=" + bytes, "Path=" + t.root.path()}));
    EXPECT_EQ(t.probes.size(), 1u);
    EXPECT_TRUE(inspector->isProbing());

    // A file picked and deleted before the look: told by its name, the
    // probe's failure shown, and no "File" row once the disk is looked at.
    const QUrl gone = t.file(QStringLiteral("gone.mov"));
    t.pick(gone, true, false);
    // The rows of the file before are gone at once, leaving no gap above
    // the one that stays.
    const QWidget* pathRow = namedChild<ElidedLabel>(t.panel, "fileDetail.Path")->parentWidget();
    EXPECT_EQ(pathRow->y(), pathRow->parentWidget()->layout()->contentsMargins().top());
    QFile::remove(gone.toLocalFile());
    QTRY_VERIFY(!inspector->isDecidingKind());
    EXPECT_EQ(inspector->kind(), MediaKind::video);
    ASSERT_EQ(t.probes.back().first, gone);
    t.probes.back().second->setException(
        std::make_exception_ptr(MediaImportError(MediaImportError::Kind::unreadable, QStringLiteral("gone.mov"))));
    t.probes.back().second->finish();
    QTRY_VERIFY(!inspector->isProbing());
    EXPECT_TRUE(t.visible("previewBoxMessage"));
    EXPECT_FALSE(inspector->preview().hasItem());
    inspector->refresh();
    QTRY_COMPARE(t.rows(), (QStringList{"Path=" + t.root.path()}));

    // With the real probe: a vanished file ends in its error, not a player.
    FileFixture real;
    const QUrl lost = real.file(QStringLiteral("lost.mp4"));
    FileInspector* fresh = real.pick(lost, false, false);
    QFile::remove(lost.toLocalFile());
    QTRY_VERIFY(!fresh->isProbing());
    EXPECT_TRUE(fresh->probeError().has_value());
    EXPECT_TRUE(real.visible("previewBoxMessage"));
    EXPECT_FALSE(fresh->preview().hasItem());
}

TEST(FileInspector, ImportThenAddKeepsOneAssetAndTheFileSelected)
{
    FileFixture t;
    const QUrl tone = QUrl::fromLocalFile(t.root.filePath(QStringLiteral("tone.wav")));
    ASSERT_TRUE(testmedia::writeFloatWav(tone.toLocalFile(), 48000, 1, testmedia::sine(4800, 1, 48000, 440, 0.5)));
    FileInspector* inspector = t.pick(tone, false);
    QTRY_VERIFY(!inspector->isProbing());
    EXPECT_EQ(t.subtitle(), "Audio · on disk");
    // Probed sound: the waveform, and the transport once the player has it.
    EXPECT_EQ(t.shown(), MediaPreview::Content::audio);
    EXPECT_TRUE(inspector->preview().hasItem());
    EXPECT_TRUE(t.visible("compactTransport"));
    EXPECT_EQ(t.button("importButton")->text(), "Import to Project");

    t.button("importButton")->click();
    QTRY_VERIFY(t.f.workspace.document.project().assetWithPath(tone.toLocalFile()));
    QTRY_COMPARE(t.f.workspace.editor().statusMessage().value_or(QString()), "Files — added tone to media.");
    EXPECT_EQ(t.subtitle(), "Audio · in project");
    EXPECT_EQ(t.button("importButton")->text(), "In Project");
    EXPECT_FALSE(t.button("importButton")->isEnabled());
    EXPECT_EQ(t.panel.fileInspector(), inspector);

    const size_t layers = t.f.composition().layers.size();
    t.button("addToTimelineButton")->click();
    QTRY_COMPARE(t.f.composition().layers.size(), layers + 1);
    EXPECT_EQ(t.f.workspace.document.project().assets.size(), 1u);
    QTRY_COMPARE(t.f.workspace.editor().selection().selectedFileURL(), std::optional<QUrl>(tone));
    EXPECT_TRUE(t.f.workspace.editor().selection().selectedLayerIDs().isEmpty());
    EXPECT_EQ(t.f.workspace.editor().statusMessage().value_or(QString()), "Files — added tone to the timeline.");

    EXPECT_EQ(t.button("fileRevealButton")->text(), "Show in Folder");
    EXPECT_EQ(t.button("fileRevealButton")->toolTip(), "Show this file in the file manager");
    t.button("fileRevealButton")->click();
    EXPECT_EQ(t.f.workspace.services.revealed, std::vector<QString>{tone.toLocalFile()});
}

// A large photo is read only at the size its preview shows, while the
// details give the file's own pixels, turned as the photo is shown.
TEST(FileInspector, LargePhotoIsReadAtTheSizeShown)
{
    FileFixture t;
    // Blue with its top-left quarter red; the turned file's stored rows are
    // turned a quarter clockwise for display, which moves that corner to the
    // top right.
    QImage stored(3000, 2000, QImage::Format_RGB32);
    stored.fill(QColor(0, 0, 255));
    QPainter(&stored).fillRect(0, 0, 1500, 1000, QColor(255, 0, 0));
    struct Case {
        QUrl url;
        QString size;
        QSize shown;
        bool redTopLeft;
    };
    const Case cases[] = {
        {t.file(QStringLiteral("photo.jpg"), stills::encoded(stored, "jpeg")), "3000 × 2000", QSize(240, 160), true},
        {t.file(QStringLiteral("turned.jpg"), stills::jpegWithOrientation(stored, 6)), "2000 × 3000", QSize(106, 160),
         false},
    };
    for (const Case& c : cases) {
        FileInspector* inspector = t.pick(c.url, false);
        ASSERT_NE(inspector, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!inspector->stillImage().isNull(), 20000);
        const QImage& still = inspector->stillImage();
        EXPECT_EQ(still.size(), c.shown) << qPrintable(c.url.fileName());
        EXPECT_EQ(t.rows().value(0), "Size=" + c.size);
        const QPoint left(5, 5);
        const QPoint right(still.width() - 6, 5);
        EXPECT_GT(qRed(still.pixel(c.redTopLeft ? left : right)), 200) << qPrintable(c.url.fileName());
        EXPECT_LT(qRed(still.pixel(c.redTopLeft ? right : left)), 60) << qPrintable(c.url.fileName());
    }
}

TEST(FileInspector, Snapshots)
{
    FileFixture t;
    t.panel.resize(300, 700);
    t.panel.show();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString still = t.root.filePath(QStringLiteral("still.png"));
    picture.save(still);
    FileInspector* inspector = t.pick(QUrl::fromLocalFile(still), false);
    QTRY_VERIFY(!inspector->stillImage().isNull());
    settle();
    saveSnapshot(t.panel, QStringLiteral("inspector-file-image"));
    t.pick(t.file(QStringLiteral("notes.txt")));
    settle();
    saveSnapshot(t.panel, QStringLiteral("inspector-file-unsupported"));
    // Before the disk has answered.
    t.pick(t.file(QStringLiteral("clip.mp4")), true, false);
    saveSnapshot(t.panel, QStringLiteral("inspector-file-pending"));
}

} // namespace
