#pragma once

// The strip of the preview window's transport: the whole media as a track,
// the marked selection on it and the playhead. A click or a drag anywhere
// on the strip seeks the preview player there; scrubbing neither plays nor
// pauses and never moves the marks.

#include <QWidget>

class MediaPreviewPlayer;

class SelectionScrubber : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 18;

    explicit SelectionScrubber(MediaPreviewPlayer& player, QWidget* parent = nullptr);

    // Where the in point, the out point and the playhead are drawn on a
    // strip `width` wide, for media `durationSeconds` long (a floor of a
    // millisecond stands for media not yet ready). Not clamped.
    struct Positions {
        double inX = 0;
        double outX = 0;
        double playX = 0;
    };
    static Positions positions(double width, double durationSeconds, double inSeconds, double outSeconds,
                               double playSeconds);
    // The seconds a pointer at `x` on the strip asks for, within the media.
    static double secondsAt(double x, double width, double durationSeconds);

    QSize sizeHint() const override { return {200, stripHeight}; }
    QSize minimumSizeHint() const override { return {40, stripHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void scrubTo(double x);

    MediaPreviewPlayer& m_player;
};
