#pragma once

// What a panel asks of the window that holds it: the windows and sheets the
// shell owns. The shell fills it in when it builds the window; a panel
// reaches the shell no other way.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct MediaAsset;

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Plays the composition full screen on a window of its own; unavailable
    // where the program has no presentation window.
    virtual bool canPresent() const = 0;
    virtual void present() = 0;
    // Opens the assistant's chat window; unavailable until it exists.
    virtual bool canShowAssistant() const = 0;
    virtual void showAssistant() = 0;
    // Presents the window's new-composition sheet.
    virtual void showNewComposition() = 0;

    // Whether the window presents the record sheets the editor state asks
    // for (its capture presentation); unavailable until they exist.
    virtual bool canRecord() const = 0;
    // Takes a screen snapshot into the project, after the caller has
    // returned; it reports its own outcome. Unavailable until it exists.
    virtual bool canCaptureScreenSnapshot() const = 0;
    virtual void captureScreenSnapshot() = 0;

    // The desktop's media choosers, modal, titled `title`: the files to
    // import (chosen folders turned into the media files they hold), empty
    // when cancelled; or one media file, none when cancelled.
    virtual QList<QUrl> chooseMediaFiles(const QString& title) = 0;
    virtual std::optional<QUrl> chooseMediaFile(const QString& title) = 0;

    // Shows the asset in the application's one media preview window, which
    // from then on works on this window's document, editor state, player
    // and undo history.
    virtual void showMediaPreview(const MediaAsset& asset) = 0;

    // The desktop's folder chooser, modal, its message `title` and its
    // button "Choose"; none when cancelled.
    virtual std::optional<QUrl> chooseFolder(const QString& title) = 0;
    // Shows the file at the absolute `path` in the desktop's file manager,
    // selected; says in the status bar when it cannot.
    virtual void revealFile(const QString& path) = 0;
};
