#pragma once

// What the media picker's file dialog offers and what a choice in it comes
// to, apart from the dialog itself: the file name patterns it shows, and the
// chosen files and folders turned into the media files to import.

#include <QList>
#include <QStringList>
#include <QUrl>

namespace MediaPickerSelection {

// The content types (MIME type names, "kind/*" for a whole kind) the dialog
// accepts: every type the import supports, then video, audio and images at
// large, then folders. Repeats are harmless.
QStringList contentTypes();

// The file name patterns ("*.mov") of `contentTypes()`, each once, sorted;
// for filtering a file dialog's listing. Gathered on the first call, since
// going through every known type takes a while.
const QStringList& namePatterns();

// One chosen URL as the files it stands for: a file (or anything that is not
// a folder) is itself, whatever its kind; a folder is the media files among
// its direct children, hidden ones left out and subfolders not entered,
// sorted by name with digit runs compared by value (clip2 before clip10). A
// child counts as a media file when its name or content gives it a media
// kind, so a subfolder named like a clip stays. A folder that cannot be
// listed gives nothing.
QList<QUrl> expanded(const QUrl& chosen);

// Every chosen URL expanded, in the order chosen; a file reached twice
// stays twice.
QList<QUrl> expanded(const QList<QUrl>& chosen);

} // namespace MediaPickerSelection
