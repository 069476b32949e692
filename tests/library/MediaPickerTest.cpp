#include "library/MediaPicker.h"

#include "support/TestFiles.h"

#include <QApplication>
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
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->deleteLater();
            poll->stop();
            act(*dialog);
            // A dialog that ignored the choice would otherwise wait forever.
            QTimer::singleShot(2000, dialog, [dialog] {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            });
        });
        poll->start(5);
    }

    QTemporaryDir m_folder;
};

TEST_F(MediaPickerTest, OpeningWithAFolderSelectedImportsItsMediaFiles)
{
    for (const char* name : {"takes/clip10.mov", "takes/clip2.mov", "takes/notes.txt", "texts/notes.txt"})
        writeFile(path(QString::fromUtf8(name)), "x");
    const auto choose = [this](const QString& name) {
        return [this, name](QFileDialog& dialog) {
            dialog.setDirectory(m_folder.path());
            dialog.selectFile(name);
            static_cast<QDialog&>(dialog).accept(); // the Open button
        };
    };

    whenShown(choose("takes"));
    EXPECT_EQ(MediaPicker::chooseFiles(), (QList<QUrl>{url("takes/clip2.mov"), url("takes/clip10.mov")}));

    whenShown(choose("takes"));
    EXPECT_EQ(MediaPicker::chooseFile("Relink"), url("takes/clip2.mov"));
    // A folder without media files gives no file.
    whenShown(choose("texts"));
    EXPECT_EQ(MediaPicker::chooseFile("Relink"), std::nullopt);

    whenShown([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(MediaPicker::chooseFiles().isEmpty());
}

TEST_F(MediaPickerTest, ChoosingAFolderGivesTheFolder)
{
    writeFile(path("takes/clip.mov"), "x");
    whenShown([this](QFileDialog& dialog) {
        dialog.setDirectory(m_folder.path());
        dialog.selectFile("takes");
        static_cast<QDialog&>(dialog).accept(); // the Open button
    });
    EXPECT_EQ(MediaPicker::chooseFolder(), url("takes"));
    whenShown([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(MediaPicker::chooseFolder(), std::nullopt);
}

} // namespace
