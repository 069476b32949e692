#pragma once

// The small transport under a media inspector's preview: play / pause, the
// playhead's timecode, a slider over the media's seconds that seeks at every
// step of a drag, and the media's length. It drives the preview player and
// follows what the player publishes; times are shown at the frame rate it is
// given.
//
// Children by object name: "compactPlayButton", "compactCurrentTime",
// "compactScrubber", "compactDuration".

#include "model/animation/FrameRate.h"
#include "model/animation/QMTime.h"

#include <QWidget>

class IconButton;
class MediaPreviewPlayer;
class QLabel;
class QSlider;

class CompactTransport : public QWidget {
    Q_OBJECT

public:
    // The slider counts whole milliseconds.
    static constexpr double sliderUnitsPerSecond = 1000;

    explicit CompactTransport(MediaPreviewPlayer& player, QWidget* parent = nullptr);

    void setFrameRate(FrameRate rate);
    // The slider's end in seconds: the duration, never below 0.001 s (also
    // for a length that is no number).
    static double upperBound(const QMTime& duration);
    // The seconds at a slider position, and the time sought there.
    static QMTime timeAt(int sliderValue);

private:
    void refreshTime();
    void refreshDuration();

    MediaPreviewPlayer& m_player;
    FrameRate m_rate = FrameRate::fps30;
    IconButton* m_play;
    QLabel* m_current;
    QSlider* m_slider;
    QLabel* m_duration;
};
