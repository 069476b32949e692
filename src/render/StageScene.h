#pragma once

// The stage's picture while playback is paused, as one bitmap per visible
// layer with its own placement, opacity and compositing filter. Moving,
// scaling or rotating a layer then costs only a new placement: a layer's
// bitmap is made again only when something that shapes its pixels changes.

#include "effects/EffectDescriptor.h"
#include "model/animation/QMColor.h"
#include "render/RenderPlan.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct GeneratedImage;

// One layer of a stage scene. A viewer draws `image` with its pixel (0, 0)
// (bottom-left, y up) at `imageOrigin` in layer space, then maps layer space
// to composition space (both y up) through `placement`.
struct StageSprite {
    QUuid id; // the layer's
    // One pixel per layer pixel, in the working format (premultiplied
    // ARGB32), top row first.
    QImage image;
    // Whole numbers; negative where effects spread beyond the layer.
    QPointF imageOrigin;
    QTransform placement;
    double opacity = 1; // 0…1
    // The compositing-filter name of the layer's blend mode; none for normal.
    std::optional<QString> compositingFilter;
};

struct StageScene {
    std::vector<StageSprite> sprites;       // drawing order: the bottom-most layer first
    QSizeF compositionSize;                 // composition pixels
    std::optional<QMColor> backgroundColor; // none for a transparent composition
};

// Builds stage scenes from a render plan and keeps every visited layer's
// bitmap between scenes, keyed by what shapes its pixels. Main thread only:
// it holds no lock, and every caller runs there.
class StageSceneBuilder {
public:
    static StageSceneBuilder& shared();

    // The settings key of the switch that turns sprite-scene previews on.
    static const QString preferenceKey;
    // The switch in the application's settings: on when unset or when the
    // stored value is not a boolean.
    static bool isEnabled();

    // Whether `composition` with `plan` can be shown as sprites at `t`: no
    // footage video anywhere in the plan, no motion blur above 1 degree, and
    // no active adjustment layer among the composition's own layers.
    static bool canRepresent(const Composition& composition, const RenderPlan& plan, const QMTime& t);

    // The scene of the plan's composition at `t`; none (and the cache left
    // alone) when it cannot be represented. Drops the bitmaps of layers the
    // scene does not show. A layer that is the very value (a shared
    // element) seen at the last scene of the same time is not looked at
    // again to tell whether it shows: an edit of one layer among thousands
    // costs that layer and those on show.
    std::optional<StageScene> scene(const RenderPlan& plan, const QMTime& t);

    // Forgets every bitmap.
    void clear();

private:
    friend struct StageSceneBuilderProbe; // tests

    struct CachedSprite {
        std::uint64_t signature = 0;
        QImage image;
        QPointF imageOrigin;
        QSizeF layerSize;
    };
    struct Raster {
        QImage image;
        QPointF imageOrigin;
        QSizeF layerSize;
    };
    // What the last scene's walk found of each layer of its composition at
    // its time, by the layer's index.
    enum LayerFlag : std::uint8_t {
        shows = 1,          // visual, enabled and active at the time
        soloVisual = 2,     // visual and soloed
        activeAdjusting = 4 // an enabled adjustment layer active at the time
    };
    struct Walk {
        CowVector<Layer> layers;
        QMTime t;
        QMSize compositionSize;
        std::vector<std::uint8_t> flags;
        // How many of the flags hold soloVisual, and activeAdjusting.
        size_t soloVisualCount = 0;
        size_t activeAdjustingCount = 0;
        // How many layers the last walk looked at one by one (for tests).
        size_t visited = 0;
        // The signature of each layer that shows, 0 where none is known.
        std::vector<std::uint64_t> signatures;
    };

    StageSceneBuilder() = default;

    // Equal whenever the layer's bitmap at `t` would be equal.
    static std::uint64_t signature(const Layer& layer, const RenderPlan& plan, const QMTime& t);
    static std::optional<Raster> rasterise(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                           const EffectRenderContext& context);
    // The bitmap of a layer image, one pixel per layer pixel.
    static std::optional<Raster> bitmapOf(const GeneratedImage& picture);
    // "CIMultiplyBlendMode" -> "multiplyBlendMode".
    static QString compositingFilterName(const QString& filterName);

    // Brings m_walk to `composition` at `t`, looking again only at the
    // layers that are not the values it holds (skipping the parts of the
    // list it shares with them at once).
    void walk(const Composition& composition, const QMTime& t);
    static std::uint8_t flagsOf(const Layer& layer, const QMTime& t);

    std::map<QUuid, CachedSprite> m_cache;
    Walk m_walk;
};
