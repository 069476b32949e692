#include "render/StageScene.h"

#include "platform/hash/Hasher.h"
#include "platform/image/AffineTransform.h"
#include "render/FrameCompositor.h"

#include <QSettings>

#include <algorithm>
#include <atomic>

namespace {

// The application's own settings file, whatever the process has set up.
QSettings applicationSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// Whether the layer's own pixels change with time, so that its bitmap at one
// time says nothing about another.
bool changesWithTime(const Layer& layer)
{
    if (layer.kind() == LayerKind::precomposition)
        return true;
    if (std::any_of(layer.effects.begin(), layer.effects.end(),
                    [](const EffectInstance& e) { return e.isAnimated(); }))
        return true;
    if (std::any_of(layer.masks.begin(), layer.masks.end(),
                    [](const LayerMask& m) { return m.path.isAnimated() || m.feather.isAnimated(); }))
        return true;
    for (const LayerCrop::Edge edge : allCases<LayerCrop::Edge>()) {
        if (layer.crop[edge].isAnimated())
            return true;
    }
    return layer.textReveal.isAnimated();
}

} // namespace

const QString StageSceneBuilder::preferenceKey = QStringLiteral("stagePreview.gpu");

StageSceneBuilder& StageSceneBuilder::shared()
{
    static StageSceneBuilder builder;
    return builder;
}

namespace {

// The switch as last read: -1 until read, else 0 or 1.
std::atomic<int> storedPreference{-1};

bool readPreference()
{
    const QVariant value = applicationSettings().value(StageSceneBuilder::preferenceKey);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // An INI file gives back a stored boolean as its text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("false"))
            return false;
    }
    return true;
}

} // namespace

bool StageSceneBuilder::isEnabled()
{
    int stored = storedPreference.load(std::memory_order_acquire);
    if (stored < 0) {
        const int read = readPreference() ? 1 : 0;
        // A reload asked for meanwhile wins over this read.
        storedPreference.compare_exchange_strong(stored, read, std::memory_order_acq_rel);
        stored = read;
    }
    return stored == 1;
}

void StageSceneBuilder::reloadPreference()
{
    storedPreference.store(-1, std::memory_order_release);
}

bool StageSceneBuilder::canRepresent(const Composition& composition, const RenderPlan& plan, const QMTime& t)
{
    if (!plan.videoTrackIDs.empty())
        return false;
    if (composition.motionBlurEnabled && composition.motionBlurShutterAngle > 1.0)
        return false;
    // The stage cannot apply a layer's effects to what lies beneath it.
    return std::none_of(composition.layers.begin(), composition.layers.end(), [&](const Layer& layer) {
        return layer.kind() == LayerKind::adjustment && layer.isEnabled && layer.timeRange.contains(t);
    });
}

std::uint8_t StageSceneBuilder::flagsOf(const Layer& layer, const QMTime& t)
{
    const bool active = layer.isEnabled && layer.timeRange.contains(t);
    std::uint8_t flags = 0;
    if (layer.isVisual() && active)
        flags |= shows;
    if (layer.isVisual() && layer.isSolo)
        flags |= soloVisual;
    if (layer.kind() == LayerKind::adjustment && active)
        flags |= activeAdjusting;
    return flags;
}

void StageSceneBuilder::walk(const Composition& composition, const QMTime& t)
{
    const CowVector<Layer>& layers = composition.layers;
    Walk& walk = m_walk;
    walk.visited = 0;
    walk.changed.clear();
    const bool same = walk.t == t && walk.compositionSize == composition.size && walk.flags.size() == layers.size();
    CowChanges changes;
    if (same) {
        changes = layers.changesSince(walk.layers, CowSameID{});
        if (changes.isSame()) {
            walk.layers = layers;
            walk.restarted = false;
            return;
        }
    }
    const bool restart = !same || changes.isRestacked();
    if (restart) {
        walk.flags.assign(layers.size(), 0);
        walk.known.assign(layers.size(), Known());
        walk.holds.assign(layers.size(), 0);
        walk.bytes.assign(layers.size(), 0);
        walk.soloVisualCount = 0;
        walk.activeAdjustingCount = 0;
        walk.overBudget = false;
    }
    const auto look = [&](size_t i) {
        ++walk.visited;
        const std::uint8_t before = walk.flags[i];
        const std::uint8_t after = flagsOf(layers[i], t);
        if (!restart)
            walk.changed.push_back({i, before, walk.bytes[i]});
        walk.soloVisualCount += bool(after & soloVisual);
        walk.soloVisualCount -= bool(before & soloVisual);
        walk.activeAdjustingCount += bool(after & activeAdjusting);
        walk.activeAdjustingCount -= bool(before & activeAdjusting);
        walk.flags[i] = after;
        if (walk.holds[i]) {
            walk.known[i] = Known();
            walk.holds[i] = 0;
        }
        walk.bytes[i] = 0;
    };
    if (restart) {
        for (size_t i = 0; i < layers.size(); ++i)
            look(i);
    } else {
        for (const size_t i : changes.indices)
            look(i);
    }
    walk.restarted = restart;
    walk.layers = layers;
    walk.t = t;
    walk.compositionSize = composition.size;
}

StageSceneBuilder::Made StageSceneBuilder::makeSprite(size_t i, const RenderPlan& plan, const QMTime& t,
                                                      const EffectRenderContext& context, std::uint64_t number,
                                                      size_t& seen, qint64 room, StageSprite& sprite)
{
    const Composition& composition = plan.composition;
    const Layer& layer = composition.layers[i];
    Known& known = m_walk.known[i];
    // A nested composition's picture and a still's file are the plan's,
    // which may change while the layer stays the value it was.
    const bool steady = layer.kind() != LayerKind::precomposition && layer.kind() != LayerKind::image;
    m_walk.holds[i] = 1;
    const std::uint64_t key = steady && known.signature != 0 ? known.signature : signature(layer, plan, t);
    known.signature = key;
    auto entry = m_cache.find(layer.id);
    if (entry == m_cache.end() || entry->second.signature != key) {
        std::optional<Raster> raster = rasterise(layer, plan, t, context, room);
        if (raster && raster->tooLarge) {
            // Past the budget before its bitmap was even made.
            m_walk.bytes[i] = raster->tooLarge;
            return Made::overBudget;
        }
        if (!raster) {
            // No sprite this time; a bitmap it had stays.
            if (entry != m_cache.end() && entry->second.seen != number) {
                entry->second.seen = number;
                ++seen;
            }
            known.entry = nullptr;
            known.sprite.reset();
            return Made::none;
        }
        if (entry != m_cache.end()) {
            m_bytes -= entry->second.raster.bytes();
            entry->second = CachedSprite{key, std::move(*raster), 0};
        } else {
            entry = m_cache.emplace(layer.id, CachedSprite{key, std::move(*raster), 0}).first;
        }
        m_bytes += entry->second.raster.bytes();
    }
    CachedSprite& cached = entry->second;
    if (cached.seen != number) {
        cached.seen = number;
        ++seen;
    }
    m_walk.bytes[i] = cached.raster.bytes();
    if (m_walk.bytes[i] > room)
        return Made::overBudget;
    known.entry = &cached;

    sprite = StageSprite();
    sprite.id = layer.id;
    sprite.image = cached.raster.image;
    sprite.fill = cached.raster.fill;
    sprite.fillSize = cached.raster.fillSize;
    sprite.imageOrigin = cached.raster.imageOrigin;
    sprite.placement = FrameCompositor::placementTransform(layer, composition, t, cached.raster.layerSize, 1.0);
    sprite.opacity = FrameCompositor::effectiveOpacity(layer, composition, t);
    if (const std::optional<QString> filter = ciFilterName(layer.blendMode))
        sprite.compositingFilter = compositingFilterName(*filter);
    // Kept only for a layer whose sprite follows from itself alone.
    if (steady && !layer.parentLayerID)
        known.sprite = sprite;
    else
        known.sprite.reset();
    return Made::sprite;
}

StageScene StageSceneBuilder::finished(const Composition& composition) const
{
    StageScene result;
    result.sprites = m_last.sprites;
    result.compositionSize = composition.size.toSizeF();
    if (!composition.isTransparent)
        result.backgroundColor = composition.backgroundColor;
    return result;
}

std::optional<StageScene> StageSceneBuilder::changedScene(const RenderPlan& plan, const QMTime& t, bool anySolo)
{
    if (!m_last.reusable || m_walk.restarted || anySolo != m_last.anySolo
        || m_last.spriteAt.size() != m_walk.flags.size())
        return std::nullopt;
    const std::vector<std::uint8_t>& flags = m_walk.flags;
    const auto drawnBy = [&](std::uint8_t f) { return (f & shows) && (!anySolo || (f & soloVisual)); };
    // Each changed layer still shows, or still does not.
    for (const ChangedLayer& changed : m_walk.changed) {
        if (drawnBy(changed.flagsBefore) != drawnBy(flags[changed.index]))
            return std::nullopt;
    }
    const EffectRenderContext context(plan.composition.size, t, 1.0);
    // The cache's entries stay marked by the last full scene's number: this
    // scene shows the same layers.
    const std::uint64_t number = m_sceneNumber;
    size_t seen = 0;
    qint64 bytes = m_last.bytes;
    for (const ChangedLayer& changed : m_walk.changed) {
        const size_t i = changed.index;
        if (!drawnBy(flags[i]))
            continue;
        StageSprite sprite;
        const Made made =
            makeSprite(i, plan, t, context, number, seen, m_spriteBudget - (bytes - changed.bytesBefore), sprite);
        if (made != Made::sprite || !m_walk.known[i].sprite) {
            // The whole scene is made again, which finds the same.
            m_last.reusable = false;
            return std::nullopt;
        }
        bytes += m_walk.bytes[i] - changed.bytesBefore;
        m_last.sprites.replace(size_t(m_last.spriteAt[i]), std::move(sprite));
    }
    m_last.bytes = bytes;
    return finished(plan.composition);
}

std::optional<StageScene> StageSceneBuilder::scene(const RenderPlan& plan, const QMTime& t)
{
    const Composition& composition = plan.composition;
    if (!plan.videoTrackIDs.empty()) {
        m_last.reusable = false;
        return std::nullopt;
    }
    if (composition.motionBlurEnabled && composition.motionBlurShutterAngle > 1.0) {
        m_last.reusable = false;
        return std::nullopt;
    }
    walk(composition, t);
    const std::vector<std::uint8_t>& flags = m_walk.flags;
    // The stage cannot apply a layer's effects to what lies beneath it.
    if (m_walk.activeAdjustingCount > 0) {
        m_last.reusable = false;
        return std::nullopt;
    }
    const bool anySolo = m_walk.soloVisualCount > 0;
    if (std::optional<StageScene> changed = changedScene(plan, t, anySolo))
        return changed;
    m_last.reusable = false;
    const auto drawn = [&](size_t i) { return (flags[i] & shows) && (!anySolo || (flags[i] & soloVisual)); };

    // Refused for the budget before, and still over it by the sizes known.
    if (m_walk.overBudget) {
        qint64 known = 0;
        for (size_t i = 0; i < flags.size(); ++i)
            known += drawn(i) ? m_walk.bytes[i] : 0;
        if (known > m_spriteBudget)
            return std::nullopt;
        m_walk.overBudget = false;
    }

    const EffectRenderContext context(composition.size, t, 1.0);
    const std::uint64_t number = ++m_sceneNumber;
    size_t seen = 0;
    qint64 bytes = 0;
    bool allKept = true;
    std::vector<StageSprite> sprites;
    std::vector<std::int32_t> spriteAt(flags.size(), -1);
    // The first layer is the top of the stack: the walk starts at the bottom.
    sprites.reserve(m_walk.drawnCount);
    for (size_t i = flags.size(); i-- > 0;) {
        if (!drawn(i)) {
            // Its entry goes below; what pointed at it goes now.
            if (m_walk.holds[i]) {
                m_walk.known[i] = Known();
                m_walk.holds[i] = 0;
            }
            continue;
        }
        Known& known = m_walk.known[i];
        if (known.entry && known.sprite) {
            if (known.entry->seen != number) {
                known.entry->seen = number;
                ++seen;
            }
            bytes += m_walk.bytes[i];
            spriteAt[i] = std::int32_t(sprites.size());
            sprites.push_back(*known.sprite);
            continue;
        }
        StageSprite sprite;
        const Made made = makeSprite(i, plan, t, context, number, seen, m_spriteBudget - bytes, sprite);
        if (made == Made::overBudget) {
            // Past the budget: no scene, and nothing kept for it.
            releaseBitmaps();
            m_walk.overBudget = true;
            return std::nullopt;
        }
        if (made == Made::none) {
            allKept = false;
            continue;
        }
        bytes += m_walk.bytes[i];
        allKept = allKept && known.sprite.has_value();
        spriteAt[i] = std::int32_t(sprites.size());
        sprites.push_back(std::move(sprite));
    }

    // Every entry this scene did not show goes, with its bitmap.
    if (seen != m_cache.size()) {
        std::erase_if(m_cache, [&](const auto& entry) {
            if (entry.second.seen == number)
                return false;
            m_bytes -= entry.second.raster.bytes();
            return true;
        });
    }

    m_walk.drawnCount = sprites.size();
    m_last.sprites = CowVector<StageSprite>(std::move(sprites));
    m_last.spriteAt = std::move(spriteAt);
    m_last.bytes = bytes;
    m_last.anySolo = anySolo;
    // A layer with no sprite this time (nothing to draw) may gain one
    // without the layers shown changing: the next scene starts over.
    m_last.reusable = allKept;
    return finished(composition);
}

void StageSceneBuilder::releaseBitmaps()
{
    m_last = LastScene();
    decltype(m_cache)().swap(m_cache);
    m_bytes = 0;
    for (size_t i = 0; i < m_walk.known.size(); ++i) {
        if (m_walk.holds[i]) {
            m_walk.known[i].entry = nullptr;
            m_walk.known[i].sprite.reset();
        }
    }
}

void StageSceneBuilder::clear()
{
    decltype(m_cache)().swap(m_cache);
    m_bytes = 0;
    m_walk = Walk();
    m_last = LastScene();
}

std::uint64_t StageSceneBuilder::signature(const Layer& layer, const RenderPlan& plan, const QMTime& t)
{
    // Where the layer sits and what it is called do not shape its pixels.
    Layer shape = layer;
    shape.transform = LayerTransform::centered(plan.composition.size);
    shape.name = QString();

    Hasher h;
    h.add(shape);
    if (changesWithTime(layer))
        h.add(t);
    if (layer.kind() == LayerKind::precomposition) {
        // A nested composition's picture follows its own content, which an
        // edit may change while this layer stays as it was.
        for (const auto& [id, nested] : plan.compositionsByID) {
            h.add(id);
            h.add(nested);
        }
    }
    if (layer.kind() == LayerKind::image) {
        if (const auto path = plan.stillImagePaths.find(layer.id); path != plan.stillImagePaths.end())
            h.add(path->second);
    }
    return h.value();
}

std::optional<StageSceneBuilder::Raster> StageSceneBuilder::rasterise(const Layer& layer, const RenderPlan& plan,
                                                                      const QMTime& t,
                                                                      const EffectRenderContext& context, qint64 room)
{
    const std::optional<GeneratedImage> picture = FrameCompositor::layerImage(layer, plan, t, {}, context, 0);
    if (!picture)
        return std::nullopt;
    // A solid is its colour over its rectangle, cut by its crop; masks and
    // effects give it a bitmap like any other layer.
    return bitmapOf(*picture, layer.kind() == LayerKind::solid && layer.effects.empty(), room);
}

std::optional<StageSceneBuilder::Raster> StageSceneBuilder::bitmapOf(const GeneratedImage& picture, bool mayFill,
                                                                     qint64 room)
{
    imaging::Image image = picture.image;
    // A vector still may keep a raster finer than the layer; a sprite has
    // one pixel per layer pixel.
    if (!picture.hasLayerPixels() && !image.isEmpty())
        image = imaging::transformed(image, picture.toLayerPixels());

    QRect rect;
    if (image.isEmpty() || image.isInfinite()) {
        const double w = picture.size.width();
        const double h = picture.size.height();
        // Beyond any bitmap side the rectangle could not even be held in ints.
        constexpr double limit = 1 << 28;
        if (!(w > 0 && h > 0 && w < limit && h < limit))
            return std::nullopt;
        rect = QRectF(-w, -h, 3 * w, 3 * h).toAlignedRect();
    } else {
        rect = image.extent();
    }
    if (rect.width() < 1 || rect.height() < 1)
        return std::nullopt;
    // One colour throughout: nothing to store.
    if (mayFill && image.kind() == imaging::Image::Kind::Constant)
        return Raster{QImage(), image.constantColour(), rect.size(), QPointF(rect.x(), rect.y()), picture.size};

    if (const qint64 bytes = qint64(rect.width()) * rect.height() * 4; bytes > room) {
        Raster tooLarge;
        tooLarge.tooLarge = bytes;
        return tooLarge;
    }
    QImage bitmap = image.materialized(rect).toQImage();
    if (bitmap.isNull())
        return std::nullopt;
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Raster{std::move(bitmap), std::nullopt, QSize(), QPointF(rect.x(), rect.y()), picture.size};
}

QString StageSceneBuilder::compositingFilterName(const QString& filterName)
{
    QString name = filterName.startsWith(QLatin1String("CI")) ? filterName.mid(2) : filterName;
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name;
}
