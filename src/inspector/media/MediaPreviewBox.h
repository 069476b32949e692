#pragma once

// The picture box of the media inspectors' "Preview" section: 160 pixels
// high, as wide as it is offered, rounded, black. On it, by what is shown: a
// document symbol for a file that is no media; the preview player's picture
// for video; a waveform symbol for sound (the player runs unseen); for a still
// its picture fitted with its shape kept, or a small spinner while it has
// none; the spinner alone while what the file is has yet to be found out. A message, when there is one, sits in a
// rounded translucent box in the middle.
//
// Children by object name: "previewBoxSpinner", "previewBoxMessage",
// "previewBoxPlayer", "previewBoxSymbol".

#include <QFuture>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class ActivitySpinner;
class MediaPreviewPlayer;
class PlayerLayerView;
class QLabel;
class SymbolLabel;

class MediaPreviewBox : public QWidget {
    Q_OBJECT

public:
    enum class Content { document, video, audio, still, pending };
    static constexpr int boxHeight = 160;

    explicit MediaPreviewBox(MediaPreviewPlayer& player, QWidget* parent = nullptr);

    void setContent(Content content);
    Content content() const { return m_content; }
    // The still as shown (see decodeStill); a null one shows the spinner.
    void setStill(const QImage& shown);
    const QImage& still() const { return m_still; }
    void setMessage(const std::optional<QString>& message);

    // The largest still the box draws, in its own (logical) pixels: as high
    // as the box, and wide enough for any panel. A larger picture is read
    // reduced to fit this, so that neither the worker nor painting ever
    // handles it at full size.
    static constexpr QSize largestShown{2048, boxHeight};
    // The still read for showing on a screen of `devicePixelRatio`: upright,
    // reduced to fit largestShown in device pixels (never enlarged), read
    // on a background worker (see BackgroundWork). A JPEG is decoded
    // straight at a fraction of its size; vector files are drawn at the
    // size shown. Null when the file cannot be read.
    static QFuture<QImage> decodeStill(const QString& path, qreal devicePixelRatio = 1);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    bool spinning() const;

    Content m_content = Content::video;
    QImage m_still;
    PlayerLayerView* m_player;
    SymbolLabel* m_symbol;
    ActivitySpinner* m_spinner;
    QLabel* m_message;
};
