/*
 * Holds the kinds told from file names to those the content-type database gives, which
 * kindAsTheDatabaseTellsIt supplies as the reference. The fixture writes files into a temporary
 * folder and compares both answers for the same path. Further tests give MediaNameKinds small
 * handmade globs2 lists and check when a name is settled, so that its extension decides, and when
 * it stays open for the content to decide. The glob matcher has its own test at the end, and the
 * reference answer in the test of other patterns relies on it.
 */
#include "media/MediaImportService.h"
#include "media/MediaNameKinds.h"

#include "support/DatabaseMediaKind.h"
#include "support/EventLoop.h"
#include "support/StillFixtures.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives failed comparisons something readable to print: the number of the kind, or none when there
// is no kind.
QString kindName(std::optional<MediaKind> kind)
{
    return kind ? QString::number(int(*kind)) : QStringLiteral("none");
}

// Contents that the database tells apart when the name leaves the type open.
const struct {
    // Also names the folder for files with this content, so it has to work as a folder name. Later
    // tests pick entries by position, 0 for the empty file and 1 for the picture, so the order
    // matters.
    const char* label;
    QByteArray bytes;
} contents[] = {
    {"empty", QByteArray()},
    {"png", stills::encoded(stills::markedPicture(4, 4), "png")},
    {"mp4", QByteArray("\0\0\0\x18"
                       "ftypmp42\0\0\0\0"
                       "mp42isom",
                       24)},
    {"text", QByteArray("plain words\n")},
};

class MediaNameKindsTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // Every name in a folder per content; each file's kind now and before.
    void expectSameKinds(const QStringList& names)
    {
        for (const auto& content : contents) {
            const QString folder = m_disk.filePath(QString::fromLatin1(content.label));
            // Each name is tried with each content. A name that settles the kind has to give the
            // same answer every time, while one without an extension may change with the bytes; in
            // both cases the database's answer for that very file is what counts.
            for (const QString& name : names) {
                const QString path = folder + QLatin1Char('/') + name;
                writeFile(path, content.bytes);
                const std::optional<MediaKind> before = kindAsTheDatabaseTellsIt(path);
                // There are two ways in: mediaKind starts from a URL, while mediaKindOfListedFile
                // is given the path and the name separately. Both have to agree with the database.
                EXPECT_EQ(kindName(MediaImportService::mediaKind(QUrl::fromLocalFile(path))), kindName(before))
                    << name.toStdString() << " holding " << content.label;
                EXPECT_EQ(kindName(MediaImportService::mediaKindOfListedFile(path, name)), kindName(before))
                    << name.toStdString() << " holding " << content.label << ", listed";
            }
        }
    }

    QTemporaryDir m_disk;
};

TEST_F(MediaNameKindsTest, NamesGiveTheKindsTheContentTypesGave)
{
    expectSameKinds({
        QStringLiteral("clip.mov"),
        QStringLiteral("clip.MOV"),
        QStringLiteral("Clip 10.Mov"),
        QStringLiteral("take.final.mov"),
        QStringLiteral("photo.JPEG"),
        QStringLiteral("song.Flac"),
        QStringLiteral("sound.CAF"),
        QStringLiteral("page.pdf"),
        QStringLiteral("logo.svg"),
        QStringLiteral("café.png"),
        QStringLiteral("İMAGE.PNG"),
        QStringLiteral("clip.mk\u212A"),
        // Double extensions: the last decides, unless a longer pattern
        // knows the pair.
        QStringLiteral("clip.png.txt"),
        QStringLiteral("notes.txt.png"),
        QStringLiteral("backup.tar.gz"),
        QStringLiteral("drawing.svg.gz"),
        QStringLiteral("archive.7z.001"),
        // Extensions that several kinds of type share, or none knows.
        QStringLiteral("clip.ogg"),
        QStringLiteral("clip.ts"),
        QStringLiteral("clip.xyz"),
        QStringLiteral("clip.C"),
        QStringLiteral("clip.c"),
        QStringLiteral("chapter.1"),
        // No extension, an empty one, whole-name and prefix patterns.
        QStringLiteral("noextension"),
        QStringLiteral("clip."),
        QStringLiteral("README"),
        QStringLiteral("readme.mov"),
        QStringLiteral("Makefile"),
        QStringLiteral("makefile.png"),
        QStringLiteral("core"),
        QStringLiteral("clip.mp4~"),
        // Hidden files: a leading dot is no extension.
        QStringLiteral(".mov"),
        QStringLiteral(".hidden.png"),
    });

    // Names that settle what kind of media a file holds, and names that
    // leave it to the content.
    const MediaNameKinds& table = MediaNameKinds::shared();
    // Settled means that the name is enough, not that the file is media: notes.txt is settled and
    // has no media kind.
    for (const char* name : {"Clip 1.mov", "clip.MP4", "song.wav", "photo.jpeg", "page.pdf", "notes.txt"})
        EXPECT_TRUE(table.of(QString::fromUtf8(name)).settled) << name;
    // An open verdict is no failure. It only means that the name cannot answer, as with notes,
    // which has no extension.
    for (const char* name : {".mov", "notes", "clip.", "backup.tar.gz", "README"})
        EXPECT_FALSE(table.of(QString::fromUtf8(name)).settled) << name;
}

TEST_F(MediaNameKindsTest, FoldersLinksAndSpecialFilesAsBefore)
{
    const QString folder = m_disk.path();
    // The PNG content under a name without an extension. The links to it below then show which
    // counts, the link's own name or what it points to: link.mov says video while the bytes are a
    // picture.
    writeFile(folder + QStringLiteral("/picture"), contents[1].bytes);
    QDir().mkpath(folder + QStringLiteral("/takes.mov"));
    QDir().mkpath(folder + QStringLiteral("/shots"));
    // Opening a FIFO to read blocks until a writer comes, so a lookup that read this one would
    // hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.mp3")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/picture"), folder + QStringLiteral("/link.mov")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/picture"), folder + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/shots"), folder + QStringLiteral("/shots.png")));
    // The target is never created, so this link leads nowhere; missing.m4v below does not exist
    // even as a link.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/gone.png")));
    for (const char* name : {"takes.mov", "pipe.mp3", "link.mov", "link", "shots.png", "gone.png", "missing.m4v"}) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_EQ(kindName(MediaImportService::mediaKind(QUrl::fromLocalFile(path))),
                  kindName(kindAsTheDatabaseTellsIt(path)))
            << name;
    }
}

// Every extension the database knows, in two spellings and after another
// extension, holding nothing or a picture.
TEST_F(MediaNameKindsTest, EveryExtensionTheDatabaseKnowsGivesTheKindItGaveBefore)
{
    // A set, because several types can list the same extension.
    QSet<QString> extensions;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        for (const QString& pattern : type.globPatterns()) {
            // Keeps only patterns that start with a star and a dot, and cuts those two characters
            // off: *.tar.gz gives tar.gz. A slash cannot be part of a file name.
            if (pattern.startsWith(QLatin1String("*.")) && !pattern.contains(QLatin1Char('/')))
                extensions.insert(pattern.mid(2));
        }
    }
    // With no extensions the loops below would compare nothing and the test would pass without
    // having checked anything.
    ASSERT_GT(extensions.size(), 100) << "the content-type database is missing";
    // Gets three names for each extension; mov gives clip.mov, CLIP.MOV and take.b.mov.
    QStringList names;
    for (const QString& extension : extensions) {
        // Some patterns hold wildcards; a name holds them as they stand.
        names << QStringLiteral("clip.") + extension << QStringLiteral("CLIP.") + extension.toUpper()
              << QStringLiteral("take.b.") + extension;
    }
    for (const auto& content : {contents[0], contents[1]}) {
        const QString folder = m_disk.filePath(QString::fromLatin1(content.label));
        QDir().mkpath(folder);
        for (const QString& name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            QFile file(path);
            // The extensions come from the installed database, so some names may not be possible
            // on this file system. Those are passed over and do not fail the test.
            if (!file.open(QIODevice::WriteOnly))
                continue;
            file.write(content.bytes);
            // Closing writes out what QFile still buffers; before that, the lookups could find the
            // file empty.
            file.close();
            const std::optional<MediaKind> before = kindAsTheDatabaseTellsIt(path);
            EXPECT_EQ(kindName(MediaImportService::mediaKindOfListedFile(path, name)), kindName(before))
                << name.toStdString() << " holding " << content.label;
        }
    }
}

// Lists the database does not read, or that say otherwise than it does,
// settle nothing; a pattern of one letter case only leaves the name open.
TEST_F(MediaNameKindsTest, ListsThatDisagreeWithTheDatabaseSettleNothing)
{
    const QString path = m_disk.filePath(QStringLiteral("globs2"));
    // Each line gives a weight, a type, a pattern and, where present, the flag cs for a
    // case-sensitive pattern. The two Matroska spellings are both marked cs, so MKV and mkv match
    // but Mkv does not, which is why clip.mkv stays open.
    writeFile(path,
              "# made by hand\n"
              "50:image/png:*.mov\n"
              "50:video/mp4:*.mp4\n"
              "50:video/mp4:*.MKV:cs\n"
              "50:video/x-matroska:*.mkv:cs\n"
              "50:text/x-readme:readme*\n");
    const MediaNameKinds table({path});
    const struct {
        const char* name;
        bool settled;
    } cases[] = {
        {"clip.mp4", true},    {"CLIP.MP4", true},  {"clip.mov", false}, // the database says video, the list a picture
        {"clip.mkv", false},                                             // only some spellings match
        {"readme.mp4", false}, {"clip.wav", false},                      // not in the list
    };
    // The name readme.mp4 has the same extension as the settled clip.mp4 but stays open, because
    // readme* matches it too.
    for (const auto& c : cases)
        EXPECT_EQ(table.of(QString::fromUtf8(c.name)).settled, c.settled) << c.name;
    EXPECT_EQ(table.of(QStringLiteral("clip.mp4")).kind, MediaKind::video);

    // One list that cannot be read undoes the others: the first path is the list that settled
    // clip.mp4 above, yet the name is now open. A list that was not read could hold a further
    // pattern matching the name.
    const MediaNameKinds unreadable({path, m_disk.filePath(QStringLiteral("missing/globs2"))});
    EXPECT_FALSE(unreadable.of(QStringLiteral("clip.mp4")).settled);
}

// Names that the other patterns match, or nearly match, in either spelling:
// each is left open exactly when one of them matches, as trying every
// pattern on every name decides; the others settle on their extension.
TEST_F(MediaNameKindsTest, ANameAnyOtherPatternMatchesIsLeftOpen)
{
    // The only two extensions that can settle a name in this test.
    const QStringList plain = {QStringLiteral("50:video/quicktime:*.mov"), QStringLiteral("50:image/png:*.png")};
    // Includes two edge cases of brackets: in []]x*.mov the first closing bracket is a member of
    // the class, and in x[ab the class is never closed, so the bracket stands for itself.
    const QStringList others = {
        QStringLiteral("10:text/x-readme:readme*"),
        QStringLiteral("50:application/x-compressed-tar:*.tar.gz"),
        QStringLiteral("50:application/x-sharedlib:*.so.[0-9]*"),
        QStringLiteral("50:video/mpeg:[0-9][0-9][0-9].vdr"),
        QStringLiteral("50:application/x-trash:*~"),
        QStringLiteral("50:application/x-core:core:cs"),
        QStringLiteral("50:video/x-anim:*.anim[1-9j]"),
        QStringLiteral("10:application/x-troff-man:*.[1-9]"),
        QStringLiteral("50:text/x-makefile:Makefile.*:cs"),
        QStringLiteral("50:text/x-odd:*[!a-z].mov"),
        QStringLiteral("50:text/x-odd:?ore*"),
        QStringLiteral("50:text/x-odd:*a*b*.png"),
        QStringLiteral("50:text/x-odd:[]]x*.mov"),
        QStringLiteral("50:text/x-odd:x[ab"),
        QStringLiteral("50:text/x-odd:\u00c9t\u00e9*"),
    };
    const QString path = m_disk.filePath(QStringLiteral("globs2"));
    writeFile(path, (plain + others).join(QLatin1Char('\n')).toUtf8());
    const MediaNameKinds table({path});
    QStringList patterns;
    // Takes the third field, the pattern, and leaves out any flag: 50:application/x-core:core:cs
    // gives core.
    for (const QString& line : others)
        patterns << line.section(QLatin1Char(':'), 2, 2);
    // The slow but plain reference: each pattern is tried on the name as written and again with
    // both lower-cased. The cs flag is ignored on purpose of the rule, so Makefile.* leaves
    // makefile.mov open as well.
    const auto anyMatches = [&](const QString& name) {
        return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
            return medianames::globMatches(pattern, name)
                || medianames::globMatches(pattern.toLower(), name.toLower());
        });
    };

    // Joining each start, middle and end gives 16 by 9 by 12, or 1728 names. Among them are hits
    // such as README.mov, which readme* matches, and near misses such as "Clip .tar.mov", which
    // *.tar.gz does not match and which therefore settles.
    const QStringList starts = {QString(),
                                QStringLiteral("Clip "),
                                QStringLiteral("readme"),
                                QStringLiteral("README"),
                                QStringLiteral("core"),
                                QStringLiteral("Core"),
                                QStringLiteral("lib"),
                                QStringLiteral("Makefile"),
                                QStringLiteral("makefile"),
                                QStringLiteral("123"),
                                QStringLiteral("12"),
                                QStringLiteral("x[ab"),
                                QStringLiteral("]x"),
                                QStringLiteral("ab"),
                                QStringLiteral("\u00e9t\u00e9 "),
                                QStringLiteral("\u00c9T\u00c9")};
    const QStringList middles = {QString(),
                                 QStringLiteral(".so.1"),
                                 QStringLiteral(".tar"),
                                 QStringLiteral(".anim1"),
                                 QStringLiteral(".animj"),
                                 QStringLiteral(".2"),
                                 QStringLiteral("~"),
                                 QStringLiteral("-"),
                                 QStringLiteral("b")};
    const QStringList ends = {QStringLiteral(".mov"),  QStringLiteral(".MOV"),    QStringLiteral(".png"),
                              QStringLiteral(".Png"),  QStringLiteral(".gz"),     QStringLiteral(".vdr"),
                              QStringLiteral(".mov~"), QStringLiteral(".1"),      QString(),
                              QStringLiteral("."),     QStringLiteral(".tar.gz"), QStringLiteral(".so.3")};
    int open = 0;
    int settled = 0;
    for (const QString& start : starts) {
        for (const QString& middle : middles) {
            for (const QString& end : ends) {
                const QString name = start + middle + end;
                const QString lowered = name.toLower();
                const qsizetype dot = lowered.lastIndexOf(QLatin1Char('.'));
                // The test is for more than 0, not for 0 and up: a dot at position 0 marks a
                // hidden file, and -1 means there is no dot. A name that ends in a dot also gets
                // an empty extension.
                const QString extension = dot > 0 ? lowered.mid(dot + 1) : QString();
                const bool known = extension == QLatin1String("mov") || extension == QLatin1String("png");
                // Both conditions are needed. A name ending in .vdr stays open even when no other
                // pattern matches, since the list of plain extensions does not hold it.
                const bool expected = known && !anyMatches(name);
                const MediaNameKinds::Verdict verdict = table.of(name);
                EXPECT_EQ(verdict.settled, expected) << name.toStdString();
                // The kind is compared only for settled names; for an open one the content has yet
                // to decide.
                if (verdict.settled && expected) {
                    EXPECT_EQ(verdict.kind, extension == QLatin1String("mov") ? MediaKind::video : MediaKind::image)
                        << name.toStdString();
                }
                (expected ? settled : open) += 1;
            }
        }
    }
    // Guards the name lists themselves: if an edit pushed nearly all names to one side, the
    // comparisons above would say little about the other.
    EXPECT_GT(open, 100);
    EXPECT_GT(settled, 100);

    // A pattern of stars alone matches every name.
    writeFile(path, (plain + QStringList{QStringLiteral("50:text/x-odd:**")}).join(QLatin1Char('\n')).toUtf8());
    // Here even clip.mov has to stay open, although *.mov matches it, because the second pattern
    // matches it too.
    const MediaNameKinds everything({path});
    EXPECT_FALSE(everything.of(QStringLiteral("clip.mov")).settled);
}

// A pattern has to cover the whole name, so *.mov refuses clip.mov.txt, and a class takes exactly
// one character, so *.[1-9] refuses ls.12. For *a*b on xaybab the second star must first try y,
// find text left over after the b, and then stretch to yba. A leading dot is nothing special here:
// *.mov matches .mov, and the rule for hidden files belongs to MediaNameKinds.
TEST(MediaNameGlobTest, StarsQuestionMarksAndClasses)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.mov", "clip.mov", true},
        {"*.mov", "clip.mov.txt", false},
        {"*.mov", ".mov", true},
        {"*.tar.gz", "a.tar.gz", true},
        {"*.tar.gz", "a.gz", false},
        {"readme*", "readme", true},
        {"readme*", "readme.txt", true},
        {"readme*", "xreadme", false},
        {"*.[1-9]", "ls.1", true},
        {"*.[1-9]", "ls.0", false},
        {"*.[1-9]", "ls.12", false},
        {"*.anim[1-9j]", "a.animj", true},
        {"*.so.[0-9]*", "libx.so.6", true},
        {"*.so.[0-9]*", "libx.so", false},
        {"[!a]*", "b", true},
        {"[!a]*", "ab", false},
        {"?ore", "core", true},
        {"?ore", "ore", false},
        {"*a*b", "xaybab", true},
        {"*a*b", "xayba", false},
        {"[]]x", "]x", true},
        {"[ab", "[ab", true},
        {"", "", true},
        {"*", "", true},
    };
    for (const auto& c : cases) {
        // The pattern comes first and the name second; both are strings, so swapping them would
        // still compile.
        EXPECT_EQ(medianames::globMatches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " ~ " << c.name;
    }
}

} // namespace
