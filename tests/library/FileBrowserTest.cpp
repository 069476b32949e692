/*
 * Checks the file browser from two sides: the store that lists folders from disk, and the panel
 * that shows them as a tree and imports from it. The store tests build real files, links and pipes
 * in a temporary folder, then compare the store's nodes with fixed lists or with an independent
 * listing made here through QDir and readdir. The panel tests share a fixture that puts one browse
 * folder in a test workspace, replaces the importer with a lambda returning prepared results, and
 * lets a model tester watch the tree model. Work that finishes through the event loop needs
 * settle() or a timed wait before its outcome is checked.
 */
#include "library/files/DiskTreeBranch.h"
#include "library/files/FileBrowserPanel.h"
#include "library/files/FileBrowserStore.h"
#include "library/tree/NameOrder.h"
#include "media/MediaImportService.h"
#include "library/tree/LibraryTreeView.h"
#include "document/ProjectDocument.h"
#include "ui/controls/SharedControls.h"
#include "media/FileThumbnailService.h"
#include "ui/state/EditorState.h"

#include "ViewDragCapture.h"
#include "support/DatabaseMediaKind.h"
#include "support/EventLoop.h"
#include "support/ButtonLook.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Makes missing parent folders too, so touching "/Docs/readme.txt" is enough to create Docs. An
// existing file is truncated, and the default size gives an empty file. A failed open records a
// fatal failure but returns from this helper alone; the calling test goes on.
void touch(const QString& path, qint64 size = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// A missing list and an empty one both come out empty here, so a test that must tell them apart
// has to look at the optional itself.
std::vector<QString> names(const std::optional<std::vector<DiskTreeNode>>& nodes)
{
    std::vector<QString> out;
    if (nodes) {
        for (const DiskTreeNode& n : *nodes)
            out.push_back(n.name);
    }
    return out;
}

using Names = std::vector<QString>;

// The name is the part after the last slash, so a path with a trailing slash would give an empty
// name. Without a bookmark the folder is known by its path alone.
BrowseFolder browseFolder(const QString& path, std::optional<QByteArray> bookmark = std::nullopt)
{
    return BrowseFolder{.name = QFileInfo(path).fileName(), .path = path, .bookmark = std::move(bookmark)};
}

TEST(FileBrowserStoreTest, ListsOneLevelFoldersFirstByNameWithoutHiddenEntries)
{
    QTemporaryDir disk;
    const QString root = disk.filePath(QStringLiteral("Shoot"));
    touch(root + QStringLiteral("/Clip 10.mov"));
    // The 2500 bytes are what the subtitle checks below read as "2.5", a size counted in
    // thousands; the empty Banner.png shows the form without a size.
    touch(root + QStringLiteral("/clip 2.mov"), 2500);
    touch(root + QStringLiteral("/Banner.png"));
    touch(root + QStringLiteral("/notes.txt"), 2500);
    touch(root + QStringLiteral("/.hidden.mov"));
    touch(root + QStringLiteral("/Docs/readme.txt"));
    touch(root + QStringLiteral("/.cache/x.mov"));

    FileBrowserStore store;
    // Syncing with no folders is checked first, so the single root after the next sync can come
    // from nothing but that call.
    store.sync({});
    EXPECT_TRUE(store.roots().empty()) << "no folders, nothing listed";
    store.sync({browseFolder(root)});
    ASSERT_EQ(store.roots().size(), 1u);
    // This refers into the store's own tree, so it is read before the reload below and not after
    // it.
    const DiskTreeNode& shoot = store.roots().front();
    EXPECT_EQ(shoot.id(), root);
    EXPECT_EQ(shoot.subtitle(), root);
    EXPECT_EQ(shoot.systemImage(), QStringLiteral("folder.fill"));
    EXPECT_EQ(names(shoot.children), (Names{QStringLiteral("Docs"), QStringLiteral("Banner.png"),
                                            QStringLiteral("clip 2.mov"), QStringLiteral("Clip 10.mov")}))
        << "folders first, numbers by value, case interleaved, media only";
    // A folder that has not been opened carries an empty list, while a file carries no list at
    // all; the optional is what separates the two.
    const DiskTreeNode& docs = shoot.children->at(0);
    ASSERT_TRUE(docs.children);
    EXPECT_TRUE(docs.children->empty()) << "not listed yet";
    EXPECT_EQ(shoot.children->at(1).subtitle(), QStringLiteral("Image")) << "no size, kind alone";
    EXPECT_TRUE(shoot.children->at(2).subtitle()->startsWith(QStringLiteral("Video · 2.5")));

    // Turning the filter off and reloading adds notes.txt to the same level. The other rows keep
    // their places, and notes.txt falls last by name.
    store.setMediaOnly(false);
    store.reload();
    EXPECT_EQ(names(store.roots().front().children),
              (Names{QStringLiteral("Docs"), QStringLiteral("Banner.png"), QStringLiteral("clip 2.mov"),
                     QStringLiteral("Clip 10.mov"), QStringLiteral("notes.txt")}));
    // A copy, not a reference, because it is used again after the store has listed Docs twice.
    const DiskTreeNode notes = store.roots().front().children->back();
    EXPECT_EQ(notes.systemImage(), QStringLiteral("doc"));
    EXPECT_TRUE(notes.subtitle()->startsWith(QStringLiteral("File · 2.5")));
    EXPECT_FALSE(notes.children) << "a file has no list";

    // Listing on demand, again each time, and nothing for a file's id.
    store.expandInPlace(root + QStringLiteral("/Docs"));
    EXPECT_EQ(names(store.find(root + QStringLiteral("/Docs"))->children), (Names{QStringLiteral("readme.txt")}));
    // The file is made after Docs was first listed, so it can show up below only if opening the
    // folder reads the disk again.
    touch(root + QStringLiteral("/Docs/later.txt"));
    store.expandInPlace(root + QStringLiteral("/Docs"));
    EXPECT_EQ(names(store.find(root + QStringLiteral("/Docs"))->children),
              (Names{QStringLiteral("later.txt"), QStringLiteral("readme.txt")}));
    // A copy of the whole tree, compared by value afterwards, so a change at any depth caused by
    // opening a file's id would show.
    const std::vector<DiskTreeNode> before = store.roots();
    store.expandInPlace(root + QStringLiteral("/notes.txt"));
    EXPECT_EQ(store.roots(), before);

    DiskTreeNode file = notes;
    DiskTreeNode withList = notes;
    withList.children = std::vector<DiskTreeNode>();
    // The two nodes differ in nothing but the engaged, empty list. If equality ignored that, a
    // folder and a file with otherwise equal fields would compare equal.
    EXPECT_NE(file, withList) << "no list differs from an empty list";
}

// The store reads the folder itself; it must list what a listing of all
// entries without hidden ones lists, links followed, special files left out.
TEST(FileBrowserStoreTest, ListsTheEntriesAFolderListingGivesWithLinksFollowed)
{
    QTemporaryDir disk;
    const QString root = disk.filePath(QStringLiteral("Shoot"));
    touch(root + QStringLiteral("/clip.mov"), 1200);
    touch(root + QStringLiteral("/notes"), 7);
    touch(root + QStringLiteral("/.hidden.png"));
    touch(root + QStringLiteral("/Takes/a.mov"));
    // This file lies outside the listed folder, so it can enter the listing only through the link
    // to it, and its 300 bytes tell whether the size came from the target.
    touch(disk.filePath(QStringLiteral("elsewhere.png")), 300);
    ASSERT_TRUE(QFile::link(disk.filePath(QStringLiteral("elsewhere.png")), root + QStringLiteral("/linked.png")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Takes"), root + QStringLiteral("/Takes link")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere.mov"), root + QStringLiteral("/broken.mov")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/clip.mov"), root + QStringLiteral("/.hidden link.mov")));
    // The name ends like an audio file, so leaving it out has to rest on the type of the entry and
    // not on its name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.wav")).constData(), 0600), 0);

    struct Entry {
        QString path;
        bool isDirectory = false;
        qint64 size = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> expected;
    // Without QDir::Hidden the dot names are dropped, and without QDir::System so are the FIFO and
    // the link that leads nowhere. QFileInfo follows links, so "Takes link" counts as a folder and
    // linked.png has 300 bytes. Folders are given size 0 because the size a file system reports
    // for them varies.
    for (const QFileInfo& info :
         QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst))
        expected.push_back({info.absoluteFilePath(), info.isDir(), info.isDir() ? 0 : info.size()});
    ASSERT_EQ(expected.size(), 5u) << "clip, linked, notes, Takes and its link";

    FileBrowserStore store;
    store.setMediaOnly(false);
    // Given with a trailing separator, as a folder chooser may.
    const std::optional<std::vector<DiskTreeNode>> listed =
        store.listChildren(QUrl::fromLocalFile(root + QStringLiteral("/")));
    // Stops here when the folder could not be listed, since the optional is dereferenced below.
    ASSERT_TRUE(listed);
    std::vector<Entry> entries;
    for (const DiskTreeNode& node : *listed)
        entries.push_back({node.path, node.isDirectory, node.fileSize});
    const auto byPath = [](const Entry& a, const Entry& b) { return a.path < b.path; };
    // Both sides are sorted by path because QDir and the store order names by different rules;
    // this part compares content alone. The store's own order is checked further down on the
    // untouched list.
    std::sort(expected.begin(), expected.end(), byPath);
    std::sort(entries.begin(), entries.end(), byPath);
    EXPECT_TRUE(entries == expected);
    // Repeats the comparison field by field so a failure names the entry. The smaller count bounds
    // the loop, so lists of unequal length are not read past their end.
    for (size_t i = 0; i < std::min(entries.size(), expected.size()); ++i) {
        EXPECT_EQ(entries[i].path, expected[i].path);
        EXPECT_EQ(entries[i].isDirectory, expected[i].isDirectory) << entries[i].path.toStdString();
        EXPECT_EQ(entries[i].size, expected[i].size) << entries[i].path.toStdString();
    }
    // The link to a folder sorts among the folders, and "Takes" comes before "Takes link" because
    // it is the shorter beginning of it.
    EXPECT_EQ(names(listed), (Names{QStringLiteral("Takes"), QStringLiteral("Takes link"), QStringLiteral("clip.mov"),
                                    QStringLiteral("linked.png"), QStringLiteral("notes")}));
    EXPECT_EQ(listed->at(3).mediaKind, MediaKind::image) << "a link's kind by its own name";
}

// A link is followed to what it names: to a FIFO or a device it leads to
// nothing that can be listed, whatever its name says, and reading one
// could wait for ever or never end.
TEST(FileBrowserStoreTest, ALinkToAPipeOrADeviceIsLeftOut)
{
    QTemporaryDir disk;
    const QString root = disk.filePath(QStringLiteral("Shoot"));
    touch(root + QStringLiteral("/clip.mov"));
    // The pipe itself sits beside the listed folder, so the link is the one entry that leads to
    // it.
    const QString pipe = disk.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, root + QStringLiteral("/pipe.wav")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), root + QStringLiteral("/zero.mov")));

    FileBrowserStore store;
    // With the filter off, an entry cannot go missing because of its kind; what is left out is
    // left out for what the link leads to. A failed listing would give no names and so fail too.
    store.setMediaOnly(false);
    EXPECT_EQ(names(store.listChildren(QUrl::fromLocalFile(root))), (Names{QStringLiteral("clip.mov")}));
}

// What a listing gives when every file's kind is asked of the content-type
// database and the entries are ordered by comparing names two at a time:
// the rows the store must give, in its order.
struct PlainRow {
    // Equality covers every field, so one comparison of two rows checks path, name, type, size and
    // kind together. Folders have size 0 and no kind.
    QString path;
    QString name;
    bool isDirectory = false;
    qint64 size = 0;
    std::optional<MediaKind> kind;
    bool operator==(const PlainRow&) const = default;
};

// Folders and files are gathered apart, each group is ordered by itself, and the files are then
// appended, which puts folders first whatever their names.
std::vector<PlainRow> plainListing(const QString& folder, bool mediaOnly)
{
    std::vector<PlainRow> folders;
    std::vector<PlainRow> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        PlainRow row{info.absoluteFilePath(), info.fileName(), info.isDir(), info.isDir() ? 0 : info.size(), {}};
        if (!row.isDirectory) {
            row.kind = kindAsTheDatabaseTellsIt(info);
            // The filter sits inside the test for files, so folders stay in a media-only listing.
            if (mediaOnly && !row.kind)
                continue;
        }
        (row.isDirectory ? folders : files).push_back(row);
    }
    const QCollator collator = NameOrder::collator();
    const auto byName = [&](const PlainRow& a, const PlainRow& b) {
        return NameOrder::compare(a.name, b.name, collator) < 0;
    };
    // The store keeps the disk's order for names the order finds equal.
    const auto diskOrder = [&](std::vector<PlainRow>& rows) {
        // Maps each name to its position in readdir's sequence. Dot entries and hidden names take
        // positions too, which does no harm since just the relative order counts. Names are unique
        // within a folder, so no two rows tie and a plain sort is enough. If the folder cannot be
        // opened the map stays empty and every lookup gives 0.
        QHash<QString, int> order;
        if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
            while (const dirent* entry = ::readdir(dir))
                order.insert(QFile::decodeName(entry->d_name), int(order.size()));
            ::closedir(dir);
        }
        std::sort(rows.begin(), rows.end(),
                  [&](const PlainRow& a, const PlainRow& b) { return order.value(a.name) < order.value(b.name); });
    };
    diskOrder(folders);
    diskOrder(files);
    // The sort has to be stable: it runs over rows already in disk order, and that order must
    // survive among names that compare equal. A plain sort could swap them and make the expected
    // rows differ from run to run.
    std::stable_sort(folders.begin(), folders.end(), byName);
    std::stable_sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// The rows the store lists, as the plain listing gives them; none when it
// cannot list the folder.
std::vector<PlainRow> storeListing(const QString& folder, bool mediaOnly)
{
    // A new store for each listing, so nothing kept from an earlier folder, filter or default
    // locale can reach the result.
    FileBrowserStore store;
    store.setMediaOnly(mediaOnly);
    std::vector<PlainRow> rows;
    const std::optional<std::vector<DiskTreeNode>> listed = store.listChildren(folder);
    // An EXPECT and not an ASSERT because gtest's fatal checks work only in functions returning
    // void. The branch below therefore has to guard the dereference, and a failed listing returns
    // no rows.
    EXPECT_TRUE(listed) << folder.toStdString();
    if (listed) {
        for (const DiskTreeNode& node : *listed)
            rows.push_back({node.path, node.name, node.isDirectory, node.fileSize, node.mediaKind});
    }
    return rows;
}

// Names where reading the kind off the name, or ordering by keys made once,
// could part from the plain road: letter case, numbers with and without
// leading zeros and longer than any integer, punctuation next to digits,
// names that begin others, patterns other than "*.ext", names without or
// with an empty extension, accents and other scripts. One folder of ASCII
// names alone, one with the others too, in the C locale and in another.
TEST(FileBrowserStoreTest, ListsTheRowsKindsAndOrderThePlainRoadGives)
{
    QStringList ascii;
    const QStringList stems = {QStringLiteral("Clip"),
                               QStringLiteral("clip"),
                               QStringLiteral("CLIP 2"),
                               QStringLiteral("Clip 02"),
                               QStringLiteral("Clip 10"),
                               QStringLiteral("clip 9"),
                               QStringLiteral("Clip-1"),
                               QStringLiteral("Clip_1"),
                               QStringLiteral("Clip~1"),
                               QStringLiteral("Clip 1a"),
                               QStringLiteral("Clip1"),
                               QStringLiteral("1 Clip"),
                               QStringLiteral("007"),
                               QStringLiteral("7"),
                               QStringLiteral("README"),
                               QStringLiteral("readme"),
                               QStringLiteral("lib.so.1"),
                               QStringLiteral("Makefile"),
                               QStringLiteral("core"),
                               QStringLiteral("x.tar"),
                               QStringLiteral("a b"),
                               QStringLiteral("ab"),
                               QStringLiteral("a"),
                               QStringLiteral("Z"),
                               QStringLiteral("take ") + QString(100, QLatin1Char('9')),
                               QStringLiteral("take ") + QString(200, QLatin1Char('0')) + QStringLiteral("5")};
    const QStringList extensions = {
        QStringLiteral(".mov"), QStringLiteral(".MOV"), QStringLiteral(".png"),  QStringLiteral(".Wav"),
        QStringLiteral(".txt"), QStringLiteral(".gz"),  QStringLiteral(".mov~"), QString(),
        QStringLiteral(".")};
    // Every stem meets every extension: 26 stems and 9 extensions make 234 names. That gives pairs
    // differing in case alone, such as "Clip.mov" and "clip.mov", and double extensions such as
    // "x.tar.gz".
    for (const QString& stem : stems) {
        for (const QString& extension : extensions)
            ascii << stem + extension;
    }
    const QStringList others = {QStringLiteral("café.png"),   QStringLiteral("Café 2.mov"),
                                QStringLiteral("Äpfel.png"),  QStringLiteral("ÉTÉ.MOV"),
                                QStringLiteral("日本 3.wav"), QStringLiteral("clip ٣.mov")};

    QTemporaryDir disk;
    const auto fill = [&](const QString& folder, const QStringList& names) {
        int n = 0;
        // Sizes run 0, 700, 1400 and round again, so neighbouring files differ in size and a size
        // given to the wrong row shows up.
        for (const QString& name : names)
            touch(folder + QLatin1Char('/') + name, (n++ % 3) * 700);
        touch(folder + QStringLiteral("/.hidden.mov"));
        QDir().mkpath(folder + QStringLiteral("/Shots 10"));
        // A folder named like a video must still be listed as a folder, with no kind. Its number 9
        // against the 10 of the other folder, and its small s, also test the folders' order.
        QDir().mkpath(folder + QStringLiteral("/shots 9.mov"));
    };
    const QString plain = disk.filePath(QStringLiteral("ascii"));
    const QString mixed = disk.filePath(QStringLiteral("mixed"));
    fill(plain, ascii);
    // The second folder holds the ASCII names as well, so the other scripts are ordered among them
    // and not just among themselves.
    fill(mixed, ascii + others);

    // The default locale belongs to the whole process. It is kept here and put back at the end, so
    // later tests do not run under the last locale tried; the checks in between are non-fatal, so
    // none of them leaves the function before that.
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // Set before either listing is made, because both the new store and the collator in the
        // plain listing are created after this and can take the default.
        QLocale::setDefault(locale);
        for (const QString& folder : {plain, mixed}) {
            for (const bool mediaOnly : {true, false}) {
                const std::vector<PlainRow> rows = storeListing(folder, mediaOnly);
                const std::vector<PlainRow> expected = plainListing(folder, mediaOnly);
                // The counts are checked apart because the loop below stops at the shorter list
                // and would not notice rows missing at the end.
                EXPECT_EQ(rows.size(), expected.size());
                for (size_t i = 0; i < std::min(rows.size(), expected.size()); ++i) {
                    EXPECT_EQ(rows[i].name, expected[i].name) << "row " << i << " in " << locale.name().toStdString();
                    EXPECT_TRUE(rows[i] == expected[i]) << rows[i].name.toStdString();
                }
            }
        }
    }
    QLocale::setDefault(before);
}

// A folder of thousands of files has their sizes asked on several threads
// when the process may use several cores: the rows are still the ones the
// plain road gives, sizes included, links followed and broken ones left out.
TEST(FileBrowserStoreTest, AFolderOfThousandsOfFilesListsAsThePlainRoad)
{
    QTemporaryDir disk;
    const QString folder = disk.filePath(QStringLiteral("many"));
    QDir().mkpath(folder + QStringLiteral("/Shots"));
    const char* extensions[] = {"mov", "png", "txt", "wav", "MOV"};
    // The extension repeats every 5 files and the size every 7, so the same extension comes with
    // sizes from 0 to 600. Each extension gets 600 files.
    for (int i = 0; i < 3000; ++i) {
        touch(folder + QStringLiteral("/Take %1.%2").arg(i).arg(QLatin1String(extensions[i % 5])),
              qint64(i % 7) * 100);
    }
    // Number 11 has remainder 1 by 5 and so ends in png: this link resolves, and its size is that
    // of the target, 4 times 100 bytes.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/Take 11.png"), folder + QStringLiteral("/Link 1.png")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/Shots"), folder + QStringLiteral("/Link 2")));
    // Number 12 has remainder 2 by 5, so the file on disk is "Take 12.txt" and "Take 12.png" does
    // not exist. The link is broken on purpose and must not be listed.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/Take 12.png"), folder + QStringLiteral("/Link 3.mov")));
    for (const bool mediaOnly : {true, false}) {
        const std::vector<PlainRow> rows = storeListing(folder, mediaOnly);
        EXPECT_TRUE(rows == plainListing(folder, mediaOnly)) << "media only: " << mediaOnly;
        // With everything shown there are 3000 files, the folder Shots, the link to it and the one
        // good file link: 3003. The media filter takes away the 600 txt files and leaves 2403. The
        // fixed numbers also catch both listings losing the same rows.
        EXPECT_EQ(rows.size(), mediaOnly ? 2403u : 3003u);
    }
}

TEST(FileBrowserStoreTest, UnavailableRootsSyncRulesAndAccessBookkeeping)
{
    QTemporaryDir disk;
    const QString a = disk.filePath(QStringLiteral("A"));
    const QString b = disk.filePath(QStringLiteral("B"));
    touch(a + QStringLiteral("/a.png"));
    touch(b + QStringLiteral("/b.png"));
    const QString gone = disk.filePath(QStringLiteral("Gone"));

    // Both lists are declared outside the store's block because the store still calls the second
    // callback while it is destroyed, and the result is read after that.
    std::vector<QUrl> started;
    std::vector<QUrl> stopped;
    // The first callback resolves the bookmark "ok" to folder B and refuses any other; the second
    // notes which URL is given back. Together they let the test count how often access begins and
    // ends.
    FileBrowserStore::BookmarkAccess access{[&](const QByteArray& bookmark) -> std::optional<std::pair<QUrl, bool>> {
                                                if (bookmark != "ok")
                                                    return std::nullopt;
                                                started.push_back(QUrl::fromLocalFile(b));
                                                return std::make_pair(QUrl::fromLocalFile(b), true);
                                            },
                                            [&](const QUrl& url) { stopped.push_back(url); }};
    const BrowseFolder folderA = browseFolder(a);
    // The stored path "moved" is never created, so this root can be listed only by way of its
    // bookmark, which points to B.
    const BrowseFolder folderB = browseFolder(disk.filePath(QStringLiteral("moved")), QByteArray("ok"));
    // This bookmark is refused by the callback and the path does not exist either, so both ways to
    // the folder fail.
    const BrowseFolder folderGone = browseFolder(gone, QByteArray("stale"));
    {
        FileBrowserStore store(access);
        int rebuilds = 0;
        // Counts the signal so that a sync that rebuilds nothing can be told from one that builds
        // an equal tree again.
        QObject::connect(&store, &FileBrowserStore::rootsChanged, [&] { ++rebuilds; });
        store.sync({folderA, folderB, folderGone});
        ASSERT_EQ(store.roots().size(), 3u);
        EXPECT_EQ(store.roots()[1].id(), b) << "a resolving bookmark is listed where it points";
        EXPECT_EQ(store.roots()[1].name, folderB.name) << "the stored name stays";
        const DiskTreeNode& unavailable = store.roots()[2];
        EXPECT_TRUE(unavailable.isUnavailable);
        EXPECT_EQ(unavailable.systemImage(), QStringLiteral("folder.badge.questionmark"));
        EXPECT_EQ(unavailable.subtitle(), gone) << "the stored path when the bookmark fails";
        EXPECT_TRUE(unavailable.children->empty());
        EXPECT_TRUE(store.errorMessage());

        store.sync({folderA, folderB, folderGone});
        EXPECT_EQ(rebuilds, 1) << "an equal list changes nothing";
        store.sync({folderB, folderA, folderGone});
        // The roots are wrapped in an optional because names() takes the type of a node's list of
        // children.
        EXPECT_EQ(names(std::optional(store.roots())),
                  (Names{folderB.name, QStringLiteral("A"), QStringLiteral("Gone")}));
        // Three syncs have run by now, one of them in a new order, and the bookmark was still
        // resolved once.
        EXPECT_EQ(started.size(), 1u) << "access is begun once while it is held";
        EXPECT_TRUE(stopped.empty());
        store.sync({folderA});
        EXPECT_EQ(stopped, std::vector<QUrl>{QUrl::fromLocalFile(b)}) << "a folder that leaves gives access back";
        // Access to B was given back when it left the list, so bringing it back has to begin
        // access anew and makes the count 2.
        store.sync({folderA, folderB});
        EXPECT_EQ(started.size(), 2u) << "coming back resolves again";
    }
    // One return came when folder B left the list and one when the store was destroyed holding it
    // again. Folder A has no bookmark and the refused one never began access, so neither adds to
    // the count.
    EXPECT_EQ(stopped.size(), 2u) << "the store gives back what it holds when it goes";
}

// ---- The panel. ----

class FileBrowserPanelTest : public testing::Test {
protected:
    FileBrowserPanelTest()
    {
        root = disk.filePath(QStringLiteral("Footage"));
        touch(root + QStringLiteral("/Shots/beach.mov"));
        // The hidden file is there to create the folder Empty, which then lists as having no
        // entries.
        touch(root + QStringLiteral("/Shots/Empty/.keep"));
        touch(root + QStringLiteral("/logo.png"));
        touch(root + QStringLiteral("/café.png"));
        touch(root + QStringLiteral("/readme.txt"));
        workspace.document.addBrowseFolder(QUrl::fromLocalFile(root), workspace.undo);
        // Stands in for the importer: it records the URLs and answers at once with whatever
        // nextResults holds at the time of the call. A test must therefore fill nextResults before
        // it starts an import, and the answer does not depend on the URLs.
        panel = std::make_unique<FileBrowserPanel>(workspace.context, nullptr, [this](const QList<QUrl>& urls) {
            requested.push_back(urls);
            return QtFuture::makeReadyFuture(nextResults);
        });
        // Checks the model's consistency at every change it signals. In fatal mode a broken rule
        // ends the whole test program, so a crash here can mean a wrong row or parent in the tree
        // model.
        tester = std::make_unique<QAbstractItemModelTester>(&panel->tree().treeModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        panel->resize(320, 700);
        // The panel must be shown and its events handled first, because isVisible() is false for
        // children of a hidden window and row geometry comes from the layout.
        panel->show();
        QCoreApplication::processEvents();
    }
    ~FileBrowserPanelTest() override
    {
        // The tester watches a model that belongs to the panel, so it goes first. Objects given to
        // deleteLater() are then destroyed by sending their events by hand, since processEvents()
        // does not deliver them here, and this happens while the workspace still exists.
        tester.reset();
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives the rows as they stand in the tree, top to bottom; the entries of a closed folder are
    // not among them.
    std::vector<QString> shownIDs() const
    {
        std::vector<QString> ids;
        for (const LibraryTreeEntry& e : panel->tree().treeModel().entries())
            ids.push_back(e.id);
        return ids;
    }
    // Finds the label by its object name, so renaming that object in the panel makes this
    // dereference null. The same holds for the other lookups by name in these tests.
    QString footer() const { return panel->findChild<QLabel*>(QStringLiteral("filesFooterText"))->text(); }
    std::vector<QString> menuTexts(const QString& id)
    {
        // The menu has no parent, so the caller owns it and must delete it.
        std::unique_ptr<QMenu> menu(panel->tree().makeContextMenu(id, nullptr));
        std::vector<QString> out;
        for (QAction* a : menu->actions())
            out.push_back(a->text());
        return out;
    }
    MediaAsset assetFor(const QString& path)
    {
        return MediaAsset{.name = QFileInfo(path).fileName(), .kind = MediaKind::image, .path = path};
    }
    // Several passes, because handling one event can post another, as when a finished future
    // queues its continuation and that in turn asks for a repaint.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the folder on disk, declared first, outlasts the
    // workspace and the panel that refer to it.
    QTemporaryDir disk;
    QString root;
    TestWorkspace workspace;
    std::unique_ptr<FileBrowserPanel> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<QList<QUrl>> requested;
    MediaImportResults nextResults;
};

TEST_F(FileBrowserPanelTest, RootsOpenFooterAddingAndRemovingFoldersWithUndo)
{
    // The root is open from the start and Shots is closed, so beach.mov is not shown; readme.txt
    // is missing because the media filter is on.
    EXPECT_EQ(shownIDs(),
              (std::vector<QString>{root, root + QStringLiteral("/Shots"), root + QStringLiteral("/café.png"),
                                    root + QStringLiteral("/logo.png")}));
    EXPECT_EQ(footer(), QStringLiteral("1 folder"));
    EXPECT_TRUE(panel->findChild<QLineEdit*>(QStringLiteral("filesSearchField"))->isVisible());

    // A second folder through the chooser, then the same one again.
    const QString other = disk.filePath(QStringLiteral("Other"));
    touch(other + QStringLiteral("/x.png"));
    // Two answers for the two calls below, both naming the same folder.
    workspace.services.chosenFolder = {QUrl::fromLocalFile(other), QUrl::fromLocalFile(other)};
    panel->chooseFolder();
    EXPECT_EQ(workspace.services.chooserTitles.back(), QStringLiteral("Add Folder to Files"));
    EXPECT_EQ(footer(), QStringLiteral("2 folders"));
    EXPECT_TRUE(panel->expandedIDs().contains(other));
    panel->chooseFolder();
    EXPECT_EQ(workspace.document.project().browseFolders.size(), 2u);

    // One undo is enough to lose the second folder, which shows that choosing it again left no
    // undo step of its own.
    workspace.undo.undo();
    EXPECT_EQ(footer(), QStringLiteral("1 folder"));
    // Removing through the root's menu.
    EXPECT_EQ(menuTexts(root),
              (std::vector<QString>{QStringLiteral("Show in Folder"), QStringLiteral("Remove Folder from Files")}));
    // The action is picked by position, in the order just checked. The temporary owner lives to
    // the end of the statement, so the menu still exists while the action runs.
    std::unique_ptr<QMenu>(panel->tree().makeContextMenu(root, nullptr))->actions().at(1)->trigger();
    EXPECT_EQ(footer(), QStringLiteral("No folders"));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("filesEmptyState"))->isVisible());
    EXPECT_FALSE(panel->findChild<QLineEdit*>(QStringLiteral("filesSearchField"))->isVisible());
    EXPECT_LT(medianGrey(*panel->findChild<QPushButton*>(QStringLiteral("filesEmptyAddFolderButton"))), 90)
        << "the program's dark push button";
}

TEST_F(FileBrowserPanelTest, ClicksListLazilyAndMenusGoByKind)
{
    const QString shots = root + QStringLiteral("/Shots");
    const QString png = root + QStringLiteral("/logo.png");
    panel->branch().click(*panel->store().find(shots));
    EXPECT_EQ(panel->selectedPath(), shots);
    EXPECT_FALSE(panel->expandedIDs().contains(shots)) << "a click only selects a folder";

    panel->branch().doubleClick(*panel->store().find(shots));
    EXPECT_TRUE(panel->expandedIDs().contains(shots));
    // Root, Shots, its folder Empty, then beach.mov one level deeper.
    EXPECT_EQ(panel->tree().treeModel().rowOf(shots + QStringLiteral("/beach.mov")), 3);
    // Depth counts from 0 at the root: Shots has 1, and its entries have 2.
    EXPECT_EQ(panel->tree().treeModel().entries()[3].row.depth, 2);

    // The empty folder inside is listed as it comes into view, once.
    panel->branch().toggle(*panel->store().find(shots + QStringLiteral("/Empty")));
    settle();
    // The count is kept before a repaint is forced and compared after it. Listing from the paint
    // path without remembering it would read the disk on each repaint.
    const qint64 listings = panel->placeholderListings();
    EXPECT_EQ(listings, 1);
    panel->tree().viewport()->update();
    settle();
    EXPECT_EQ(panel->placeholderListings(), listings) << "not on each repaint";

    panel->branch().click(*panel->store().find(png));
    EXPECT_EQ(workspace.editor().selection().selectedFileURL(), QUrl::fromLocalFile(png));

    // The doubled ampersand is Qt's way to write a plain one; a single one would mark a keyboard
    // shortcut.
    EXPECT_EQ(menuTexts(png),
              (std::vector<QString>{QStringLiteral("Import to Project"), QStringLiteral("Import && Add to Timeline"),
                                    QStringLiteral("Show in Folder")}));
    EXPECT_EQ(menuTexts(shots),
              (std::vector<QString>{QStringLiteral("Show in Folder"), QStringLiteral("Add as Top-Level Folder")}));
    std::unique_ptr<QMenu>(panel->tree().makeContextMenu(shots, nullptr))->actions().at(1)->trigger();
    EXPECT_EQ(workspace.document.project().browseFolders.size(), 2u);
    EXPECT_EQ(shownIDs().back(), shots) << "the new root lists last";
    std::unique_ptr<QMenu>(panel->tree().makeContextMenu(png, nullptr))->actions().at(2)->trigger();
    EXPECT_EQ(workspace.services.revealed, std::vector<QString>{png});

    LibraryTreeModel& model = panel->tree().treeModel();
    // The caller owns the data mimeData() returns. Asking the model directly tests what a drag
    // carries without moving a pointer.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(model.rowOf(png))}));
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(png)});
    EXPECT_EQ(drag->formats(), QStringList{QStringLiteral("text/uri-list")});
    EXPECT_FALSE(model.flags(model.index(model.rowOf(root))) & Qt::ItemIsDragEnabled);
}

// Through the list's own mouse handling: a file row leaves as its file URL
// alone; a folder row cannot be dragged.
TEST_F(FileBrowserPanelTest, ThePointerDragsAFileRowAsItsURL)
{
    const QString png = root + QStringLiteral("/logo.png");
    struct Case {
        QString id;
        QList<QUrl> urls;
    };
    // A case with no URLs stands for a row that must not start a drag.
    for (const Case& c :
         {Case{png, {QUrl::fromLocalFile(png)}}, Case{root + QStringLiteral("/Shots"), {}}, Case{root, {}}}) {
        const QRectF rect = panel->tree().rowRect(c.id);
        ASSERT_FALSE(rect.isEmpty()) << c.id.toStdString();
        // Pressed near the right end of the row, at mid height. The move of 30 left and 40 down
        // then adds up to 70 pixels, well past Qt's usual start distance of 10.
        const QPoint from(int(rect.right()) - 60, int(rect.center().y()));
        const std::optional<librarytest::DraggedData> dragged =
            librarytest::dragFrom(panel->tree(), from, from + QPoint(-30, 40));
        if (c.urls.isEmpty()) {
            EXPECT_FALSE(dragged) << c.id.toStdString();
            continue;
        }
        ASSERT_TRUE(dragged) << c.id.toStdString();
        EXPECT_EQ(dragged->urls, c.urls);
        EXPECT_EQ(dragged->formats, QStringList{QStringLiteral("text/uri-list")});
    }
    EXPECT_FALSE(panel->selectedPath()) << "a drag selects nothing";
}

TEST_F(FileBrowserPanelTest, TheFilterWalksLoadedNodesCaseBlindAndComposed)
{
    // beach.mov lies in Shots, which has not been opened, so its name is not loaded and the search
    // finds nothing. The message repeats the text as typed, in capitals.
    panel->setSearchText(QStringLiteral("BEACH"));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("filesEmptySearch"))->isVisible())
        << "an unopened folder is not searched";
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("filesEmptySearchText"))->text(),
              QStringLiteral("Nothing matching “BEACH”."));
    // The two bytes are the UTF-8 form of U+0301, so the search text has one character more than
    // the composed name on disk. It matches only if both are brought to one form. The result is
    // the file's row alone, without the root above it.
    panel->setSearchText(QString::fromUtf8("cafe\xCC\x81")); // e and a combining acute
    EXPECT_EQ(shownIDs(), std::vector<QString>{root + QStringLiteral("/café.png")});
    // The letter is found in Footage, Shots and logo.png but not in café.png, and a capital finds
    // the small ones.
    panel->setSearchText(QStringLiteral("O"));
    EXPECT_EQ(shownIDs(),
              (std::vector<QString>{root, root + QStringLiteral("/Shots"), root + QStringLiteral("/logo.png")}))
        << "folders before their entries";
    panel->findChild<IconButton*>(QStringLiteral("filesClearSearchButton"))->click();
    EXPECT_EQ(panel->searchText(), QString());
    EXPECT_FALSE(panel->findChild<IconButton*>(QStringLiteral("filesClearSearchButton"))->isVisible());

    // No reload is called here, so the toggle itself has to bring readme.txt into the tree; a row
    // number of -1 would mean it is not there.
    panel->toggleMediaOnly();
    EXPECT_EQ(panel->findChild<IconButton*>(QStringLiteral("filesMediaOnlyButton"))->systemImage(),
              QStringLiteral("doc"));
    EXPECT_NE(panel->tree().treeModel().rowOf(root + QStringLiteral("/readme.txt")), -1);
}

TEST_F(FileBrowserPanelTest, ImportsSkipDuplicatesReportFailuresAndAddAtThePlayhead)
{
    const QString png = root + QStringLiteral("/logo.png");
    const QString cafe = root + QStringLiteral("/café.png");
    nextResults.assets = {assetFor(png), assetFor(cafe)};
    // The result mixes two assets with one failure, to check that a failed file neither stops the
    // others nor hides the message about them: the count goes to the status and the failure to the
    // error.
    nextResults.failures = {{QUrl::fromLocalFile(root + QStringLiteral("/bad.mov")),
                             MediaImportError(MediaImportError::Kind::unreadable, QStringLiteral("bad.mov"))}};
    panel->importURLs({QUrl::fromLocalFile(png), QUrl::fromLocalFile(cafe)}, false);
    settle();
    EXPECT_EQ(workspace.document.project().assets.size(), 2u);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Import Media Files"));
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Imported 2 files."));
    EXPECT_TRUE(workspace.editor().errorMessage()->startsWith(QStringLiteral("bad.mov could not be read")));

    // Again, with the timeline: no new asset, a layer of the existing one.
    const QUuid existing = workspace.document.project().assetWithPath(png)->id;
    // Clears the earlier assets and the failure, which would otherwise be returned again by the
    // next import.
    nextResults = {};
    nextResults.assets = {assetFor(png)};
    const qsizetype layers = workspace.document.activeComposition()->layers.size();
    panel->importURLs({QUrl::fromLocalFile(png)}, true);
    settle();
    EXPECT_EQ(workspace.document.project().assets.size(), 2u);
    EXPECT_EQ(qsizetype(workspace.document.activeComposition()->layers.size()), layers + 1);
    // The new layer is at the front of the list and uses the id of the asset kept from the first
    // import, although the importer handed over an asset of its own for the same path.
    EXPECT_EQ(workspace.document.activeComposition()->layers.front().content.assetID(), existing);
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Imported logo.png."));
}

TEST_F(FileBrowserPanelTest, AnUnavailableRootAndThumbnailsAsTheyArrive)
{
    // The fixture's logo.png has no bytes and so holds no picture; a real image is written over it
    // for the thumbnail to be made from.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(root + QStringLiteral("/logo.png"), "PNG"));
    const QString gone = disk.filePath(QStringLiteral("Gone"));
    // The folder exists while it is added and is removed afterwards, so the reload meets a root
    // that was good before and is now gone. It stays in the list, marked as unavailable, and still
    // counts in the footer.
    QDir().mkpath(gone);
    workspace.document.addBrowseFolder(QUrl::fromLocalFile(gone), workspace.undo);
    QDir(gone).removeRecursively();
    panel->store().reload();
    const DiskTreeNode* unavailable = panel->store().find(gone);
    ASSERT_TRUE(unavailable);
    EXPECT_TRUE(unavailable->isUnavailable);
    EXPECT_TRUE(panel->store().errorMessage());
    EXPECT_EQ(footer(), QStringLiteral("2 folders"));
    const QUrl logo = QUrl::fromLocalFile(root + QStringLiteral("/logo.png"));
    // The thumbnail arrives later, so this handles events until the shared service has it, for 10
    // seconds at most. The test asks for none itself; the request has to come from the row being
    // shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FileThumbnailService::shared().thumbnail(logo).has_value(); }, 10000))
        << "the row in view asked for its thumbnail";
    const LibraryTreeModel& model = panel->tree().treeModel();
    // Having the picture in the service is not enough: the row in the model must have received it
    // too.
    EXPECT_TRUE(model.entries()[size_t(model.rowOf(logo.toLocalFile()))].row.thumbnail);
    saveSnapshot(*panel, QStringLiteral("files-tab"));
}

} // namespace
