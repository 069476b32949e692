#pragma once

// A media file's picture on black, as the media inspectors' preview box and
// the preview window show it. By what is shown: a still fitted with its
// shape kept, or a spinner while it has none; the preview player's video;
// a waveform symbol for sound (the player runs unseen), with the line of
// media facts under it when there is one; a document symbol for a file that
// is no media; the spinner alone while what the file is has yet to be found
// out. A message, when there is one, sits in a translucent box over the
// middle.
//
// Two looks. A tile is black and rounded to its edges, with small symbols
// and a message box no wider than its message. A window is black inside a
// small margin, with a large waveform; it shows the picture fitted
// (enlarged as well as reduced) or at its actual size, one stored pixel per
// point, in a view that scrolls both ways, and a double click asks for the
// other of the two.
//
// Its children are named after its own name: "<name>Spinner",
// "<name>Message", "<name>Player" and "<name>Symbol"; a window's scrolling
// view "actualSizeScroll" and the media in it "actualSizeMedia".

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
class SymbolLabel;

class MediaPreview : public QWidget {
    Q_OBJECT

public:
    enum class Content { document, video, audio, still, pending };
    enum class Look { tile, window };

    MediaPreview(MediaPreviewPlayer& player, Look look, const QString& name, QWidget* parent = nullptr);

    void setContent(Content content);
    Content content() const { return m_content; }
    // The still to show; a null one shows the spinner.
    void setStill(const QImage& image);
    const QImage& still() const { return m_still; }
    void setMessage(const std::optional<QString>& message);
    // The line under the waveform.
    void setSubtitle(const QString& subtitle);

    // A window's: the media's size in pixels (each side at least 1) and
    // whether it is shown at that size.
    void setPixelSize(const QSizeF& pixelSize);
    void setActualSize(bool actualSize);
    bool showsActualSize() const { return m_actualSize; }

    QWidget* spinner() const;
    QLabel* messageLabel() const;
    // A window's scrolling view of the actual size and the media inside it;
    // a tile has none.
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* actualSizeMedia() const { return m_actual; }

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
    // Where the picture goes: the whole tile, or a window inside its margin.
    QRect pictureRect() const;

    Look m_look;
    Content m_content = Content::document;
    QImage m_still;
    QSizeF m_pixelSize{1, 1};
    bool m_actualSize = false;

    StillView* m_stillFit;
    PlayerLayerView* m_videoFit;
    SymbolLabel* m_symbol;
    QLabel* m_subtitle;
    ActivitySpinner* m_spinner;
    MessageBox* m_message;
    // A window's alone.
    QScrollArea* m_scroll = nullptr;
    QWidget* m_actual = nullptr;
    StillView* m_stillActual = nullptr;
    PlayerLayerView* m_videoActual = nullptr;
};
