#pragma once

// Makes the pictures of layers that have no media of their own: text,
// shapes, solid colours and adjustment layers. Text and shapes are drawn at
// a given number of pixels per point of the content's size (one for full
// size; fewer for a reduced preview, so that a smaller frame draws fewer
// pixels instead of shrinking full-size ones). Text and shape pictures are
// kept in a bounded cache keyed by the content's hash and that scale (and,
// for text, the number of characters shown), so an unchanged layer costs
// one lookup per frame and a type-on redraws only when a character appears.
// One process-wide factory, safe to call from every thread that draws
// frames.

#include "model/layer/LayerContent.h"
#include "render/GeneratedImage.h"

#include <QCache>
#include <QString>

#include <mutex>
#include <optional>

class GeneratedImageFactory {
public:
    static GeneratedImageFactory& shared();

    // The picture of `content`, with the text reveal (0…100) for text;
    // none for footage, nested compositions and a picture too large (or of
    // a size that is not a number) to be made. Text and shapes are drawn at
    // `scale` pixels per point (0 < scale ≤ 1; anything else draws at 1),
    // their pixels then `1 / scale` layer pixels wide and high; a solid's
    // colour covers its rectangle in whole pixels near that scale.
    std::optional<GeneratedImage> image(const LayerContent& content, double textReveal = 100, double scale = 1);
    void clearCache();

    static constexpr int cacheLimit = 256;

private:
    GeneratedImageFactory();

    template <class Build>
    std::optional<GeneratedImage> cached(const QString& key, Build build);

    std::mutex m_lock;
    QCache<QString, GeneratedImage> m_cache;
};
