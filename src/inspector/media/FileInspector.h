#pragma once

// What the inspector column shows for a file picked in the disk browser: a
// header (kind symbol, file name, kind and whether the project holds it),
// "Preview" (a document symbol for a file that is no media, the video or a
// sound symbol with a compact transport once probed, the picture of an
// image; the probe's failure, else the player's, over it), "Details" (the probed size, duration and frame rate, the
// bytes on disk and the folder) and "Actions" (import, add to the timeline at the playhead, reveal in the file
// manager). Nothing reaches the project until an action runs.
//
// One inspector lives while the panel shows files and takes the next file in
// place. Its frame is there at once; what the file is (its kind, whether it
// is there and how many bytes it has) is found out off the GUI thread, the
// preview showing a spinner meanwhile. A supported file is then probed off
// the GUI thread, and an image's picture decoded there too; a result for a
// file no longer shown is dropped. An unsupported file is not probed. The inspector's own preview player
// opens a probed video or sound file, and lets go of it when another file is
// picked or the inspector goes.
//
// Children by object name: "fileHeaderName", "fileHeaderSubtitle",
// "previewBox" (its message "previewBoxMessage"), "compactTransport", "fileDetail.Size", "fileDetail.Duration",
// "fileDetail.FrameRate", "fileDetail.File", "fileDetail.Path",
// "importButton", "addToTimelineButton", "fileRevealButton".

#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QImage>
#include <QUrl>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CompactTransport;
class MediaPreview;
class MediaPreviewPlayer;
class QLabel;
class QPushButton;
class SymbolLabel;
class WorkspaceContext;

class ElidedLabel;

class FileInspector : public QWidget {
    Q_OBJECT

public:
    // Describes a file without adding it anywhere; fails with a
    // MediaImportError. The import service's probe unless replaced.
    using Probe = std::function<QFuture<MediaAsset>(const QUrl&)>;

    FileInspector(WorkspaceContext& context, const QUrl& url, QWidget* parent = nullptr);
    // A large picture's memory is given back off the interface thread.
    ~FileInspector() override;

    // Another file: the state starts over and a new probe runs.
    void setURL(const QUrl& url);
    const QUrl& url() const { return m_url; }
    void setProbe(Probe probe);
    // Shows the project's view of the file again at once (a change of the
    // document) and looks at the file on disk again off the GUI thread.
    void refresh();

    // What the file on disk was found to be, looked at off the GUI thread.
    struct FileLook {
        std::optional<MediaKind> kind;
        // Absent when there is no file there.
        std::optional<qint64> bytes;
    };
    static FileLook lookAt(const QUrl& url);

    // None while the kind is still being found out (see isDecidingKind),
    // and for a file that is no media.
    std::optional<MediaKind> kind() const { return m_kind; }
    bool isDecidingKind() const { return !m_kindKnown; }
    bool isInProject() const;
    // From the pick until the kind is known and, for media, probed.
    bool isProbing() const { return m_probing; }
    const std::optional<MediaAsset>& probed() const { return m_probed; }
    const std::optional<QString>& probeError() const { return m_probeError; }
    MediaPreviewPlayer& preview() const { return *m_preview; }
    // An image's picture as the preview shows it (reduced to the box); null
    // until it has been decoded.
    const QImage& stillImage() const;
    // The probed rate, else the active composition's, else 30 fps.
    FrameRate frameRate() const;

    // Imports the file through the capture import, labelled "Files", then
    // makes the file the selection again.
    void importFile(bool addToTimeline);
    void revealFile();

Q_SIGNALS:
    // An image's picture decoded for the file shown has been taken.
    void stillLoaded();

private:
    void load();
    void lookAtFile();
    void probe(quint64 generation);
    void showState();
    void settleLayouts();
    void refreshPreview();

    WorkspaceContext& m_context;
    QPointer<WorkspaceContext> m_contextAlive;
    QUrl m_url;
    Probe m_probe;
    // Counts the files shown; a probe's result is kept only for the latest.
    quint64 m_generation = 0;
    std::optional<MediaKind> m_kind;
    bool m_kindKnown = false;
    bool m_probing = false;
    // The file's bytes at the last look; absent while unknown or gone.
    std::optional<qint64> m_fileBytes;
    // One look runs at a time; a wish for another meanwhile runs after it.
    bool m_looking = false;
    bool m_lookAgain = false;
    std::optional<MediaAsset> m_probed;
    std::optional<QString> m_probeError;
    MediaPreviewPlayer* m_preview = nullptr;

    SymbolLabel* m_symbol = nullptr;
    ElidedLabel* m_name = nullptr;
    QLabel* m_subtitle = nullptr;
    MediaPreview* m_box = nullptr;
    CompactTransport* m_transport = nullptr;
    ElidedLabel* m_size = nullptr;
    ElidedLabel* m_duration = nullptr;
    ElidedLabel* m_frameRate = nullptr;
    ElidedLabel* m_bytes = nullptr;
    ElidedLabel* m_folder = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_add = nullptr;
};
