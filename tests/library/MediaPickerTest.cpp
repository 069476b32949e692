/*
 * Drives MediaPicker's choosers through real modal file dialogs. A chooser returns only after its
 * dialog has closed, so a test first arms whenShown, whose timer acts on the dialog from inside
 * the chooser's own event loop, then calls the chooser and compares what it returns. The files to
 * pick are written to a temporary folder made for the test.
 */
#include "library/MediaPicker.h"

#include "support/ScratchSettings.h"
#include "support/Snapshot.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MediaPickerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Does `act` to the next file dialog once it is shown, as a user would.
    void whenShown(std::function<void(QFileDialog&)> act)
    {
        // Has to be armed before the chooser is called, since nothing after that call runs until
        // the dialog is gone.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // deleteLater only posts the deletion, so this lambda and the `act` it holds stay
            // alive while `act` runs. Stopping the timer keeps a further timeout from doing `act`
            // twice.
            poll->deleteLater();
            poll->stop();
            act(*dialog);
            // A dialog that ignored the choice would otherwise wait forever.
            QTimer::singleShot(2000, dialog, [dialog] {
                // Reached only if the dialog still exists 2 s after `act`: it is the timer's
                // context object, so its destruction cancels the call.
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            });
        });
        poll->start(5);
    }

    // The folders the choosers remember stay out of the user's settings.
    ScratchSettings m_settings;
    QTemporaryDir m_folder;
};

TEST_F(MediaPickerTest, OpeningWithAFolderSelectedImportsItsMediaFiles)
{
    // All files hold the same "x", so only the name can tell media from text. By number clip2
    // comes before clip10; a plain character comparison would put clip10 first.
    for (const char* name : {"takes/clip10.mov", "takes/clip2.mov", "takes/notes.txt", "texts/notes.txt"})
        writeFile(path(QString::fromUtf8(name)), "x");
    const auto choose = [this](const QString& name) {
        return [this, name](QFileDialog& dialog) {
            dialog.setDirectory(m_folder.path());
            dialog.selectFile(name);
            // QFileDialog::accept is protected, while QDialog's is a public virtual, so the cast
            // still runs the file dialog's own handling.
            static_cast<QDialog&>(dialog).accept(); // the Open button
        };
    };

    whenShown(choose(QStringLiteral("takes")));
    EXPECT_EQ(MediaPicker::chooseFiles(),
              (QList<QUrl>{url(QStringLiteral("takes/clip2.mov")), url(QStringLiteral("takes/clip10.mov"))}));

    // The single-file chooser takes the first file of the same order, clip2.
    whenShown(choose(QStringLiteral("takes")));
    EXPECT_EQ(MediaPicker::chooseFile(QStringLiteral("Relink")), url(QStringLiteral("takes/clip2.mov")));
    // A folder without media files gives no file.
    whenShown(choose(QStringLiteral("texts")));
    EXPECT_EQ(MediaPicker::chooseFile(QStringLiteral("Relink")), std::nullopt);

    // Cancelling gives an empty list here, where chooseFolder gives nullopt.
    whenShown([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(MediaPicker::chooseFiles().isEmpty());
}

TEST_F(MediaPickerTest, ChoosingAFolderGivesTheFolder)
{
    writeFile(path(QStringLiteral("takes/clip.mov")), "x");
    whenShown([this](QFileDialog& dialog) {
        dialog.setDirectory(m_folder.path());
        dialog.selectFile(QStringLiteral("takes"));
        static_cast<QDialog&>(dialog).accept(); // the Open button
    });
    EXPECT_EQ(MediaPicker::chooseFolder(), url(QStringLiteral("takes")));
    whenShown([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(MediaPicker::chooseFolder(), std::nullopt);
}

TEST_F(MediaPickerTest, EachChooserStartsInTheFolderItLastUsed)
{
    writeFile(path(QStringLiteral("takes/clip.mov")), "x");
    writeFile(path(QStringLiteral("other/clip.mov")), "x");
    // The user goes to the takes and imports from there.
    whenShown([this](QFileDialog& dialog) {
        EXPECT_NE(QDir(dialog.directory()), QDir::current()) << "not the folder the program started from";
        dialog.setDirectory(path(QStringLiteral("takes")));
        dialog.selectFile(QStringLiteral("clip.mov"));
        static_cast<QDialog&>(dialog).accept(); // the Import button
    });
    EXPECT_EQ(MediaPicker::chooseFiles().size(), 1);
    // Captured by reference, which holds because chooseFiles returns only after the lambda has
    // filled it.
    QString startedIn;
    whenShown([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        saveSnapshot(dialog, QStringLiteral("file-dialog-import"));
        dialog.reject();
    });
    (void)MediaPicker::chooseFiles();
    EXPECT_EQ(startedIn, QDir(path(QStringLiteral("takes"))).absolutePath());

    // Choosing a folder has a memory of its own.
    whenShown([this](QFileDialog& dialog) {
        // A memory shared with chooseFiles would open this dialog in the takes.
        EXPECT_NE(dialog.directory().absolutePath(), QDir(path(QStringLiteral("takes"))).absolutePath());
        dialog.setDirectory(path(QStringLiteral("other")));
        dialog.reject();
    });
    (void)MediaPicker::chooseFolder();
}

} // namespace
