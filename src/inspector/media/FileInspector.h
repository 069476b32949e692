#pragma once

// What the inspector column shows for a file picked in the disk browser: a
// header (kind symbol, file name, kind and whether the project holds it),
// "Details" (the probed size, duration and frame rate, the bytes on disk and
// the folder) and "Actions" (import, add to the timeline at the playhead,
// reveal in the file manager). Nothing reaches the project until an action
// runs.
//
// One inspector lives while the panel shows files and takes the next file in
// place. A supported file is probed off the GUI thread; a result for a file
// no longer shown is dropped. An unsupported file is not probed.
//
// Children by object name: "fileHeaderName", "fileHeaderSubtitle",
// "fileProbeError", "fileDetail.Size", "fileDetail.Duration",
// "fileDetail.FrameRate", "fileDetail.File", "fileDetail.Path",
// "importButton", "addToTimelineButton", "fileRevealButton".

#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QUrl>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class SymbolLabel;
class WorkspaceContext;

namespace contentwidgets {
class MiddleElidedLabel;
}

class FileInspector : public QWidget {
    Q_OBJECT

public:
    // Describes a file without adding it anywhere; fails with a
    // MediaImportError. The import service's probe unless replaced.
    using Probe = std::function<QFuture<MediaAsset>(const QUrl&)>;

    FileInspector(WorkspaceContext& context, const QUrl& url, QWidget* parent = nullptr);

    // Another file: the state starts over and a new probe runs.
    void setURL(const QUrl& url);
    const QUrl& url() const { return m_url; }
    void setProbe(Probe probe);
    // Looks at the file and the project again (a change of the document).
    void refresh();

    std::optional<MediaKind> kind() const { return m_kind; }
    bool isInProject() const;
    bool isProbing() const { return m_probing; }
    const std::optional<MediaAsset>& probed() const { return m_probed; }
    const std::optional<QString>& probeError() const { return m_probeError; }
    // The probed rate, else the active composition's, else 30 fps.
    FrameRate frameRate() const;

    // Imports the file through the capture import, labelled "Files", then
    // makes the file the selection again.
    void importFile(bool addToTimeline);
    void revealFile();

private:
    void load();
    contentwidgets::MiddleElidedLabel* detail(QWidget* section, const QString& title, const char* name);

    WorkspaceContext& m_context;
    QPointer<WorkspaceContext> m_contextAlive;
    QUrl m_url;
    Probe m_probe;
    // Counts the files shown; a probe's result is kept only for the latest.
    quint64 m_generation = 0;
    std::optional<MediaKind> m_kind;
    bool m_probing = false;
    std::optional<MediaAsset> m_probed;
    std::optional<QString> m_probeError;

    SymbolLabel* m_symbol = nullptr;
    contentwidgets::MiddleElidedLabel* m_name = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_error = nullptr;
    contentwidgets::MiddleElidedLabel* m_size = nullptr;
    contentwidgets::MiddleElidedLabel* m_duration = nullptr;
    contentwidgets::MiddleElidedLabel* m_frameRate = nullptr;
    contentwidgets::MiddleElidedLabel* m_bytes = nullptr;
    contentwidgets::MiddleElidedLabel* m_folder = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_add = nullptr;
};
