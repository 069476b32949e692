/*
 * Packages small projects made of real files in temporary folders, then compares three things:
 * what lies on disk, what the report says and what the packaged project reads back as. The fixture
 * supplies a starter project, a source folder and a destination; tests fill the project's assets,
 * run the packager and inspect the result through the helpers that list folders and split the
 * read-me. Failures are provoked with a file in place of a folder, a limit on file size and a
 * number JSON cannot hold. The read-me text is also checked directly, and background packaging is
 * driven by an event loop until it finishes.
 */
#include "document/ProjectPackager.h"
#include "model/project/MediaAssetAccess.h"
#include "support/TestFiles.h"

#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"
#include "platform/file/FileError.h"
#include "platform/json/JsonWriter.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <limits>

#include <sys/resource.h>

namespace {

// Compares by UTF-16 code unit, so capitals come before small letters: "Clip 3.MOV", "Intro",
// "clip.mov". Lists written by hand in the tests must follow this order or pass through here too,
// because QDir's own default order ignores case.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Direct children only, hidden ones included, so a stray temporary or dot file in a package fails
// the comparison. QDir gives an empty list both for an empty folder and for one that does not
// exist.
QStringList packageItemsIn(const QString& folder)
{
    return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Every path below the folder, relative to it.
QStringList treeOf(const QString& folder)
{
    QStringList paths;
    // The hidden flag matters here: a package named "..-..-escape Package" starts with a dot and
    // would otherwise be skipped. Links to folders are listed but not entered, as FollowSymlinks
    // is not set. The iterator promises no order, hence the sort at the end.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    return sorted(paths);
}

// Empty lines are kept, so an index into the result is a fixed line of the read-me, and a text
// that ends in a newline yields one last empty entry.
QStringList readmeLines(const QString& packageFolder)
{
    return QString::fromUtf8(contentOf(packageFolder + QStringLiteral("/README.txt"))).split(QLatin1Char('\n'));
}

// The size of 999 differs from that of the files the tests create. A packaged asset that still
// says 999 was therefore not measured when it was copied.
MediaAsset assetAt(const QString& path, const QString& name, MediaKind kind = MediaKind::video)
{
    return MediaAsset{.name = name, .kind = kind, .path = path, .fileSizeBytes = 999};
}

class ProjectPackagerTest : public testing::Test {
protected:
    // The browse folder is there to be dropped by packaging and the media folder to be kept; the
    // first test compares the whole project and so checks both.
    ProjectPackagerTest()
    {
        ensureCoreApplication();
        project.name = QStringLiteral("Source name");
        project.browseFolders.push_back(
            BrowseFolder{.name = QStringLiteral("Footage"), .path = QStringLiteral("/footage")});
        project.mediaFolders.push_back(MediaFolder{.name = QStringLiteral("Clips")});
    }

    // A media file of `size` bytes under the source folder.
    QString mediaFile(const QString& relativePath, int size = 100)
    {
        const QString path = sources.filePath(relativePath);
        // The content is one letter repeated, picked by the length of the path. "a/clip.mov" and
        // "b/clip.mov" are both 10 characters long and both give 'k', so it takes different sizes
        // to tell such files apart.
        writeFile(path, QByteArray(size, char('a' + relativePath.size() % 26)));
        return path;
    }

    // GoogleTest builds a new fixture for each test, so both folders start empty and are deleted
    // with their content afterwards. Package numbering therefore restarts with each test.
    QTemporaryDir sources;
    QTemporaryDir destination;
    QMProject project = QMProject::starter();
};

TEST_F(ProjectPackagerTest, CopiesReachableMediaUnderNamesOfItsOwn)
{
    struct AssetCase {
        const char* source; // under the source folder; none: out of reach
        int size;
        // Expected file name in the Media folder, which the test also uses as the asset's display
        // name.
        const char* copyName;
    };
    // Copies are named after the source file, and a taken name gets the next free number before
    // its extension. Names are compared without regard to case, yet keep their own spelling: after
    // "clip.mov" and "clip 2.mov", "Clip.MOV" becomes "Clip 3.MOV". Without an extension the
    // number goes at the end, as in "Intro 2".
    const AssetCase cases[] = {
        {"a/clip.mov", 110, "clip.mov"},
        {"b/clip.mov", 120, "clip 2.mov"},
        {"c/Clip.MOV", 130, "Clip 3.MOV"},
        {"a/Intro", 140, "Intro"},
        {"b/Intro", 150, "Intro 2"},
        {"a/shot.mp4", 160, "shot.mp4"},
        {"a/shot.mp4", 160, "shot 2.mp4"}, // the same file twice is copied twice
        {nullptr, 0, nullptr},
    };
    std::vector<MediaAsset> expectedCopied;
    std::vector<MediaAsset> expectedMissing;
    qint64 expectedTotal = 0;
    // Each row adds exactly one asset, in order, so a row and its asset share an index. The
    // comparison with the packaged project below depends on that, and on the starter project
    // having no assets of its own.
    for (const AssetCase& c : cases) {
        MediaAsset asset;
        if (c.source) {
            asset = assetAt(mediaFile(QString::fromLatin1(c.source), c.size), QString::fromLatin1(c.copyName));
            expectedCopied.push_back(asset);
            expectedTotal += c.size;
        } else {
            asset = assetAt(QStringLiteral("/nonexistent/gone.wav"), QStringLiteral("Voice"), MediaKind::audio);
            expectedMissing.push_back(asset);
        }
        project.assets.push_back(asset);
    }
    // Two earlier packages occupy the first two names, so the new one has to become "Trip Package
    // 3" and leave both alone.
    QDir(destination.path()).mkdir(QStringLiteral("Trip Package"));
    QDir(destination.path()).mkdir(QStringLiteral("Trip Package 2"));

    const ProjectPackager::Report report =
        ProjectPackager::package(project, QStringLiteral("Trip"), destination.path());

    const QString packageFolder = destination.filePath(QStringLiteral("Trip Package 3"));
    EXPECT_EQ(report.packageURL, QUrl::fromLocalFile(packageFolder));
    EXPECT_EQ(report.projectURL, QUrl::fromLocalFile(packageFolder + QStringLiteral("/Trip.quillmoor")));
    // The report lists assets as they were in the source project, with their old path and the size
    // of 999.
    EXPECT_EQ(report.copied, expectedCopied);
    EXPECT_EQ(report.missing, expectedMissing);
    // The total counts bytes really copied: 110 + 120 + 130 + 140 + 150 + 160 + 160 = 970. The
    // file used twice counts twice, and the 999 stored in the assets plays no part.
    EXPECT_EQ(report.totalBytes, expectedTotal);
    EXPECT_EQ(packageItemsIn(packageFolder),
              (QStringList{QStringLiteral("Media"), QStringLiteral("README.txt"), QStringLiteral("Trip.quillmoor")}));

    QStringList expectedMedia;
    for (const AssetCase& c : cases) {
        if (c.source)
            expectedMedia << QString::fromLatin1(c.copyName);
    }
    EXPECT_EQ(packageItemsIn(packageFolder + QStringLiteral("/Media")), sorted(expectedMedia));

    // The packaged project: the source with the given name, no browse
    // folders, and relative paths for what was copied.
    const QMProject packaged = ProjectCodec::read(report.projectURL.toLocalFile());
    QMProject expected = project;
    expected.name = QStringLiteral("Trip");
    expected.browseFolders.clear();
    // Copied assets get a path relative to the project file and their measured size. The row
    // without a source is skipped, so that asset is expected back unchanged.
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].source)
            continue;
        const QString copy = QString::fromLatin1(cases[i].copyName);
        expected.assets[i].path = QStringLiteral("Media/") + copy;
        expected.assets[i].fileSizeBytes = cases[i].size;
        EXPECT_EQ(contentOf(packageFolder + QStringLiteral("/Media/") + copy),
                  contentOf(sources.filePath(QString::fromLatin1(cases[i].source))));
    }
    // The modification time cannot be known in advance, so it is taken from the result and drops
    // out of the comparison.
    expected.modifiedAt = packaged.modifiedAt;
    EXPECT_EQ(packaged, expected);
}

TEST_F(ProjectPackagerTest, TheMissingKeepTheirPathAndBookmark)
{
    MediaAsset reachable = assetAt(mediaFile(QStringLiteral("beach.mov")), QStringLiteral("Beach"));
    reachable.bookmark = QByteArray("old bookmark");
    // A bookmark made on another system is set aside; its path leads nowhere.
    MediaAsset bookmarked = assetAt(QStringLiteral("/elsewhere/voice.wav"), QStringLiteral("Voice"), MediaKind::audio);
    bookmarked.bookmark = QByteArray("foreign bookmark");
    const MediaAsset unreachable = assetAt(QStringLiteral("/nonexistent/b-roll.mov"), QStringLiteral("B-roll"));
    // A folder where the file should be is not a readable file.
    const MediaAsset aFolder = assetAt(sources.path(), QStringLiteral("Folder"));
    // Three ways to be out of reach: a bookmark that does not help, a path that does not exist and
    // a path that is a folder. `reachable` is held back for the second run, so that this one
    // copies nothing.
    project.assets = {bookmarked, unreachable, aFolder};

    const ProjectPackager::Report report =
        ProjectPackager::package(project, QStringLiteral("Trip"), destination.path());
    EXPECT_TRUE(report.copied.empty());
    // Missing assets are reported unchanged and in project order, which allows comparison with the
    // whole list.
    EXPECT_EQ(report.missing, project.assets);
    EXPECT_EQ(packageItemsIn(report.packageURL.toLocalFile() + QStringLiteral("/Media")), QStringList());
    // Nothing in the package is relative, so it does not open as packaged.
    const QMProject packaged = ProjectCodec::read(report.projectURL.toLocalFile());
    EXPECT_EQ(packaged.assets, project.assets);
    EXPECT_FALSE(ProjectDocument(packaged).hasPackagedMedia());

    const QStringList lines = readmeLines(report.packageURL.toLocalFile());
    // The size is formatted with the default locale here as well, since its text varies with the
    // language of the system running the test.
    EXPECT_TRUE(lines.contains(QStringLiteral("  Media/ \u2014 0 files, ")
                               + QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat)));
    EXPECT_TRUE(lines.contains(QStringLiteral("  (none)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  \u2022 B-roll \u2014 was at /nonexistent/b-roll.mov")));

    // A copied asset loses its bookmark.
    noteDirectAccess(MediaAccessManager::shared(), reachable, reachable.url());
    project.assets = {reachable};
    // The destination still holds the first package, so the paths must come from `second` and not
    // from a fixed folder name.
    const ProjectPackager::Report second =
        ProjectPackager::package(project, QStringLiteral("Trip"), destination.path());
    EXPECT_EQ(ProjectCodec::read(second.projectURL.toLocalFile()).assets[0].bookmark, std::nullopt);
}

TEST_F(ProjectPackagerTest, ProgressRunsFromZeroToOne)
{
    struct Case {
        int assetCount;
        std::vector<double> expected;
    };
    // With n assets there are n + 1 calls, i / n for each asset and then 1.0. An empty project
    // gives the single value 1.0, with no division by zero. Quarters are exact in binary, so the
    // values can be compared with plain equality.
    const Case cases[] = {
        {4, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {0, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetCount);
        project.assets.clear();
        for (int i = 0; i < c.assetCount; ++i)
            project.assets.push_back(assetAt(mediaFile(QStringLiteral("clip%1.mov").arg(i)), QStringLiteral("Clip")));
        std::vector<double> calls;
        const QThread* callingThread = nullptr;
        // The callback runs synchronously, before `package` returns, which is what makes capturing
        // these locals by reference valid.
        ProjectPackager::package(project, QStringLiteral("Trip"), destination.path(), [&](double fraction) {
            calls.push_back(fraction);
            callingThread = QThread::currentThread();
        });
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(callingThread, QThread::currentThread());
    }
}

TEST_F(ProjectPackagerTest, NoNameLeavesThePackageFolder)
{
    struct Case {
        const char* name;
        const char* fileNameForm;
    };
    // Slashes turn into hyphens and dots stay: "../../escape" becomes "..-..-escape". Even ".." is
    // harmless as a folder name once the suffix makes it ".. Package", and its project file is
    // "...quillmoor".
    const Case cases[] = {
        {"Q1/Q2", "Q1-Q2"},
        {"../../escape", "..-..-escape"},
        {"..", ".."},
        {"/", "-"},
    };
    project.assets = {assetAt(mediaFile(QStringLiteral("clip.mov")), QStringLiteral("Clip"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        // The destination sits one level below the temporary folder, and the listing starts at
        // that upper level. A name that climbed out with ".." would leave an extra entry there and
        // fail the comparison.
        const QString destinationFolder = parent.filePath(QStringLiteral("destination"));
        QDir().mkpath(destinationFolder);
        const QString name = QString::fromUtf8(c.name);
        const QString form = QString::fromUtf8(c.fileNameForm);

        const ProjectPackager::Report report = ProjectPackager::package(project, name, destinationFolder);

        const QString packageFolder = destinationFolder + QLatin1Char('/') + form + QStringLiteral(" Package");
        EXPECT_EQ(report.packageURL, QUrl::fromLocalFile(packageFolder));
        EXPECT_EQ(
            treeOf(parent.path()),
            sorted({QStringLiteral("destination"), QStringLiteral("destination/") + form + QStringLiteral(" Package"),
                    QStringLiteral("destination/") + form + QStringLiteral(" Package/") + form
                        + QStringLiteral(".quillmoor"),
                    QStringLiteral("destination/") + form + QStringLiteral(" Package/Media"),
                    QStringLiteral("destination/") + form + QStringLiteral(" Package/Media/clip.mov"),
                    QStringLiteral("destination/") + form + QStringLiteral(" Package/README.txt")}));
        // The altered form is used for file names only. The project itself and the title of the
        // read-me keep the name as it was given.
        EXPECT_EQ(ProjectCodec::read(report.projectURL.toLocalFile()).name, name);
        const QStringList lines = readmeLines(packageFolder);
        EXPECT_EQ(lines.value(0), name + QStringLiteral(" \u2014 Quillmoor project package"));
        // Index 7 is the second step under HOW TO OPEN, which has to name the file as it is on
        // disk. `value` returns an empty string for a line that does not exist, so a short read-me
        // fails the check without stopping the test.
        EXPECT_EQ(lines.value(7), QStringLiteral("  2. Double-click ") + form
                                      + QStringLiteral(".quillmoor (or File \u25B8 Open in Quillmoor)."));
    }
}

TEST_F(ProjectPackagerTest, APackageOpensFromAnotherPlace)
{
    project.assets = {assetAt(mediaFile(QStringLiteral("a/clip.mov")), QStringLiteral("Clip")),
                      assetAt(mediaFile(QStringLiteral("b/clip.mov")), QStringLiteral("Clip again"))};
    const ProjectPackager::Report report =
        ProjectPackager::package(project, QStringLiteral("Trip"), destination.path());

    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("Moved"));
    ASSERT_TRUE(QDir().rename(report.packageURL.toLocalFile(), moved));
    // With the originals gone, media can only be found inside the moved package.
    QDir(sources.path()).removeRecursively();

    const auto document = ProjectDocument::openFile(moved + QStringLiteral("/Trip.quillmoor"));
    ASSERT_TRUE(document->hasPackagedMedia());
    // Resolving turns the relative paths into absolute ones below the folder of the given project
    // file. It follows the check for packaged media, which looks for paths that are still
    // relative.
    document->resolvePackagedMedia(moved + QStringLiteral("/Trip.quillmoor"));
    const std::vector<MediaAsset>& assets = document->project().assets;
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].path, moved + QStringLiteral("/Media/clip.mov"));
    EXPECT_EQ(assets[1].path, moved + QStringLiteral("/Media/clip 2.mov"));
    EXPECT_TRUE(document->project().missingAssets().empty());
}

TEST_F(ProjectPackagerTest, LinksInAPackageReachNothingOutsideIt)
{
    // A package whose Media folder holds links: one to a file beside it, one
    // to a file elsewhere and one to a folder elsewhere.
    QTemporaryDir elsewhere;
    const QString package = elsewhere.filePath(QStringLiteral("Trip"));
    writeFile(package + QStringLiteral("/Media/clip.mov"), "clip");
    const QString secret = mediaFile(QStringLiteral("private/secret.mov"));
    ASSERT_TRUE(QFile::link(QStringLiteral("clip.mov"), package + QStringLiteral("/Media/alias.mov")));
    ASSERT_TRUE(QFile::link(secret, package + QStringLiteral("/Media/outside.mov")));
    ASSERT_TRUE(QFile::link(sources.filePath(QStringLiteral("private")), package + QStringLiteral("/Media/away")));
    // The paths are relative, as in a finished package, and the project file is written by hand
    // because the packager would not produce these links. The last path contains no link as its
    // file name; it leaves the package through the linked folder "away".
    project.assets = {assetAt(QStringLiteral("Media/clip.mov"), QStringLiteral("Clip")),
                      assetAt(QStringLiteral("Media/alias.mov"), QStringLiteral("Alias")),
                      assetAt(QStringLiteral("Media/outside.mov"), QStringLiteral("Outside")),
                      assetAt(QStringLiteral("Media/away/secret.mov"), QStringLiteral("Away"))};
    const QString projectFile = package + QStringLiteral("/Trip.quillmoor");
    writeFile(projectFile, ProjectCodec::encode(project));

    const auto document = ProjectDocument::openFile(projectFile);
    document->resolvePackagedMedia(projectFile);
    const ProjectPackager::Report report =
        ProjectPackager::package(document->project(), QStringLiteral("Again"), destination.path());

    QStringList copied, missing;
    for (const MediaAsset& asset : report.copied)
        copied << asset.name;
    for (const MediaAsset& asset : report.missing)
        missing << asset.name;
    // A link that ends inside the package counts as reachable, and its copy takes the name of the
    // link. The two that end outside are reported missing, although their target exists and can be
    // read.
    EXPECT_EQ(copied.join(QLatin1Char(',')).toStdString(), "Clip,Alias");
    EXPECT_EQ(missing.join(QLatin1Char(',')).toStdString(), "Outside,Away");
    const QString media = report.packageURL.toLocalFile() + QStringLiteral("/Media");
    EXPECT_EQ(packageItemsIn(media).join(QLatin1Char(',')).toStdString(), "alias.mov,clip.mov");
    EXPECT_EQ(contentOf(media + QStringLiteral("/alias.mov")), QByteArray("clip"));
}

TEST_F(ProjectPackagerTest, FailuresStopPackagingAndKeepWhatWasMade)
{
    // The order and sizes matter: 100 bytes fit under the 16 KiB limit used below and 64 KiB do
    // not, so the first copy succeeds before the second fails.
    project.assets = {assetAt(mediaFile(QStringLiteral("small.mov"), 100), QStringLiteral("Small")),
                      assetAt(mediaFile(QStringLiteral("large.mov"), 64 * 1024), QStringLiteral("Large"))};

    // The destination is a file: no folder can be made in it.
    const QString aFile = destination.filePath(QStringLiteral("a file"));
    writeFile(aFile, "x");
    try {
        ProjectPackager::package(project, QStringLiteral("Trip"), aFile);
        ADD_FAILURE() << "packaged into a file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileError::Operation::createFolder);
    }
    EXPECT_EQ(contentOf(aFile), QByteArray("x"));

    // A copy fails (the disk fills up): the copies made so far stay, no project or read-me.
    {
        const QString folder = destination.filePath(QStringLiteral("full disk"));
        QDir().mkpath(folder);
        const FileSizeLimit limit(16 * 1024);
        try {
            ProjectPackager::package(project, QStringLiteral("Trip"), folder);
            ADD_FAILURE() << "a failed copy went unreported";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), FileError::Operation::copy);
        }
        // "large.mov" is absent, so a copy broken off halfway leaves no partial file behind.
        EXPECT_EQ(treeOf(folder), (QStringList{QStringLiteral("Trip Package"), QStringLiteral("Trip Package/Media"),
                                               QStringLiteral("Trip Package/Media/small.mov")}));
    }

    // The same with the signal left as a new process has it: the copy fails, the process goes on.
    {
        const QString folder = destination.filePath(QStringLiteral("size limit"));
        QDir().mkpath(folder);
        // The statement runs in a child process, so the changed signal handling and the lowered
        // limit do not reach the other tests. By default SIGXFSZ ends the process, which would not
        // count as exit code 0. The files the child writes stay on disk and are examined
        // afterwards.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_DFL);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 16 * 1024;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                try {
                    ProjectPackager::package(project, QStringLiteral("Trip"), folder);
                } catch (const FileError& error) {
                    // Exit codes tell the outcomes apart: 0 for a failed copy, 2 for a file error
                    // in another operation, 1 for no error at all. `_Exit` leaves at once, without
                    // running exit handlers or static destructors in the child.
                    std::_Exit(error.operation() == FileError::Operation::copy ? 0 : 2);
                }
                std::_Exit(1);
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(treeOf(folder), (QStringList{QStringLiteral("Trip Package"), QStringLiteral("Trip Package/Media"),
                                               QStringLiteral("Trip Package/Media/small.mov")}));
    }

    // The project cannot be encoded: every copy is made, nothing else.
    {
        const QString folder = destination.filePath(QStringLiteral("bad number"));
        QDir().mkpath(folder);
        // JSON has no infinity, so encoding throws. That both copies exist by then shows that
        // media is copied before the project is written. The change stays in `project`, so a case
        // added after this one would fail to encode too.
        project.updateActiveComposition(
            [](Composition& composition) { composition.audioSampleRate = std::numeric_limits<double>::infinity(); });
        EXPECT_THROW(ProjectPackager::package(project, QStringLiteral("Trip"), folder), JsonWriteError);
        EXPECT_EQ(treeOf(folder), (QStringList{QStringLiteral("Trip Package"), QStringLiteral("Trip Package/Media"),
                                               QStringLiteral("Trip Package/Media/large.mov"),
                                               QStringLiteral("Trip Package/Media/small.mov")}));
    }
}

TEST_F(ProjectPackagerTest, ReadmeDescribesThePackage)
{
    // Sizes and dates follow the default locale, so it is fixed while the text is made. It is put
    // back before the first assertion, because a failing ASSERT returns from the test and would
    // leave the changed locale to later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QMProject source = QMProject::starter();
    source.updateActiveComposition([](Composition& composition) {
        composition.name = QStringLiteral("Main");
        composition.layers.push_back(Layer(QStringLiteral("Title"), LayerContent::adjustment({1920, 1080}),
                                           QMTimeRange(QMTime::zero, QMTime::fromSeconds(5))));
    });
    // Values picked to show the rounding: 1280.9 × 720.2 is cut to 1280 × 720, 2.26 s is rounded
    // to 2.3 s, and the fractional rate appears with three decimals as 29.970. Two layers give the
    // plural, next to "1 layer" for the other composition.
    Composition odd = Composition::make({.name = QStringLiteral("Odd"),
                                         .size = {1280.9, 720.2},
                                         .frameRate = FrameRate::fps29_97,
                                         .duration = QMTime::fromSeconds(2.26)});
    odd.layers.push_back(source.compositions[0].layers[0]);
    odd.layers.push_back(source.compositions[0].layers[0]);
    source.addComposition(odd, false);
    MediaAsset beach = assetAt(QStringLiteral("/footage/beach.mov"), QStringLiteral("Beach"));
    beach.fileSizeBytes = 1500;
    const MediaAsset voice = assetAt(QStringLiteral("/gone/voice.wav"), QStringLiteral("Voice"), MediaKind::audio);

    // Combining accent and a character beyond 16 bits: each one perceived character.
    const QString name = QStringLiteral("Cafe\u0301 \U0001D11E");
    // The total for the Media line is passed separately and is not summed from the assets:
    // 2,500,000 bytes give "2.5 MB", while Beach shows its own 1,500 bytes as "1.5 kB".
    const QString text = ProjectPackager::readmeText(source, name, {beach}, {voice}, 2'500'000,
                                                     QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    // The underline is as long as the title appears: 6 for the name, 3 for the dash and its
    // spaces, 25 for "Quillmoor project package", 34 in all. Counting UTF-16 units would give 36,
    // as the accent and the clef each take one more. The empty last entry stands for the final
    // newline.
    const QStringList expected{
        QStringLiteral("Cafe\u0301 \U0001D11E \u2014 Quillmoor project package"),
        QString(34, QLatin1Char('=')),
        QString(),
        QStringLiteral("(date line)"),
        QString(),
        QStringLiteral("HOW TO OPEN"),
        QStringLiteral(
            "  1. Keep this folder together \u2014 the project finds its media in the Media folder next to it."),
        QStringLiteral("  2. Double-click Cafe\u0301 \U0001D11E.quillmoor (or File \u25B8 Open in Quillmoor)."),
        QStringLiteral("  3. If a double-click in the file manager opens another program, right-click the"),
        QStringLiteral("     .quillmoor file and choose Open With \u25B8 Quillmoor."),
        QString(),
        QStringLiteral("CONTENTS"),
        QStringLiteral(
            "  Cafe\u0301 \U0001D11E.quillmoor \u2014 the project (compositions, layers, keyframes, effects)"),
        QStringLiteral("  Media/ \u2014 1 file, 2.5 MB"),
        QStringLiteral("  README.txt \u2014 this file"),
        QString(),
        QStringLiteral("COMPOSITIONS"),
        QStringLiteral("  \u2022 Main \u2014 1920 \u00D7 1080, 30 fps, 10.0 s, 1 layer"),
        QStringLiteral("  \u2022 Odd \u2014 1280 \u00D7 720, 29.970 fps, 2.3 s, 2 layers"),
        QString(),
        QStringLiteral("MEDIA"),
        QStringLiteral("  \u2022 Beach \u2014 Video, 1.5 kB"),
        QString(),
        QStringLiteral("MISSING \u2014 these files could not be found when packaging and are NOT included:"),
        QStringLiteral("  \u2022 Voice \u2014 was at /gone/voice.wav"),
        QStringLiteral("  Layers using them will show as missing media until the files are relinked."),
        QString(),
        QStringLiteral("Generated layers (text, shapes, solids) need no files; everything else is in Media/."),
        QString(),
    };
    QLocale::setDefault(previous);

    QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), expected.size()) << text.toStdString();
    // The date line depends on the build version and on how the locale writes dates, so it is
    // checked in parts and then replaced by the placeholder. The remaining lines can then be
    // compared exactly.
    const QString dateLine = lines[3];
    EXPECT_TRUE(dateLine.startsWith(QStringLiteral("Packaged "))) << dateLine.toStdString();
    EXPECT_TRUE(dateLine.contains(QStringLiteral("2024"))) << dateLine.toStdString();
    EXPECT_TRUE(dateLine.endsWith(QStringLiteral(" with Quillmoor ") + QMProject::buildVersion() + QLatin1Char('.')));
    lines[3] = QStringLiteral("(date line)");
    EXPECT_EQ(lines, expected);
}

TEST_F(ProjectPackagerTest, BackgroundPackagingReportsOnTheCallingThread)
{
    project.assets = {assetAt(mediaFile(QStringLiteral("a.mov")), QStringLiteral("A")),
                      assetAt(mediaFile(QStringLiteral("b.mov")), QStringLiteral("B"))};
    struct Case {
        const char* name;
        QString destinationFolder;
        bool succeeds;
    };
    const QString aFile = destination.filePath(QStringLiteral("a file"));
    writeFile(aFile, "x");
    const Case cases[] = {
        {"succeeds", destination.path(), true},
        {"fails", aFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFutureWatcher<ProjectPackager::PackagingOutcome> watcher;
        std::vector<int> progress;
        bool progressOnThisThread = true;
        bool finished = false;
        // Both signals are connected before the future is set, so that none sent early is lost.
        // They arrive through this thread's event loop, which is why the test has to run it while
        // waiting.
        QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, [&](int value) {
            progress.push_back(value);
            progressOnThisThread = progressOnThisThread && QThread::currentThread() == qApp->thread();
        });
        QObject::connect(&watcher, &QFutureWatcherBase::finished, [&] { finished = true; });
        watcher.setFuture(ProjectPackager::packageInBackground(project, QStringLiteral("Trip"), c.destinationFolder));
        ASSERT_TRUE(runEventLoopUntil([&] { return finished; }));

        const ProjectPackager::PackagingOutcome outcome = watcher.result();
        EXPECT_TRUE(progressOnThisThread);
        if (c.succeeds) {
            ASSERT_TRUE(outcome.report.has_value()) << outcome.errorDescription.toStdString();
            EXPECT_EQ(outcome.report->copied.size(), 2u);
            EXPECT_TRUE(QFileInfo::exists(outcome.report->projectURL.toLocalFile()));
            ASSERT_FALSE(progress.empty());
            // Progress is an integer out of 1000 here, so the last value stands for a fraction of
            // 1.0. How many values arrive is left open; they just may not go backwards.
            EXPECT_EQ(progress.back(), 1000);
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        } else {
            // A failure arrives as an outcome without a report but with a readable description, so
            // `result` does not throw and the caller has to look at `report` first.
            EXPECT_FALSE(outcome.report.has_value());
            EXPECT_TRUE(outcome.errorDescription.contains(QStringLiteral("could not be created")))
                << outcome.errorDescription.toStdString();
        }
    }
}

} // namespace
