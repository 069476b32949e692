#include "stage/views/StagePreviewLayerView.h"

#include "ui/views/PictureViewTraits.h"

#include <QHash>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

StagePreviewLayerView::StagePreviewLayerView(QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
}

void StagePreviewLayerView::apply(const StageScene& scene, double zoom)
{
    // A scene that shows what this view shows already (an edit that did not
    // change the frame at the playhead) paints nothing again.
    bool changed = m_backgroundColor != scene.backgroundColor || m_spriteLayers.size() != scene.sprites.size();
    m_backgroundColor = scene.backgroundColor;
    std::set<QUuid> seen;
    int index = 0;
    for (const StageSprite& sprite : scene.sprites) {
        seen.insert(sprite.id);
        const auto [entry, added] = m_spriteLayers.try_emplace(sprite.id);
        SpriteLayer& layer = entry->second;
        changed = changed || added;
        // Shared pixels are the same picture: nothing to read again.
        if (layer.contents.isNull() || layer.contents.cacheKey() != sprite.image.cacheKey()) {
            layer.contents = sprite.image;
            layer.fadedContents = QImage();
            ++m_contentsUpdates;
            changed = true;
        }
        // The bitmap's rows run top first: row r covers image-space y from
        // h − r − 1 to h − r. Then the image origin, the placement and the zoom.
        const QTransform rowsUp(1, 0, 0, -1, 0, sprite.image.height());
        const QTransform transform = rowsUp * QTransform::fromTranslate(sprite.imageOrigin.x(), sprite.imageOrigin.y())
                                   * sprite.placement * QTransform::fromScale(zoom, zoom);
        changed = changed || layer.opacity != sprite.opacity || layer.compositingFilter != sprite.compositingFilter
               || layer.zPosition != index || layer.transform != transform;
        layer.opacity = sprite.opacity;
        layer.compositingFilter = sprite.compositingFilter;
        layer.zPosition = index++;
        layer.transform = transform;
    }
    changed =
        std::erase_if(m_spriteLayers, [&](const auto& entry) { return !seen.contains(entry.first); }) > 0 || changed;
    if (changed)
        update();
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

const QImage& StagePreviewLayerView::fadedPicture(const SpriteLayer& layer, double opacity)
{
    if (layer.fadedOpacity != opacity || layer.fadedContents.isNull()) {
        QImage faded = layer.contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        faded.detach();
        {
            QPainter painter(&faded);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(faded.rect(), QColor(0, 0, 0, int(std::lround(opacity * 255))));
        }
        layer.fadedContents = std::move(faded);
        layer.fadedOpacity = opacity;
    }
    return layer.fadedContents;
}

const QImage& StagePreviewLayerView::shrunkPicture(const SpriteLayer& layer, const QImage& source, QSize size)
{
    if (layer.shrunkSourceKey != source.cacheKey() || layer.shrunkContents.size() != size) {
        QImage shrunk(size, QImage::Format_ARGB32_Premultiplied);
        shrunk.fill(Qt::transparent);
        {
            QPainter painter(&shrunk);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source);
        }
        layer.shrunkContents = std::move(shrunk);
        layer.shrunkSourceKey = source.cacheKey();
    }
    return layer.shrunkContents;
}

void StagePreviewLayerView::drawSprites(QPainter& painter, double height) const
{
    std::vector<const SpriteLayer*> order;
    order.reserve(m_spriteLayers.size());
    for (const auto& [id, layer] : m_spriteLayers)
        order.push_back(&layer);
    std::stable_sort(order.begin(), order.end(),
                     [](const SpriteLayer* a, const SpriteLayer* b) { return a->zPosition < b->zPosition; });

    // The view's y-up space to the painter's y-down one, and on to pixels.
    const QTransform upsideDown(1, 0, 0, -1, 0, height);
    const QTransform base = painter.transform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QTransform toPixels = QTransform::fromScale(ratio, ratio);
    const QTransform fromPixels = QTransform::fromScale(1 / ratio, 1 / ratio);
    // Filtered pixels and smooth edges where a sprite is turned or scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const SpriteLayer* layer : order) {
        if (layer->contents.isNull() || layer->opacity <= 0)
            continue;
        const QPainter::CompositionMode mode = compositionMode(layer->compositingFilter);
        painter.setCompositionMode(mode);
        const double opacity = std::min(1.0, layer->opacity);
        // The painter would mix the full sum with what lies beneath; the
        // layer's faded pixels are what the additive mode adds.
        const bool addsFaded = mode == QPainter::CompositionMode_Plus && opacity < 1;
        const QImage& source = addsFaded ? fadedPicture(*layer, opacity) : layer->contents;
        painter.setOpacity(addsFaded ? 1 : opacity);

        const QTransform toDevice = layer->transform * upsideDown * base * toPixels;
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
        const QImage& shrunk = shrunkPicture(*layer, source, shrunkSize);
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

void StagePreviewLayerView::paintScene(QPainter& painter, const QSizeF& size) const
{
    const QRectF bounds(QPointF(0, 0), size);
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    const bool opaque = m_backgroundColor && m_backgroundColor->alpha >= 1;
    if (opaque) {
        // An opaque background hides whatever lies beneath: the sprites can
        // be laid straight onto it.
        const QMColor& c = *m_backgroundColor;
        painter.fillRect(bounds, QColor::fromRgbF(c.red, c.green, c.blue, 1));
        drawSprites(painter, size.height());
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty()) {
        painter.restore();
        return;
    }
    if (m_offscreen.size() != pixels)
        m_offscreen = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_offscreen.setDevicePixelRatio(ratio);
    {
        QPainter scene(&m_offscreen);
        scene.setCompositionMode(QPainter::CompositionMode_Source);
        if (m_backgroundColor) {
            const QMColor& c = *m_backgroundColor;
            scene.fillRect(bounds, QColor::fromRgbF(c.red, c.green, c.blue, std::clamp(c.alpha, 0.0, 1.0)));
        } else {
            scene.fillRect(bounds, Qt::transparent);
        }
        scene.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawSprites(scene, size.height());
    }
    painter.drawImage(bounds, m_offscreen);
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
