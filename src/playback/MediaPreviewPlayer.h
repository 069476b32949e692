#pragma once

// Plays one media asset on its own, outside any composition, so that it can
// be looked at, scrubbed and marked in and out before it is added to the
// timeline: the preview window and the media inspectors each own one.
//
// It opens the asset's file only through the media access manager and the
// safe opening of media files, finds out off the GUI thread what the file
// holds, decodes its pictures frame-accurately on a thread of its own and
// plays its sound through the audio output, whose progress then clocks
// playback; without sound or without an output device it plays silently on
// a monotonic clock. While playing, the playhead is published every 1/30 s.
// Every seek is exact and carries a generation, so a frame decoded for an
// earlier seek never replaces that of a later one.
//
// Lives on the GUI thread; every member is used there. Each field sends its
// change signal when its value changes.

#include "model/animation/QMTime.h"
#include "model/project/MediaAsset.h"
#include "playback/AudioOutput.h"
#include "playback/PlaybackClock.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class MediaAccessManager;
class MediaPreviewDecoder;
namespace media {
class AudioMixEngine;
}

class MediaPreviewPlayer : public QObject {
    Q_OBJECT

public:
    // No selection is made shorter than this by the marks: 1/30 s.
    static const QMTime minimumSelection;
    // How often the playhead is published while playing.
    static constexpr std::chrono::milliseconds timeInterval{33};

    // Plays through the system's default audio output, on a monotonic clock
    // when there is none. The output is opened when the first media with
    // sound is ready, so a player that only ever shows pictures (or nothing)
    // costs no audio set-up.
    explicit MediaPreviewPlayer(QObject* parent = nullptr);
    // Plays on `clock` (null: a monotonic clock) and through `audioOutput`
    // (null: silently), reaching files through `access`.
    MediaPreviewPlayer(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<AudioOutput> audioOutput,
                       MediaAccessManager& access, QObject* parent = nullptr);
    ~MediaPreviewPlayer() override;

    const QMTime& currentTime() const { return m_currentTime; }
    // The media's length; zero until the file is ready.
    const QMTime& duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    // Why the last load failed; none while the media loads or plays.
    const std::optional<QString>& loadError() const { return m_loadError; }
    const QMTime& inPoint() const { return m_inPoint; }
    const QMTime& outPoint() const { return m_outPoint; }
    QMTime selectionDuration() const { return m_outPoint - m_inPoint; }
    // The marks select less than the whole (ready) media.
    bool hasTrimmedSelection() const;
    // A file is loaded (opening, ready or failed after opening).
    bool hasItem() const { return bool(m_item); }

    // The picture on screen, upright; null before the first one and for
    // sound alone.
    const QImage& currentFrame() const { return m_frame; }

    // Tears down, starts over from zero and loads the asset's file: an
    // asset whose file is missing, or cannot be reached, fails at once.
    void load(const MediaAsset& asset);
    // Stops playing, forgets the file and its picture. Harmless when
    // nothing is loaded.
    void tearDown();
    // Tears down and starts over as a new player: no error, all times zero.
    void unload();

    // Plays from the playhead; with a trimmed selection, from the in point
    // when the playhead lies outside the selection. Nothing until ready.
    void play();
    void pause();
    void togglePlay();
    // Moves the playhead to `time` kept within the media, at once, and the
    // picture to the frame there.
    void seek(const QMTime& time);

    // The in point at the playhead, at least 1/30 s before the out point.
    void markIn();
    // The out point at the playhead, at least 1/30 s after the in point.
    void markOut();
    // The whole media again.
    void clearSelection();

Q_SIGNALS:
    void currentTimeChanged();
    void durationChanged();
    void isPlayingChanged();
    void loadErrorChanged();
    void inPointChanged();
    void outPointChanged();
    void frameChanged();

private:
    struct Item;
    struct Probed;

    void onProbed(quint64 serial, const Probed& probed);
    void onDecoderWake();
    void present();
    void publishTime();
    void reachEnd();
    void stopPlaying();
    QMTime playbackTime() const;
    void anchorAt(const QMTime& time);
    void startAudio();
    void stopAudio();
    void requestPicture();

    void setCurrentTime(const QMTime& time);
    void setDuration(const QMTime& duration);
    void setPlaying(bool playing);
    void setLoadError(const std::optional<QString>& error);
    void setInPoint(const QMTime& time);
    void setOutPoint(const QMTime& time);
    void setFrame(QImage frame);

    std::unique_ptr<PlaybackClock> m_clock;
    std::unique_ptr<AudioOutput> m_audio;
    // The default output is still to be made (see the default constructor).
    bool m_defaultAudioPending = false;
    MediaAccessManager& m_access;

    std::unique_ptr<Item> m_item;
    quint64 m_itemSerial = 0;
    quint64 m_generation = 0;

    QMTime m_currentTime = QMTime::zero;
    QMTime m_duration = QMTime::zero;
    bool m_isPlaying = false;
    std::optional<QString> m_loadError;
    QMTime m_inPoint = QMTime::zero;
    QMTime m_outPoint = QMTime::zero;
    QImage m_frame;

    // While playing, the playhead is m_anchorTime plus what the clock (or
    // the audio output) counted since m_anchorClock.
    bool m_audioRunning = false;
    QMTime m_anchorTime = QMTime::zero;
    std::chrono::nanoseconds m_anchorClock{0};

    QTimer m_presenter;
    QTimer m_timeObserver;
};
