#pragma once

// What the inspector column shows for a media asset selected in the library:
// a header (kind symbol, name, kind, a warning while the file is missing),
// "Preview" (the still picture, the video or a sound symbol, with the
// player's load error over it, a compact transport for time-based media and
// a button that opens the asset in the preview window), "Identity" (the project name, renamed with Return, and the
// file's name and path), "Details" (kind, format, duration, size, bytes on disk, usage) and "File" (reveal in the file
// manager, relink a missing file, remove from the project, move the file to the Trash; the last two after a
// confirmation).
//
// One inspector lives while the panel shows assets and takes the next asset
// in place: a new asset re-seeds the name draft; a new name of the same
// asset (a rename, an undo) replaces the draft unless they already agree.
// Each asset starts the preview afresh, and so does the asset shown once it
// names another file or its file has come or gone: the picture and the
// player's error of the asset before go, a still is decoded on a worker
// thread (a picture decoded for an asset no longer shown is dropped), other
// media open in the inspector's own preview player while their file exists.
// The player lets go of the media when the inspector goes.
//
// Children by object name: "previewBox", "compactTransport",
// "openPreviewButton", "assetHeaderName", "assetHeaderKind",
// "assetMissingFile", "assetNameField", "assetFileName", "assetPath",
// "assetDetail.Type", "assetDetail.Format", "assetDetail.Duration",
// "assetDetail.Size", "assetDetail.Disk", "assetDetail.UsedBy",
// "revealButton", "replaceButton", "removeButton", "trashButton".

#include "model/animation/FrameRate.h"
#include "model/project/MediaAsset.h"

#include <QImage>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <functional>

class CompactTransport;
class MediaPreview;
class MediaPreviewPlayer;
class QLabel;
class QLineEdit;
class QPushButton;
class SymbolLabel;
class WorkspaceContext;

class ElidedLabel;

class MediaAssetInspector : public QWidget {
    Q_OBJECT

public:
    // A question put before a destructive step: the title is the box's
    // text, the message its informative text, the detail (when given) its
    // detailed text; the answer is whether the destructive button was chosen.
    struct Confirmation {
        QString title;
        QString message;
        QString detail;
        QString destructiveButton;
    };
    using Confirmer = std::function<bool(QWidget* parent, const Confirmation&)>;
    // A window-modal message box.
    static bool askInMessageBox(QWidget* parent, const Confirmation& confirmation);

    MediaAssetInspector(WorkspaceContext& context, const MediaAsset& asset, QWidget* parent = nullptr);
    // A large picture's memory is given back off the interface thread.
    ~MediaAssetInspector() override;

    // The selected asset as the project holds it now; another asset starts
    // the inspector afresh on it.
    void setAsset(const MediaAsset& asset);
    const MediaAsset& asset() const { return m_asset; }
    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    QString nameDraft() const;
    void commitRename();
    qint64 layerUsageCount() const;
    // The asset's own rate, else the active composition's, else 30 fps.
    FrameRate frameRate() const;

    static QString removeWarning(const QString& name, const QString& fileName, qint64 usage);
    static QString trashWarning(const QString& fileName, qint64 usage);
    // "640 × 360": each side cut toward zero; none when the width is not
    // above zero. A side with no whole 64-bit value shows as "—".
    static std::optional<QString> sizeText(const QMSize& size);
    static QString usageText(qint64 usage);

    void revealFile();
    // The replace button: relinks a missing file, else asks, then replaces.
    void replaceOrRelink();
    void relinkMissing();
    // Asks for another file, probes it off the GUI thread and takes its
    // facts onto the asset; the button stays disabled meanwhile.
    void replaceFile();
    bool isReplacing() const { return m_isReplacing; }
    void removeFromProject();
    void moveToTrash();

    MediaPreviewPlayer& preview() const { return *m_preview; }
    // A still's picture as the preview shows it (reduced to the box);
    // null until it has come.
    const QImage& stillImage() const;
    // Decodes the asset's picture off the GUI thread from where its file is
    // read now; only the latest decode is kept.
    void loadStill();
    void openInPreviewWindow();

Q_SIGNALS:
    // A still decoded for the asset shown has been taken (null when the
    // file could not be read as a picture).
    void stillLoaded();

private:
    void refresh();
    void refreshPreview();
    // The preview starts over on the asset shown.
    void startPreview();
    // Where the asset's file is read from now: the access manager's URL,
    // else the stored path.
    QString resolvedPath() const;

    WorkspaceContext& m_context;
    QPointer<WorkspaceContext> m_contextAlive;
    MediaAsset m_asset;
    Confirmer m_confirmer = &MediaAssetInspector::askInMessageBox;
    bool m_isReplacing = false;
    MediaPreviewPlayer* m_preview = nullptr;
    // Counts the stills asked for; a decode's picture is kept only for the latest.
    quint64 m_stillSerial = 0;
    // The file the preview was started on, and whether it was there.
    QString m_previewPath;
    bool m_previewFileExisted = false;

    MediaPreview* m_box = nullptr;
    CompactTransport* m_transport = nullptr;
    QPushButton* m_openPreview = nullptr;

    SymbolLabel* m_symbol = nullptr;
    ElidedLabel* m_name = nullptr;
    QLabel* m_kind = nullptr;
    QWidget* m_missing = nullptr;
    QLineEdit* m_nameField = nullptr;
    ElidedLabel* m_fileName = nullptr;
    ElidedLabel* m_path = nullptr;
    ElidedLabel* m_type = nullptr;
    ElidedLabel* m_format = nullptr;
    ElidedLabel* m_duration = nullptr;
    ElidedLabel* m_size = nullptr;
    ElidedLabel* m_disk = nullptr;
    ElidedLabel* m_usage = nullptr;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_trash = nullptr;
};
