#pragma once

// The tiny movie every composition's canvas track is made from: one black
// 16 x 16 H.264 frame lasting 1/30 s, written once into the user's cache
// folder and stretched by the assembler to the composition's length.

#include "platform/media/MediaProbe.h"

#include <QString>

#include <exception>
#include <mutex>
#include <optional>
#include <string>

namespace media {

// The movie's frame could not be prepared, made or encoded. The other
// failures of writing it (the file or its folder cannot be written) are
// MediaError (unwritable).
class BlankCanvasError : public std::exception {
public:
    enum class Kind { writerRejectedInput, pixelBufferAllocationFailed, appendFailed };

    explicit BlankCanvasError(Kind kind);

    Kind kind() const { return m_kind; }
    QString description() const;
    const char* what() const noexcept override;

    bool operator==(const BlankCanvasError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    std::string m_what;
};

size_t qHash(const BlankCanvasError& error, size_t seed = 0);

// The movie on disk and what it was found to hold.
struct BlankCanvasAsset {
    QString path;
    MediaProbe probe;
};

class BlankCanvasSource {
public:
    static constexpr int pixelSize = 16;
    static constexpr qint32 frameRate = 30;

    // The one source of the program, keeping the movie in "$XDG_CACHE_HOME/
    // Quillmoor" ("~/.cache/Quillmoor" when that is unset or relative).
    static BlankCanvasSource& shared();

    // A source keeping its movie in `folder` (made private when missing).
    explicit BlankCanvasSource(QString folder);
    BlankCanvasSource(const BlankCanvasSource&) = delete;
    BlankCanvasSource& operator=(const BlankCanvasSource&) = delete;

    // The movie, written first when it is missing or is not the movie this
    // source writes. Later calls return the same result without looking into
    // the file again, as long as it is still there. Blocks while the movie is
    // written, also when another thread is writing it, so it must not be
    // called on the GUI thread. Throws BlankCanvasError or MediaError; a
    // failed write leaves nothing at the path and nothing remembered.
    BlankCanvasAsset asset();

    QString moviePath() const;

    // How many times this source has written the movie.
    int writeCount() const;

private:
    const QString m_folder;
    mutable std::mutex m_mutex;
    std::optional<BlankCanvasAsset> m_cached;
    int m_writes = 0;
};

} // namespace media
