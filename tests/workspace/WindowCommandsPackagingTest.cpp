/*
 * Drives the packageProject command through a workspace window and checks the folder it creates,
 * the status and alert texts, and what is handed to the file revealer. A test puts the folder
 * chooser's answer in chosenFolder before run(); left unset, the chooser counts as cancelled.
 * Packaging completes after run() returns, so the tests that go through with it pump the event
 * loop until finished() holds, then read the outcome from status(), alerts and revealed.
 */
#include "WorkspaceWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace {

class PackagingTest : public WorkspaceWindowTest {
protected:
    // An image asset whose file holds `bytes` bytes of a real picture.
    MediaAsset writeStill(const QString& name)
    {
        const QString path = media.filePath(name);
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // QImage::save takes the format from the suffix, so `name` needs one that Qt can write,
        // such as .png.
        image.save(path);
        return MediaAsset{.name = name, .kind = MediaKind::image, .path = path};
    }
    void addAssets(const std::vector<MediaAsset>& assets)
    {
        // Bypasses undo so that the added assets leave no step behind.
        document->performWithoutUndo([&](QMProject& project) {
            for (const MediaAsset& asset : assets)
                project.assets.push_back(asset);
        });
    }
    // The progress text "Packaging …" does not match the prefix "Packaged ", so the wait runs past
    // it. An alert ends it too, which lets a failed run reach the test's own checks instead of the
    // timeout.
    bool finished() const { return status().startsWith(QStringLiteral("Packaged ")) || !alerts.empty(); }

    QTemporaryDir media;
    QTemporaryDir destination;
};

} // namespace

TEST_F(PackagingTest, SavedProjectIsPackagedUnderItsFileNameAndRevealed)
{
    const MediaAsset still = writeStill(QStringLiteral("still.png"));
    // One asset exists and one does not: the missing file must be counted and listed, not make the
    // whole package fail.
    addAssets(
        {still, MediaAsset{.name = QStringLiteral("gone.mov"), .path = QStringLiteral("/nonexistent/gone.mov")}});
    chosenFolder = destination.path();
    open(media.filePath(QStringLiteral("Promo.quillmoor")));

    run("packageProject");
    ASSERT_EQ(folderMessages.size(), 1u);
    EXPECT_EQ(folderMessages[0], QStringLiteral("Choose where to create “Promo Package”"));
    // Read before the event loop is pumped, while the job is still under way.
    EXPECT_EQ(status(), QStringLiteral("Packaging Promo…"));
    ASSERT_TRUE(runEventLoopUntil([&] { return finished(); }));

    const QString package = QDir(destination.path()).filePath(QStringLiteral("Promo Package"));
    // Built with the default locale and SI units so that the expected text follows the machine's
    // number format. The missing file adds nothing to the size.
    const QString size = QLocale().formattedDataSize(QFileInfo(still.path).size(), 1, QLocale::DataSizeSIFormat);
    EXPECT_EQ(status(), QStringLiteral("Packaged 1 media file (%1) into Promo Package. 1 missing file listed in "
                                       "README.txt.")
                            .arg(size));
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], QDir(package).filePath(QStringLiteral("Promo.quillmoor")));
    EXPECT_TRUE(QFileInfo::exists(revealed[0]));

    // With no file manager, the status bar says where the package is.
    ASSERT_TRUE(revealUnavailable);
    const QString packaged = status();
    // Calling the stored callback by hand plays the part of a system that cannot reveal files. Its
    // message is appended after a space, so the packaging summary stays readable.
    revealUnavailable(FileRevealer::unavailableMessage(revealed[0]));
    EXPECT_EQ(status(), packaged + QLatin1Char(' ') + FileRevealer::unavailableMessage(revealed[0]));
}

TEST_F(PackagingTest, UnsavedProjectTakesItsTrimmedNameOrUntitled)
{
    struct Case {
        QString projectName;
        QString packageName;
    };
    const Case cases[] = {
        {QStringLiteral("  Holiday \n"), QStringLiteral("Holiday")},
        {QStringLiteral(" \t "), QStringLiteral("Untitled")},
    };
    // Trimming turns "  Holiday \n" into "Holiday", while " \t " trims to nothing and falls back
    // to "Untitled". The window is reset after each round because the next one opens a new window
    // on the same document.
    for (const Case& c : cases) {
        document->performWithoutUndo([&](QMProject& project) { project.name = c.projectName; });
        open();
        run("packageProject"); // the chooser is cancelled
        EXPECT_EQ(folderMessages.back(), QStringLiteral("Choose where to create “%1 Package”").arg(c.packageName));
        EXPECT_EQ(editor().statusMessage(), std::nullopt);
        window.reset();
    }
}

TEST_F(PackagingTest, SeveralFilesAndTheProjectAsItWasWhenStarted)
{
    addAssets({writeStill(QStringLiteral("a.png")), writeStill(QStringLiteral("b.png")),
               writeStill(QStringLiteral("c.png"))});
    chosenFolder = destination.path();
    open();
    run("packageProject");
    // Renamed after the command started but before its result is awaited. The package must still
    // be called Holiday, inside and out, so the job has to work from the project as it was at the
    // start.
    document->performWithoutUndo([](QMProject& project) { project.name = QStringLiteral("Renamed"); });
    ASSERT_TRUE(runEventLoopUntil([&] { return finished(); }));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Packaged 3 media files (")));
    EXPECT_TRUE(status().endsWith(QStringLiteral(") into Holiday Package."))) << status().toStdString();

    QFile file(QDir(destination.path()).filePath(QStringLiteral("Holiday Package/Holiday.quillmoor")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<ProjectDocument> packaged = ProjectDocument::open(file.readAll());
    EXPECT_EQ(packaged->project().name, QStringLiteral("Holiday"));
}

TEST_F(PackagingTest, FailureIsAnAlertAndNothingIsRevealed)
{
    // A plain file as the destination makes creating a folder beneath it fail, without relying on
    // permissions.
    QFile blocker(destination.filePath(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chosenFolder = blocker.fileName();
    open();
    run("packageProject");
    ASSERT_TRUE(runEventLoopUntil([&] { return finished(); }));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].message.startsWith(QStringLiteral("Packaging failed: "))) << alerts[0].message.toStdString();
    // Demands some reason after the prefix, whose wording depends on the platform.
    EXPECT_GT(alerts[0].message.size(), QStringLiteral("Packaging failed: ").size());
    EXPECT_TRUE(revealed.empty());
    // The failure is told by the alert alone; the progress text stays in the status bar.
    EXPECT_EQ(status(), QStringLiteral("Packaging Holiday…"));
}
