#pragma once

// The file dialogs that bring media into the program: several media files
// (folders allowed and turned into the media files they hold), one media
// file, or one folder. Each runs modally on the GUI thread and imports
// nothing: the caller passes what was chosen on.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace MediaPicker {

// The files chosen, a chosen folder giving its media files in natural order
// (one level deep); empty when the dialog is cancelled.
QList<QUrl> chooseFiles(const QString& title = QCoreApplication::translate("MediaPicker", "Import Media"),
                        bool allowsMultipleSelection = true, QWidget* parent = nullptr);

// One file: the first of what `chooseFiles` gives for a single choice, so a
// chosen folder gives its first media file. Absent when cancelled or when
// nothing usable was chosen.
std::optional<QUrl> chooseFile(const QString& title, QWidget* parent = nullptr);

// One folder; absent when cancelled.
std::optional<QUrl> chooseFolder(const QString& title = QCoreApplication::translate("MediaPicker", "Choose Folder"),
                                 QWidget* parent = nullptr);

} // namespace MediaPicker
