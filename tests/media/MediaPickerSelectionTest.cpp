#include "media/MediaPickerSelection.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MediaPickerSelectionTest, AFolderGivesItsMediaFilesInNaturalOrderOneLevelDeep)
{
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    const auto url = [&](const char* name) { return QUrl::fromLocalFile(path(name)); };
    // Paths inside the folder, readable in a failure message.
    const auto names = [&](const QList<QUrl>& urls) {
        std::vector<std::string> out;
        for (const QUrl& u : urls)
            out.push_back(QDir(folder.path()).relativeFilePath(u.toLocalFile()).toStdString());
        return out;
    };
    for (const char* name :
         {"takes/clip10.mov", "takes/clip2.mov", "takes/Clip3.mov", "takes/notes.txt", "takes/.clip.mov",
          "takes/deeper/inner.mov", "takes/more.mov/inside.txt", "loose.txt", "empty/readme.txt"})
        writeFile(path(name), "x");

    // Digit runs compare by value and letter case does not order; the hidden
    // file and the text are left out; "deeper" is not entered, and "more.mov"
    // stays because its name makes it a movie.
    EXPECT_EQ(names(MediaPickerSelection::expanded(url("takes"))),
              (std::vector<std::string>{"takes/clip2.mov", "takes/Clip3.mov", "takes/clip10.mov", "takes/more.mov"}));
    EXPECT_TRUE(MediaPickerSelection::expanded(url("empty")).isEmpty());
    // A file chosen directly is never filtered, and one reached twice stays twice.
    EXPECT_EQ(names(MediaPickerSelection::expanded(
                  QList<QUrl>{url("loose.txt"), url("takes/clip2.mov"), url("takes"), url("empty")})),
              (std::vector<std::string>{"loose.txt", "takes/clip2.mov", "takes/clip2.mov", "takes/Clip3.mov",
                                        "takes/clip10.mov", "takes/more.mov"}));
}

TEST(MediaPickerSelectionTest, TheDialogShowsEveryKindOfMediaFile)
{
    const QStringList patterns = MediaPickerSelection::namePatterns();
    for (const char* pattern : {"*.mov", "*.mp4", "*.mkv", "*.webm", "*.wav", "*.flac", "*.m4a", "*.png", "*.jpg",
                                "*.heic", "*.pdf", "*.svg"})
        EXPECT_TRUE(patterns.contains(QString::fromUtf8(pattern))) << pattern;
    EXPECT_FALSE(patterns.contains(QStringLiteral("*.txt")));
    EXPECT_EQ(QStringList(patterns).removeDuplicates(), 0);
}

} // namespace
