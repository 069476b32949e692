#pragma once

// The picture box of the media inspectors' "Preview" section: 160 pixels
// high, as wide as it is offered, rounded, black. On it, by what is shown: a
// document symbol for a file that is no media; the preview player's picture
// for video; a waveform symbol for sound (the player runs unseen); for a still
// its picture fitted with its shape kept, or a small spinner while it has
// none. A message, when there is one, sits in a rounded translucent box in
// the middle.
//
// Children by object name: "previewBoxSpinner", "previewBoxMessage",
// "previewBoxPlayer", "previewBoxSymbol".

#include <QFuture>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class MediaPreviewPlayer;
class PlayerLayerView;
class QLabel;
class SymbolLabel;

class MediaPreviewBox : public QWidget {
    Q_OBJECT

public:
    enum class Content { document, video, audio, still };
    static constexpr int boxHeight = 160;

    explicit MediaPreviewBox(MediaPreviewPlayer& player, QWidget* parent = nullptr);

    void setContent(Content content);
    Content content() const { return m_content; }
    // The still picture; a null one shows the spinner.
    void setStill(const QImage& image);
    const QImage& still() const { return m_still; }
    void setMessage(const std::optional<QString>& message);

    // Reads a still picture file at its own size on a worker thread, upright;
    // vector files are drawn large. A null picture when it cannot be read.
    static QFuture<QImage> decodeStill(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Spinner;

    void relayout();

    Content m_content = Content::video;
    QImage m_still;
    PlayerLayerView* m_player;
    SymbolLabel* m_symbol;
    Spinner* m_spinner;
    QLabel* m_message;
};
