#pragma once

// The process-wide cache of decoded still pictures, by file path, so that an
// image layer's file is decoded once and not on every frame. A file that
// cannot be decoded is remembered as such and not tried again while its
// entry lives. At most 64 entries are kept; the least recently used goes
// first, and an evicted path is decoded again on its next request.
//
// Thread-safe: the lock is held only for one lookup or one insertion, never
// while decoding, so two threads that miss the same path may both decode it
// and the later insertion stays.

#include "render/StillImage.h"

#include <QCache>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>

class StillImageCache {
public:
    // The most entries held at once.
    static constexpr int capacity = 64;

    // The one cache, made on first use and kept for the life of the process.
    static StillImageCache& shared();

    StillImageCache(const StillImageCache&) = delete;
    StillImageCache& operator=(const StillImageCache&) = delete;

    // The picture of the file at `path` (the key is the text exactly as
    // given), decoded and stored on a miss; absent when the file cannot be
    // decoded, then or on an earlier request still remembered.
    std::optional<StillImage> image(const QString& path);
    // The picture of `path` halved `halvings` times across and up (box
    // averages; an odd last column or row averaged with transparency), for
    // a layer drawn at a reduced preview size: made once from the decoded
    // picture and kept like it, so that a frame drawn small does not read
    // the whole picture again. Its scale doubles with each halving, so its
    // size() may exceed the picture's by a point or two: the layer keeps
    // the size of image(path). 0 gives image(path).
    std::optional<StillImage> reduced(const QString& path, int halvings);
    // Starts decoding `paths` into the cache, in order, in one background
    // task, and returns at once. An empty list starts nothing.
    void prewarm(const QStringList& paths);
    // Forgets every entry, failures included.
    void removeAll();

private:
    StillImageCache();

    // Vector files are rasterised; other files are decoded upright, and
    // plainly when their orientation cannot be applied.
    static std::optional<StillImage> load(const QString& path);

    std::mutex m_lock;
    QCache<QString, std::optional<StillImage>> m_entries;
    // By path and number of halvings (from 1).
    QCache<std::pair<QString, int>, std::optional<StillImage>> m_reduced;
};
