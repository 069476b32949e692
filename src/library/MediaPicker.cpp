/*
 * Runs modal file dialogs and turns what was chosen into URLs. chooseFiles does the import work:
 * it starts in the folder remembered for imports, stores the folder again once the dialog is
 * accepted, and sends the selection through MediaPickerSelection::expanded. chooseFile narrows
 * that result to its first URL. chooseFolder runs a separate dialog with a remembered folder of
 * its own, so the two purposes do not move each other's starting point.
 */
#include "library/MediaPicker.h"

#include "media/MediaPickerSelection.h"
#include "ui/controls/ChooserFolders.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace mediapickerdialog {
namespace {

// A file dialog in which Open takes a selected folder as chosen, instead of
// going into it; double-clicking a folder still goes into it.
class FilesAndFoldersDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Calling QDialog::accept skips QFileDialog's own handling, which would enter the folder. This
    // is done only if every selected path exists; a mistyped name or an empty selection still goes
    // through QFileDialog's checks.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const bool holdsFolder =
            std::any_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo(path).isDir(); });
        const bool allExist =
            std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo::exists(path); });
        if (holdsFolder && allExist)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

} // namespace
} // namespace mediapickerdialog

QList<QUrl> MediaPicker::chooseFiles(const QString& title, bool allowsMultipleSelection, QWidget* parent)
{
    mediapickerdialog::FilesAndFoldersDialog dialog(parent);
    // Our own dialog, so that choosing a folder works the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("MediaPicker", "Import"));
    dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Nothing is made, renamed or deleted from here.
    dialog.setOption(QFileDialog::ReadOnly);
    // QFileDialog reads several patterns from one filter when they stand in parentheses with
    // spaces between them, hence the join.
    dialog.setNameFilter(QCoreApplication::translate("MediaPicker", "Media Files (%1)")
                             .arg(MediaPickerSelection::namePatterns().join(QLatin1Char(' '))));
    dialog.setDirectory(ChooserFolders::startFolder(ChooserFolders::Purpose::importMedia));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // This stores the folder being shown, not the item chosen: picking folder B while looking at A
    // remembers A. A cancelled dialog has returned above and leaves the remembered folder as it
    // was.
    ChooserFolders::remember(ChooserFolders::Purpose::importMedia, dialog.directory().absolutePath());
    return MediaPickerSelection::expanded(dialog.selectedUrls());
}

std::optional<QUrl> MediaPicker::chooseFile(const QString& title, QWidget* parent)
{
    const QList<QUrl> chosen = chooseFiles(title, false, parent);
    // The list can be empty even after Open, and front() on an empty list is undefined, so this
    // test must come first.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

std::optional<QUrl> MediaPicker::chooseFolder(const QString& title, QWidget* parent)
{
    // A plain QFileDialog is enough here, because Directory mode already accepts a folder as the
    // choice. Native dialogs are not turned off, so the desktop's own may appear.
    QFileDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("MediaPicker", "Choose"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setDirectory(ChooserFolders::startFolder(ChooserFolders::Purpose::chooseFolder));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    ChooserFolders::remember(ChooserFolders::Purpose::chooseFolder, dialog.directory().absolutePath());
    const QList<QUrl> chosen = dialog.selectedUrls();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}
