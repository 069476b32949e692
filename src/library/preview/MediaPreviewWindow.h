#pragma once

// The floating media preview window (one for the application, kept by
// MediaPreviewPresenter): a header with the asset's name, its media facts,
// the marked range and the scale buttons; the picture (MediaPreview);
// for video and sound a transport with the selection scrubber, play, the in
// and out marks and the times; and a footer that closes the window or adds
// the asset, or its marked range, to the timeline at the playhead.
//
// It works on the document, editor state, player and undo history of the
// window that showed it last, held by guarded references: it adds only
// while that document still holds the asset, and closes when that
// document's window goes. It shows the asset as that document holds it
// now: a new name at once, another file (a replace, a relink undone) by
// starting over on it. Its keys (Space, I, O, Return, Escape) are those
// of its buttons and do nothing while their button is disabled. It has no
// status bar: its controls' tips show as tooltips.

#include "ui/views/MediaPreview.h"
#include "model/animation/FrameRate.h"
#include "model/project/MediaAsset.h"
#include "ui/WorkspaceContext.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class EditorState;
class MediaPreviewPlayer;
class PlaybackController;
class ProjectDocument;
class QAbstractButton;
class QLabel;
class QPushButton;
class ElidedLabel;

class MediaPreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize defaultContentSize{720, 560};
    static constexpr QSize minimumContentSize{420, 320};
    // The height of everything besides the picture, for sizing the window.
    static constexpr double stillChromeHeight = 128;
    static constexpr double timeChromeHeight = 200;
    // The settings key of the window's frame.
    static QString frameKey();

    explicit MediaPreviewWindow(QWidget* parent = nullptr);
    ~MediaPreviewWindow() override;

    // Works on `context` from now on and shows `asset`. Another asset than
    // the one shown, or the same naming another file, starts over: fit
    // mode, no still, the player loading it (or, for a still, torn down
    // while the still is decoded).
    void bind(const MediaAsset& asset, WorkspaceContext& context);
    const MediaAsset& asset() const { return m_asset; }
    // The context bound last; none once it is gone.
    WorkspaceContext* context() const { return m_context.data(); }
    MediaPreviewPlayer& preview() const { return *m_preview; }
    MediaPreview& area() const { return *m_area; }

    bool showsActualSize() const { return m_showsActualSize; }
    void setShowsActualSize(bool actualSize);
    // The still decoded at full resolution; null while it loads or failed.
    const QImage& fullStillImage() const { return m_fullStillImage; }
    const std::optional<QString>& stillLoadError() const { return m_stillLoadError; }

    // The rate the times are counted in: the asset's own, else the active
    // composition's, else 30 per second.
    FrameRate frameRate() const;
    // The asset's stored size, each side at least 1.
    QSizeF mediaPixelSize() const;
    double chromeHeight() const { return m_asset.isStill() ? stillChromeHeight : timeChromeHeight; }

    // The add buttons: the marked range, or the whole clip, as a new layer
    // at the document window's playhead.
    void addSelectionToTimeline();
    void addEntireClip();
    void addToTimeline(const QMTime& sourceStart, const std::optional<QMTime>& duration);
    // "Size Window": actual size, and the window sized for the media.
    void sizeWindow();

    // Called by "Size Window" with the media's size and the chrome's
    // height; the presenter's sizing by default.
    using Sizer = std::function<void(double width, double height, double chromeHeight)>;
    void setSizer(Sizer sizer) { m_sizer = std::move(sizer); }

    // The frame saved under `frameKey()`, restored when there is one.
    void restoreFrame();
    void saveFrame() const;

Q_SIGNALS:
    // A still's decoding has come back (with a picture or without).
    void stillLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeTransport();
    QWidget* makeFooter();
    void startAsset();
    void loadFullStill();
    void refresh();
    void refreshTime();
    // After a change of the document: the asset as it holds it now.
    void followDocument();
    // The asset as the bound document holds it now; none when it holds it no more.
    std::optional<MediaAsset> heldAsset() const;

    MediaAsset m_asset;
    bool m_hasAsset = false;
    QPointer<WorkspaceContext> m_context;
    QPointer<ProjectDocument> m_document;
    QPointer<EditorState> m_editor;
    QPointer<PlaybackController> m_playback;
    QMetaObject::Connection m_documentConnection;
    QMetaObject::Connection m_contextConnection;

    MediaPreviewPlayer* m_preview;
    QImage m_fullStillImage;
    std::optional<QString> m_stillLoadError;
    bool m_showsActualSize = false;
    quint64 m_stillSerial = 0;
    Sizer m_sizer;

    ElidedLabel* m_name = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_marks = nullptr;
    QPushButton* m_scaleToggle = nullptr;
    QPushButton* m_sizeButton = nullptr;
    MediaPreview* m_area = nullptr;
    QWidget* m_transport = nullptr;
    QWidget* m_transportDivider = nullptr;
    QLabel* m_time = nullptr;
    QAbstractButton* m_play = nullptr;
    QPushButton* m_markIn = nullptr;
    QPushButton* m_markOut = nullptr;
    QAbstractButton* m_clear = nullptr;
    QLabel* m_duration = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_addEntire = nullptr;
};
