#pragma once

// Decodes the pictures of one video file for the media preview player, on a
// thread of its own: the exact frame at a time for a seek, or frame after
// frame from a time on while the preview plays, a few ahead of what is
// shown. Every request carries a generation, and frames or failures of an
// older one are dropped on both sides, so a late frame never lands after a
// newer request. Pictures come upright, in the working pixel format.
//
// Its members are called from one thread (the owner's). The worker calls
// `wake` whenever something is ready to take; `wake` must only post to the
// owner's thread. Once the decoder is destroyed `wake` is never called
// again; the destructor waits for the frame being decoded, so owners on the
// GUI thread hand the decoder to `release` instead.

#include "model/animation/QMTime.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class MediaPreviewDecoder {
public:
    // Frames decoded ahead of the one shown while a run goes on.
    static constexpr int framesAhead = 4;

    struct Frame {
        // When it is first on screen, in the file's time.
        QMTime time;
        QImage picture;
    };

    MediaPreviewDecoder(QString path, std::function<void()> wake);
    ~MediaPreviewDecoder();
    MediaPreviewDecoder(const MediaPreviewDecoder&) = delete;
    MediaPreviewDecoder& operator=(const MediaPreviewDecoder&) = delete;

    // Destroys the decoder off the calling thread; `wake` is not called
    // again once this returns.
    static void release(std::unique_ptr<MediaPreviewDecoder> decoder);

    // The frame on screen at `time`, decoded alone.
    void seek(quint64 generation, const QMTime& time);
    // The frames from the one on screen at `from` up to `end`, in order.
    void run(quint64 generation, const QMTime& from, const QMTime& end);
    // Stops the current request and drops what it decoded.
    void halt();

    // Takes the decoded frames of `generation` that are due by `dueBy` (all
    // of them when none) and gives the last; earlier ones are dropped.
    std::optional<Frame> take(quint64 generation, const std::optional<QMTime>& dueBy);
    // The description of the failure of a request of `generation`, once.
    std::optional<QString> takeFailure(quint64 generation);

private:
    struct State;
    void work();
    // No more calls of `wake`, from the moment this returns.
    void silence();

    std::unique_ptr<State> m_state;
    std::thread m_thread;
};
