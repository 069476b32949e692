#pragma once

// The picture of the preview window: on black, a still image, the video of
// the preview player or, for sound, a placeholder; fitted into the area
// (enlarged as well as reduced) or at its actual size, one stored pixel per
// point, in a view that scrolls both ways. A still not yet decoded shows a
// spinner; a message, when there is one, sits in a box over the middle. A
// double click anywhere in the area asks for the other display mode.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class ActivitySpinner;
class MediaPreviewPlayer;
class PlayerLayerView;
class QLabel;
class QScrollArea;

class MediaPreviewArea : public QWidget {
    Q_OBJECT

public:
    enum class Media { still, video, audio };

    explicit MediaPreviewArea(MediaPreviewPlayer& player, QWidget* parent = nullptr);

    // What is shown: its kind, its size in pixels (each side at least 1)
    // and, for sound, the line of media facts under the symbol.
    void setMedia(Media media, const QSizeF& pixelSize, const QString& subtitle);
    // The still at full resolution; null while it loads or when it failed.
    void setStill(const QImage& image);
    void setActualSize(bool actualSize);
    void setMessage(const std::optional<QString>& message);

    bool showsActualSize() const { return m_actualSize; }
    // The scrolling view of the actual size, and the media inside it.
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* actualSizeMedia() const { return m_actual; }
    QWidget* spinner() const;
    QLabel* messageLabel() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class StillView;
    class MessageBox;

    void relayout();
    QRect inner() const;

    Media m_media = Media::video;
    QSizeF m_pixelSize{1, 1};
    bool m_actualSize = false;
    QImage m_still;

    StillView* m_stillFit;
    PlayerLayerView* m_videoFit;
    QScrollArea* m_scroll;
    QWidget* m_actual;
    StillView* m_stillActual;
    PlayerLayerView* m_videoActual;
    QWidget* m_audio;
    QLabel* m_audioSubtitle;
    ActivitySpinner* m_spinner;
    MessageBox* m_message;
};
