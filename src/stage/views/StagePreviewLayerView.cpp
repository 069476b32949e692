#include "stage/views/StagePreviewLayerView.h"

#include "ui/views/PictureViewTraits.h"

#include <QHash>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {

// Runs of fewer sprites are drawn one by one: keeping pictures of them
// would cost more than it saves.
constexpr size_t flattenFrom = 16;
// What one draw of a sprite costs besides its pixels, in pixels blended.
constexpr double costPerSprite = 3000;

qint64 bytesOf(const QImage& image)
{
    return image.isNull() ? 0 : image.sizeInBytes();
}

// The colour of a premultiplied pixel, faded by `fade` first.
QColor colourOf(QRgb premultiplied, double fade)
{
    if (fade < 1) {
        const auto scaled = [&](int channel) { return int(std::lround(channel * fade)); };
        premultiplied = qRgba(scaled(qRed(premultiplied)), scaled(qGreen(premultiplied)), scaled(qBlue(premultiplied)),
                              scaled(qAlpha(premultiplied)));
    }
    return QColor::fromRgba(qUnpremultiply(premultiplied));
}

} // namespace

StagePreviewLayerView::StagePreviewLayerView(QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
}

const StagePreviewLayerView::SpriteLayer* StagePreviewLayerView::spriteLayer(const QUuid& id) const
{
    const auto found =
        std::find_if(m_layers.begin(), m_layers.end(), [&](const SpriteLayer& layer) { return layer.id == id; });
    return found == m_layers.end() ? nullptr : &*found;
}

qint64 StagePreviewLayerView::keptBytes() const
{
    return m_copyBytes + bytesOf(m_below) + bytesOf(m_above) + bytesOf(m_scene);
}

bool StagePreviewLayerView::mayKeep(qint64 bytes) const
{
    return keptBytes() + bytes <= m_budget;
}

void StagePreviewLayerView::releaseCopies(SpriteLayer& layer) const
{
    m_copyBytes -= bytesOf(layer.fadedContents) + bytesOf(layer.shrunkContents);
    layer.fadedContents = QImage();
    layer.fadedOpacity = -1;
    layer.shrunkContents = QImage();
    layer.shrunkSourceKey = 0;
}

bool StagePreviewLayerView::updateLayer(SpriteLayer& layer, const StageSprite& sprite, double zoom)
{
    bool changed = false;
    if (sprite.fill) {
        if (layer.fill != sprite.fill || layer.fillSize != sprite.fillSize || !layer.contents.isNull()) {
            releaseCopies(layer);
            layer.contents = QImage();
            layer.fill = sprite.fill;
            layer.fillSize = sprite.fillSize;
            ++m_contentsUpdates;
            changed = true;
        }
    } else if (layer.fill || layer.contents.cacheKey() != sprite.image.cacheKey()) {
        // Shared pixels are the same picture: nothing to read again.
        releaseCopies(layer);
        layer.fill.reset();
        layer.fillSize = QSize();
        layer.contents = sprite.image;
        ++m_contentsUpdates;
        changed = true;
    }
    if (changed || layer.zoom != zoom || layer.imageOrigin != sprite.imageOrigin
        || layer.placement != sprite.placement) {
        // The bitmap's rows run top first: row r covers image-space y from
        // h − r − 1 to h − r. Then the image origin, the placement and the zoom.
        const QTransform rowsUp(1, 0, 0, -1, 0, sprite.pixelSize().height());
        const QTransform transform = rowsUp * QTransform::fromTranslate(sprite.imageOrigin.x(), sprite.imageOrigin.y())
                                   * sprite.placement * QTransform::fromScale(zoom, zoom);
        changed = changed || layer.transform != transform;
        layer.transform = transform;
        layer.placement = sprite.placement;
        layer.imageOrigin = sprite.imageOrigin;
        layer.zoom = zoom;
    }
    changed = changed || layer.opacity != sprite.opacity || layer.compositingFilter != sprite.compositingFilter;
    layer.opacity = sprite.opacity;
    layer.compositingFilter = sprite.compositingFilter;
    return changed;
}

void StagePreviewLayerView::apply(const StageScene& scene, double zoom)
{
    // A scene that shows what this view shows already (an edit that did not
    // change the frame at the playhead) paints nothing again.
    const bool backgroundChanged = m_backgroundColor != scene.backgroundColor;
    m_backgroundColor = scene.backgroundColor;
    const size_t count = scene.sprites.size();
    const size_t before = m_layers.size();
    // A scene made from the last one says which sprites it changed: only
    // those are looked at.
    if (!backgroundChanged && zoom == m_zoom && count == before && m_sprites.size() == count) {
        const CowChanges changes = scene.sprites.changesSince(m_sprites, CowSameID{});
        if (!changes.isRestacked()) {
            m_sprites = scene.sprites;
            size_t first = count;
            size_t end = 0;
            QRectF changedArea;
            for (const size_t i : changes.indices) {
                const QRectF before = widgetBounds(m_layers[i]);
                if (!updateLayer(m_layers[i], scene.sprites[i], zoom))
                    continue;
                changedArea |= before | widgetBounds(m_layers[i]);
                first = std::min(first, i);
                end = i + 1;
                m_unweighed.push_back(i);
            }
            if (first < end)
                planRuns(first, end, changedArea);
            return;
        }
    }
    m_sprites = scene.sprites;
    m_zoom = zoom;
    // The sprites are most often those of the last scene in the same order:
    // then each is brought up to date where it stands.
    bool sameOrder = count == before;
    for (size_t i = 0; sameOrder && i < count; ++i)
        sameOrder = m_layers[i].id == scene.sprites[i].id;
    std::vector<QUuid> earlier;
    std::vector<bool> added;
    if (!sameOrder) {
        earlier.reserve(before);
        QHash<QUuid, size_t> at;
        at.reserve(qsizetype(before));
        for (size_t i = 0; i < before; ++i) {
            earlier.push_back(m_layers[i].id);
            at.insert(m_layers[i].id, i);
        }
        std::vector<bool> taken(before, false);
        added.assign(count, false);
        std::vector<SpriteLayer> next(count);
        for (size_t i = 0; i < count; ++i) {
            const auto found = at.constFind(scene.sprites[i].id);
            if (found != at.cend() && !taken[*found]) {
                taken[*found] = true;
                next[i] = std::move(m_layers[*found]);
            } else {
                next[i].id = scene.sprites[i].id;
                added[i] = true;
            }
        }
        for (size_t i = 0; i < before; ++i) {
            if (!taken[i])
                releaseCopies(m_layers[i]);
        }
        m_layers = std::move(next);
    }

    // Which sprites now draw something else: [first, end).
    size_t first = count;
    size_t end = 0;
    std::vector<bool> changed(count, false);
    for (size_t i = 0; i < count; ++i) {
        SpriteLayer& layer = m_layers[i];
        changed[i] = updateLayer(layer, scene.sprites[i], zoom) || (!sameOrder && added[i]);
        layer.zPosition = int(i);
        if (changed[i]) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    if (!sameOrder) {
        // What lies beneath and above the change is what stays the same
        // sprite in the same place from either end.
        size_t prefix = 0;
        while (prefix < std::min(count, before) && earlier[prefix] == m_layers[prefix].id && !changed[prefix])
            ++prefix;
        size_t suffix = 0;
        while (suffix < std::min(count, before) - prefix
               && earlier[before - 1 - suffix] == m_layers[count - 1 - suffix].id && !changed[count - 1 - suffix])
            ++suffix;
        first = prefix;
        end = count - suffix;
    } else if (first == count) {
        first = end = 0;
    }
    if (backgroundChanged)
        first = 0;
    if (!backgroundChanged && sameOrder && first >= end)
        return;
    // Every sprite is weighed again.
    m_costRatio = 0;
    planRuns(first, std::max(first, end), std::nullopt);
}

QRectF StagePreviewLayerView::widgetBounds(const SpriteLayer& layer) const
{
    const QSize size = layer.fill ? layer.fillSize : layer.contents.size();
    const QRectF view = layer.transform.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const QRectF canvas = m_canvasRect ? *m_canvasRect : QRectF(QPointF(0, 0), QSizeF(this->size()));
    // The view's y-up space turned the widget's way, on the canvas.
    return QRectF(canvas.left() + view.left(), canvas.top() + canvas.height() - view.bottom(), view.width(),
                  view.height());
}

void StagePreviewLayerView::planRuns(size_t first, size_t end, const std::optional<QRectF>& area)
{
    // The runs stay while the change lies between them, and are planned
    // again around it when it does not or when they leave far more than it
    // to draw one by one (the change after a new scene).
    const size_t count = m_layers.size();
    const size_t below = first;
    const size_t above = count - end;
    const bool fits = m_belowCount <= below && m_aboveCount <= above;
    const size_t between = count - std::min(count, m_belowCount + m_aboveCount);
    if (!fits || between > 2 * (count - below - above) + flattenFrom) {
        m_belowCount = below;
        m_aboveCount = above;
        m_runsUnweighed = true;
        dropFlattened();
    }
    m_sceneCurrent = false;
    // Only where the changed sprites were and are now, with a pixel either
    // side for their smoothed edges and whole-pixel placing.
    if (area && m_flattened)
        update(area->toAlignedRect().adjusted(-2, -2, 2, 2));
    else
        update();
}

double StagePreviewLayerView::spriteCost(const SpriteLayer& layer, double ratio, double viewPixels) const
{
    const QSize size = layer.fill ? layer.fillSize : layer.contents.size();
    const double area = std::abs(layer.transform.determinant()) * size.width() * size.height() * ratio * ratio;
    return costPerSprite + std::min(area, viewPixels);
}

void StagePreviewLayerView::weighCosts(double ratio, double viewPixels) const
{
    const size_t count = m_layers.size();
    const auto inRuns = [&](size_t i) { return i < m_belowCount || i + m_aboveCount >= count; };
    if (m_costRatio == ratio && m_costView == viewPixels) {
        for (const size_t i : m_unweighed) {
            if (i >= count)
                continue;
            const double c = spriteCost(m_layers[i], ratio, viewPixels);
            m_allCost += c - m_layers[i].cost;
            if (inRuns(i))
                m_runsCost += c - m_layers[i].cost;
            m_layers[i].cost = c;
        }
        m_unweighed.clear();
        if (m_runsUnweighed) {
            m_runsCost = 0;
            for (size_t i = 0; i < std::min(count, m_belowCount); ++i)
                m_runsCost += m_layers[i].cost;
            for (size_t i = count - std::min(count, m_aboveCount); i < count; ++i)
                m_runsCost += i < m_belowCount ? 0 : m_layers[i].cost;
            m_runsUnweighed = false;
        }
        return;
    }
    m_allCost = 0;
    m_runsCost = 0;
    for (size_t i = 0; i < count; ++i) {
        const double c = spriteCost(m_layers[i], ratio, viewPixels);
        m_layers[i].cost = c;
        m_allCost += c;
        if (inRuns(i))
            m_runsCost += c;
    }
    m_unweighed.clear();
    m_runsUnweighed = false;
    m_costRatio = ratio;
    m_costView = viewPixels;
}

QPainter::CompositionMode StagePreviewLayerView::compositionMode(const std::optional<QString>& filter)
{
    static const QHash<QString, QPainter::CompositionMode> modes{
        {QStringLiteral("multiplyBlendMode"), QPainter::CompositionMode_Multiply},
        {QStringLiteral("screenBlendMode"), QPainter::CompositionMode_Screen},
        {QStringLiteral("overlayBlendMode"), QPainter::CompositionMode_Overlay},
        {QStringLiteral("softLightBlendMode"), QPainter::CompositionMode_SoftLight},
        {QStringLiteral("hardLightBlendMode"), QPainter::CompositionMode_HardLight},
        {QStringLiteral("darkenBlendMode"), QPainter::CompositionMode_Darken},
        {QStringLiteral("lightenBlendMode"), QPainter::CompositionMode_Lighten},
        {QStringLiteral("differenceBlendMode"), QPainter::CompositionMode_Difference},
        {QStringLiteral("additionCompositing"), QPainter::CompositionMode_Plus},
    };
    if (!filter)
        return QPainter::CompositionMode_SourceOver;
    return modes.value(*filter, QPainter::CompositionMode_SourceOver);
}

QImage StagePreviewLayerView::fadedPicture(const SpriteLayer& layer, double opacity) const
{
    if (layer.fadedOpacity == opacity && !layer.fadedContents.isNull())
        return layer.fadedContents;
    QImage faded = layer.contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    faded.detach();
    {
        QPainter painter(&faded);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(faded.rect(), QColor(0, 0, 0, int(std::lround(opacity * 255))));
    }
    m_copyBytes -= bytesOf(layer.fadedContents);
    layer.fadedContents = QImage();
    layer.fadedOpacity = -1;
    if (mayKeep(bytesOf(faded))) {
        layer.fadedContents = faded;
        layer.fadedOpacity = opacity;
        m_copyBytes += bytesOf(faded);
    }
    return faded;
}

QImage StagePreviewLayerView::shrunkPicture(const SpriteLayer& layer, const QImage& source, QSize size) const
{
    if (layer.shrunkSourceKey == source.cacheKey() && layer.shrunkContents.size() == size)
        return layer.shrunkContents;
    QImage shrunk(size, QImage::Format_ARGB32_Premultiplied);
    shrunk.fill(Qt::transparent);
    {
        QPainter painter(&shrunk);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source);
    }
    m_copyBytes -= bytesOf(layer.shrunkContents);
    layer.shrunkContents = QImage();
    layer.shrunkSourceKey = 0;
    if (mayKeep(bytesOf(shrunk))) {
        layer.shrunkContents = shrunk;
        layer.shrunkSourceKey = source.cacheKey();
        m_copyBytes += bytesOf(shrunk);
    }
    return shrunk;
}

void StagePreviewLayerView::drawSprites(QPainter& painter, double height, size_t first, size_t end) const
{
    // The view's y-up space to the painter's y-down one, and on to pixels.
    const QTransform upsideDown(1, 0, 0, -1, 0, height);
    const QTransform base = painter.transform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QTransform toPixels = QTransform::fromScale(ratio, ratio);
    const QTransform fromPixels = QTransform::fromScale(1 / ratio, 1 / ratio);
    // Filtered pixels and smooth edges where a sprite is turned or scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = first; i < std::min(end, m_layers.size()); ++i) {
        const SpriteLayer* layer = &m_layers[i];
        if ((layer->contents.isNull() && !layer->fill) || layer->opacity <= 0)
            continue;
        const QPainter::CompositionMode mode = compositionMode(layer->compositingFilter);
        painter.setCompositionMode(mode);
        const double opacity = std::min(1.0, layer->opacity);
        // The painter would mix the full sum with what lies beneath; the
        // layer's faded pixels are what the additive mode adds.
        const bool addsFaded = mode == QPainter::CompositionMode_Plus && opacity < 1;
        painter.setOpacity(addsFaded ? 1 : opacity);
        const QTransform toDevice = layer->transform * upsideDown * base * toPixels;
        if (layer->fill) {
            // One colour: its rectangle filled where the bitmap would lie.
            painter.setTransform(toDevice * fromPixels);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(layer->fillSize)),
                             colourOf(*layer->fill, addsFaded ? opacity : 1));
            continue;
        }
        const QImage source = addsFaded ? fadedPicture(*layer, opacity) : layer->contents;

        // A sprite drawn smaller than its bitmap is shrunk once for the
        // zoom, so that moving it costs a plain blend of the pixels shown
        // rather than filtering the whole bitmap again on every step.
        const double sx = std::hypot(toDevice.m11(), toDevice.m12());
        const double sy = std::hypot(toDevice.m21(), toDevice.m22());
        const QSize shrunkSize(int(std::lround(source.width() * sx)), int(std::lround(source.height() * sy)));
        const bool shrinks = (sx < 1 || sy < 1) && shrunkSize.width() >= 1 && shrunkSize.height() >= 1
                          && shrunkSize.width() <= source.width() && shrunkSize.height() <= source.height()
                          && shrunkSize != source.size();
        if (!shrinks) {
            painter.setTransform(toDevice * fromPixels);
            painter.drawImage(QPointF(0, 0), source);
            continue;
        }
        const QImage shrunk = shrunkPicture(*layer, source, shrunkSize);
        const QTransform rest =
            QTransform::fromScale(double(source.width()) / shrunk.width(), double(source.height()) / shrunk.height())
            * toDevice;
        // What is left is a move by whole pixels when the axes stay put
        // within half a pixel over the whole picture.
        const double drift =
            std::max(std::abs(rest.m11() - 1) * shrunk.width() + std::abs(rest.m21()) * shrunk.height(),
                     std::abs(rest.m12()) * shrunk.width() + std::abs(rest.m22() - 1) * shrunk.height());
        if (drift < 0.5 && !rest.isRotating()) {
            painter.setTransform(QTransform::fromTranslate(std::round(rest.dx()), std::round(rest.dy())) * fromPixels);
        } else {
            painter.setTransform(rest * fromPixels);
        }
        painter.drawImage(QPointF(0, 0), shrunk);
    }
    painter.setTransform(base);
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void StagePreviewLayerView::clearPicture(QImage& picture, const QSizeF& size) const
{
    QPainter scene(&picture);
    scene.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF bounds(QPointF(0, 0), size);
    if (m_backgroundColor) {
        const QMColor& c = *m_backgroundColor;
        scene.fillRect(bounds, QColor::fromRgbF(c.red, c.green, c.blue, std::clamp(c.alpha, 0.0, 1.0)));
    } else {
        scene.fillRect(bounds, Qt::transparent);
    }
}

void StagePreviewLayerView::dropFlattened() const
{
    m_below = QImage();
    m_above = QImage();
    m_aboveKept = 0;
    m_flattened = false;
}

// The kept picture of the layers below, the sprites between drawn one by
// one, and the kept picture of the layers above, over what was there.
void StagePreviewLayerView::drawFlattened(QPainter& painter, double height) const
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_below);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawSprites(painter, height, std::min(m_layers.size(), m_belowCount), m_layers.size() - m_aboveKept);
    if (!m_above.isNull())
        painter.drawImage(QPointF(0, 0), m_above);
}

size_t StagePreviewLayerView::firstSeen(size_t first, size_t end, const QSizeF& size) const
{
    const QRectF view(QPointF(0, 0), size);
    for (size_t i = std::min(end, m_layers.size()); i-- > first;) {
        const SpriteLayer& layer = m_layers[i];
        if (!layer.fill || qAlpha(*layer.fill) != 255 || layer.opacity < 1
            || compositionMode(layer.compositingFilter) != QPainter::CompositionMode_SourceOver
            || layer.transform.type() > QTransform::TxScale)
            continue;
        if (layer.transform.mapRect(QRectF(QPointF(0, 0), QSizeF(layer.fillSize))).contains(view))
            return i;
    }
    return first;
}

void StagePreviewLayerView::flatten(const QSizeF& size, double ratio) const
{
    dropFlattened();
    const QSize pixels = (size * ratio).toSize();
    // Three pictures of the view: the runs and the one they meet in.
    if (!mayKeep(3 * qint64(pixels.width()) * pixels.height() * 4 - bytesOf(m_scene)))
        return;
    const size_t count = m_layers.size();
    const size_t belowEnd = std::min(count, m_belowCount);
    // Over an opaque background the run beneath is opaque throughout: kept
    // without alpha, it is laid onto a window's picture (which has none
    // either) by a plain copy of rows, where one with alpha goes through
    // the painter's blending of spans (handed out to its threads).
    const bool opaque = m_backgroundColor && m_backgroundColor->alpha >= 1;
    m_below = QImage(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_below.setDevicePixelRatio(ratio);
    clearPicture(m_below, size);
    {
        QPainter painter(&m_below);
        drawSprites(painter, size.height(), firstSeen(0, belowEnd, size), belowEnd);
    }
    // Blended sprites mix with what lies beneath them, so the run above
    // starts past the highest of them.
    size_t start = count - std::min(count - belowEnd, m_aboveCount);
    double aboveCost = 0;
    for (size_t i = count; i-- > start;) {
        if (compositionMode(m_layers[i].compositingFilter) != QPainter::CompositionMode_SourceOver) {
            start = i + 1;
            break;
        }
        aboveCost += m_layers[i].cost;
    }
    // A run above that costs less to draw than laying its picture over the
    // view is drawn with the changing sprites.
    if (aboveCost < double(pixels.width()) * pixels.height())
        start = count;
    m_aboveKept = count - start;
    if (start < count) {
        m_above = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_above.setDevicePixelRatio(ratio);
        m_above.fill(Qt::transparent);
        QPainter painter(&m_above);
        drawSprites(painter, size.height(), start, count);
    }
    m_flattened = true;
    ++m_flattenings;
}

void StagePreviewLayerView::paintScene(QPainter& painter, const QSizeF& size) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty())
        return;
    const QRectF bounds(QPointF(0, 0), size);
    if (!mayKeep(qint64(pixels.width()) * pixels.height() * 4 - bytesOf(m_scene) - bytesOf(m_below)
                 - bytesOf(m_above))) {
        // A view too large for the budget to keep its picture: drawn afresh
        // every time, in a picture that goes with the paint.
        m_scene = QImage();
        m_sceneCurrent = false;
        dropFlattened();
        QImage scene(pixels, QImage::Format_ARGB32_Premultiplied);
        scene.setDevicePixelRatio(ratio);
        clearPicture(scene, size);
        {
            QPainter sprites(&scene);
            drawSprites(sprites, size.height(), firstSeen(0, m_layers.size(), size), m_layers.size());
        }
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        painter.drawImage(bounds, scene);
        painter.restore();
        return;
    }
    // Sprites on an opaque background that cost less to draw again than
    // two copies of the view (what a paint of the kept runs costs at most)
    // are laid straight onto it.
    const double viewPixels = double(pixels.width()) * pixels.height();
    weighCosts(ratio, viewPixels);
    const bool opaque = m_backgroundColor && m_backgroundColor->alpha >= 1;
    if (opaque && m_allCost < 2 * viewPixels) {
        m_scene = QImage();
        m_sceneCurrent = false;
        dropFlattened();
        const QMColor& c = *m_backgroundColor;
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        painter.fillRect(bounds, QColor::fromRgbF(c.red, c.green, c.blue, 1));
        drawSprites(painter, size.height(), firstSeen(0, m_layers.size(), size), m_layers.size());
        painter.restore();
        return;
    }
    // Pictures made for another view size or device go.
    if (m_sceneSize != size || m_sceneRatio != ratio) {
        m_sceneSize = size;
        m_sceneRatio = ratio;
        m_scene = QImage();
        m_sceneCurrent = false;
        dropFlattened();
    }
    // Flattened runs cost three copies of the view a paint, or one where
    // they are laid straight onto the device (see below).
    const QTransform world = painter.worldTransform();
    const bool onPixels = QSizeF(pixels) == size * ratio && world.type() <= QTransform::TxTranslate;
    const double runsCopies = opaque && onPixels ? 1 : 3;
    const bool runs = m_belowCount + m_aboveCount >= flattenFrom && m_runsCost > runsCopies * viewPixels;
    if (!m_sceneCurrent) {
        if (!runs)
            dropFlattened();
        else if (!m_flattened)
            flatten(size, ratio);
    }
    // Over an opaque background the runs and the sprites between them are
    // laid straight onto the device when its pixels meet the picture's one
    // for one: a paint then costs one copy and one blend of the view.
    if (m_flattened && opaque && onPixels) {
        m_scene = QImage();
        m_sceneCurrent = false;
        painter.save();
        // Where the picture would lie: on whole device pixels.
        painter.setWorldTransform(
            QTransform::fromTranslate(std::round(world.dx() * ratio) / ratio, std::round(world.dy() * ratio) / ratio));
        painter.setClipRect(bounds, Qt::IntersectClip);
        drawFlattened(painter, size.height());
        painter.restore();
        return;
    }
    if (m_scene.size() != pixels) {
        m_scene = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_scene.setDevicePixelRatio(ratio);
        m_sceneCurrent = false;
    }
    // The picture of the scene as it stands is kept: a paint that finds it
    // unchanged (the stage shown again under an overlay) only copies it.
    if (!m_sceneCurrent) {
        if (m_flattened) {
            QPainter scene(&m_scene);
            drawFlattened(scene, size.height());
        } else {
            clearPicture(m_scene, size);
            QPainter scene(&m_scene);
            drawSprites(scene, size.height(), firstSeen(0, m_layers.size(), size), m_layers.size());
        }
        m_sceneCurrent = true;
    }
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.drawImage(bounds, m_scene);
    painter.restore();
}

void StagePreviewLayerView::setCanvasRect(const std::optional<QRectF>& rect)
{
    if (m_canvasRect == rect)
        return;
    m_canvasRect = rect;
    update();
}

void StagePreviewLayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_canvasRect) {
        painter.translate(m_canvasRect->topLeft());
        paintScene(painter, m_canvasRect->size());
    } else {
        paintScene(painter, QSizeF(size()));
    }
}
