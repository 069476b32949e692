#pragma once

// The stage's picture while playback is paused, as one bitmap per visible
// layer with its own placement, opacity and compositing filter. Moving,
// scaling or rotating a layer then costs only a new placement: a layer's
// bitmap is made again only when something that shapes its pixels changes.
// A layer of one colour throughout (a plain solid) needs no bitmap at all,
// and the bitmaps together stay within a fixed budget: a composition whose
// layers would need more is not shown as sprites (the stage then shows one
// rendered frame).

#include "effects/EffectDescriptor.h"
#include "model/animation/QMColor.h"
#include "platform/value/CowVector.h"
#include "render/RenderPlan.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

struct GeneratedImage;

// One layer of a stage scene. A viewer draws `image` with its pixel (0, 0)
// (bottom-left, y up) at `imageOrigin` in layer space, then maps layer space
// to composition space (both y up) through `placement`.
struct StageSprite {
    QUuid id; // the layer's
    // One pixel per layer pixel, in the working format (premultiplied
    // ARGB32), top row first. Null for a picture of one colour.
    QImage image;
    // For a picture of one colour throughout: that colour (premultiplied,
    // 0xAARRGGBB) over `fillSize` pixels, drawn as the bitmap would be.
    std::optional<QRgb> fill;
    QSize fillSize;
    // Whole numbers; negative where effects spread beyond the layer.
    QPointF imageOrigin;
    QTransform placement;
    double opacity = 1; // 0…1
    // The compositing-filter name of the layer's blend mode; none for normal.
    std::optional<QString> compositingFilter;

    // The picture's size in pixels, a bitmap's or a fill's.
    QSize pixelSize() const { return fill ? fillSize : image.size(); }
};

struct StageScene {
    // Drawing order: the bottom-most layer first. A scene made from the one
    // before it by the same builder shares the sprites that did not change
    // with it, so that a viewer asks the list what changed
    // (CowVector::changesSince) instead of comparing every sprite.
    CowVector<StageSprite> sprites;
    QSizeF compositionSize;                 // composition pixels
    std::optional<QMColor> backgroundColor; // none for a transparent composition
};

// Builds stage scenes from a render plan and keeps every visited layer's
// bitmap between scenes, keyed by what shapes its pixels. Main thread only:
// it holds no lock, and every caller runs there.
class StageSceneBuilder {
public:
    static StageSceneBuilder& shared();

    // The most bitmap memory the stage's pictures hold at once, whatever
    // the project holds: the sprites' bitmaps kept here, and the copies the
    // viewer keeps of them (shrunk, faded, flattened runs).
    static constexpr qint64 bitmapBudget = qint64(384) << 20;
    // Of it, the sprites' own bitmaps; the rest is the viewer's.
    static constexpr qint64 spriteBudget = qint64(256) << 20;
    static constexpr qint64 viewerBudget = bitmapBudget - spriteBudget;

    // The settings key of the switch that turns sprite-scene previews on.
    static const QString preferenceKey;
    // The switch in the application's settings: on when unset or when the
    // stored value is not a boolean. Read from the settings file once, and
    // again after reloadPreference(): every step of a drag asks.
    static bool isEnabled();
    // Reads the switch again on the next isEnabled(); called by whatever
    // writes it or points the settings at another file.
    static void reloadPreference();

    // Whether `composition` with `plan` can be shown as sprites at `t`: no
    // footage video anywhere in the plan, no motion blur above 1 degree, and
    // no active adjustment layer among the composition's own layers.
    static bool canRepresent(const Composition& composition, const RenderPlan& plan, const QMTime& t);

    // The scene of the plan's composition at `t`; none (and the cache left
    // alone) when it cannot be represented. Drops the bitmaps of layers the
    // scene does not show. A layer that is the very value (a shared
    // element) seen at the last scene of the same time is not looked at
    // again: whether it shows, its key and, without a parent, its sprite
    // are the ones found then, so that an edit of one layer among
    // thousands costs that layer and a copy of the sprites on show. Also
    // none (and every bitmap released) when the scene's bitmaps would
    // together need more than the budget. When only some layers changed
    // since the last scene and each still shows as it did, the scene is
    // the last one with those layers' sprites replaced: the cost follows
    // the layers changed, not the layers shown.
    std::optional<StageScene> scene(const RenderPlan& plan, const QMTime& t);

    // The bitmap memory the cache holds.
    qint64 bitmapBytes() const { return m_bytes; }

    // Forgets every bitmap.
    void clear();

private:
    friend struct StageSceneBuilderProbe; // tests

    struct Raster {
        QImage image;
        std::optional<QRgb> fill; // instead of an image
        QSize fillSize;
        QPointF imageOrigin;
        QSizeF layerSize;
        // Set instead of a bitmap larger than the room it was given: the
        // bytes it would have taken.
        qint64 tooLarge = 0;
        qint64 bytes() const { return image.sizeInBytes(); }
    };
    struct CachedSprite {
        std::uint64_t signature = 0;
        Raster raster;
        // The number of the last scene that showed it.
        std::uint64_t seen = 0;
    };
    // What the walk keeps of a layer that shows, while it stays the value
    // it was: its key, its entry in the cache, and (without a parent, whose
    // edits would move it) its last sprite.
    struct Known {
        std::uint64_t signature = 0;
        CachedSprite* entry = nullptr;
        std::optional<StageSprite> sprite;
    };
    // What the last scene's walk found of each layer of its composition at
    // its time, by the layer's index.
    enum LayerFlag : std::uint8_t {
        shows = 1,          // visual, enabled and active at the time
        soloVisual = 2,     // visual and soloed
        activeAdjusting = 4 // an enabled adjustment layer active at the time
    };
    // A layer the last walk found changed, with what was known of it before.
    struct ChangedLayer {
        size_t index = 0;
        std::uint8_t flagsBefore = 0;
        qint64 bytesBefore = 0;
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
        // What is known of each layer that shows, and whether it holds
        // anything (read without reaching the larger records).
        std::vector<Known> known;
        std::vector<std::uint8_t> holds;
        size_t drawnCount = 0; // sprites in the last scene
        // The bitmap bytes each layer's last bitmap took, 0 where none is
        // known: a scene found over the budget is refused again at once
        // while these stay over it.
        std::vector<qint64> bytes;
        bool overBudget = false;
        // Whether the last walk started over (every layer looked at), and
        // else the layers it found changed.
        bool restarted = true;
        std::vector<ChangedLayer> changed;
    };
    // The last scene made, while the next may be made from it: every
    // layer it shows kept its sprite (see Known), and `spriteAt` holds
    // each layer's index among its sprites (-1: not shown).
    struct LastScene {
        bool reusable = false;
        bool anySolo = false;
        CowVector<StageSprite> sprites;
        std::vector<std::int32_t> spriteAt;
        qint64 bytes = 0; // the sprites' bitmaps
    };
    enum class Made { sprite, none, overBudget };

    StageSceneBuilder() = default;

    // Equal whenever the layer's bitmap at `t` would be equal.
    static std::uint64_t signature(const Layer& layer, const RenderPlan& plan, const QMTime& t);
    // The layer's bitmap, made only when it takes at most `room` bytes.
    static std::optional<Raster> rasterise(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                           const EffectRenderContext& context, qint64 room);
    // The bitmap of a layer image, one pixel per layer pixel, when it takes
    // at most `room` bytes; with `mayFill`, a picture of one colour as that
    // colour alone.
    static std::optional<Raster> bitmapOf(const GeneratedImage& picture, bool mayFill = false,
                                          qint64 room = std::numeric_limits<qint64>::max());
    // "CIMultiplyBlendMode" -> "multiplyBlendMode".
    static QString compositingFilterName(const QString& filterName);

    // Brings m_walk to `composition` at `t`, looking again only at the
    // layers that are not the values it holds (skipping the parts of the
    // list it shares with them at once).
    void walk(const Composition& composition, const QMTime& t);
    // The sprite of the layer at `i`, which shows, its bitmap made or taken
    // from the cache (marked seen by scene `number`, counted in `seen`),
    // within `room` bytes.
    Made makeSprite(size_t i, const RenderPlan& plan, const QMTime& t, const EffectRenderContext& context,
                    std::uint64_t number, size_t& seen, qint64 room, StageSprite& sprite);
    // The last scene with the sprites of the layers the walk found changed
    // made again; none when it cannot be made so (see LastScene).
    std::optional<StageScene> changedScene(const RenderPlan& plan, const QMTime& t, bool anySolo);
    StageScene finished(const Composition& composition) const;
    static std::uint8_t flagsOf(const Layer& layer, const QMTime& t);

    // Forgets every bitmap and what the walk knows of the layers' entries
    // and sprites, keeping their keys and sizes.
    void releaseBitmaps();

    struct IdHash {
        size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // Nodes stay where they are while the map grows: the walk points at them.
    std::unordered_map<QUuid, CachedSprite, IdHash> m_cache;
    qint64 m_bytes = 0; // of the cache's bitmaps
    std::uint64_t m_sceneNumber = 0;
    qint64 m_spriteBudget = spriteBudget; // smaller in tests
    Walk m_walk;
    LastScene m_last;
};
