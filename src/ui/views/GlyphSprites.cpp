#include "ui/views/GlyphSprites.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Enough for every look a window shows at every phase; past it the cache
// starts afresh rather than grow without end.
constexpr qsizetype mostSprites = 4096;
constexpr int phasesPerPixel = 4;

} // namespace

void GlyphSprites::paint(QPainter& painter, quint64 look, double reach, const QPointF& centre,
                         const std::function<void(QPainter&)>& draw)
{
    paintAll(painter, look, reach, std::span<const QPointF>(&centre, 1), draw);
}

void GlyphSprites::paintAll(QPainter& painter, quint64 look, double reach, std::span<const QPointF> centres,
                            const std::function<void(QPainter&)>& draw)
{
    if (centres.empty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    const auto inPlace = [&](const QPointF& centre) {
        painter.save();
        painter.translate(centre);
        draw(painter);
        painter.restore();
    };
    // What remains of the painter's mapping without its own transform (the
    // device's pixel ratio and where the view lies in it): a sprite is
    // copied through it pixel for pixel. Without a window or viewport the
    // world transform is all the painter's own; setting it aside is far
    // cheaper than saving and restoring the whole state.
    const bool worldOnly = painter.worldMatrixEnabled() && !painter.viewTransformEnabled();
    const QTransform world = painter.worldTransform();
    const auto setAside = [&] {
        if (worldOnly) {
            painter.setWorldTransform(QTransform());
        } else {
            painter.save();
            painter.resetTransform();
        }
    };
    setAside();
    const auto putBack = [&] {
        if (worldOnly)
            painter.setWorldTransform(world);
        else
            painter.restore();
    };
    const QTransform base = painter.deviceTransform();
    const double ratio = base.m11();
    const bool plain = toDevice.type() <= QTransform::TxScale && scale > 0 && scale == toDevice.m22()
                    && base.type() <= QTransform::TxScale && ratio > 0 && ratio == base.m22() && std::isfinite(reach)
                    && reach >= 0 && reach * scale < 256;
    if (!plain) {
        putBack();
        for (const QPointF& centre : centres)
            inPlace(centre);
        return;
    }
    const QTransform fromDevice = base.inverted();
    const int pad = int(std::ceil(reach * scale)) + 1;
    // The device pixel the centre falls in and where within it, in quarters.
    const auto split = [](double v, double& whole) {
        whole = std::floor(v);
        int quarter = int(std::lround((v - whole) * phasesPerPixel));
        if (quarter == phasesPerPixel) {
            whole += 1;
            quarter = 0;
        }
        return quarter;
    };
    for (const QPointF& centre : centres) {
        const QPointF at = toDevice.map(centre);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
            putBack();
            inPlace(centre);
            setAside();
            continue;
        }
        double x = 0;
        double y = 0;
        const int qx = split(at.x(), x);
        const int qy = split(at.y(), y);
        const Key key{look, scale, ratio, reach, qx * phasesPerPixel + qy};
        auto found = m_sprites.constFind(key);
        if (found == m_sprites.constEnd()) {
            if (m_sprites.size() >= mostSprites)
                m_sprites.clear();
            const int side = 2 * pad + 2;
            QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
            sprite.fill(Qt::transparent);
            {
                QPainter glyph(&sprite);
                glyph.translate(pad + double(qx) / phasesPerPixel, pad + double(qy) / phasesPerPixel);
                glyph.scale(scale, scale);
                draw(glyph);
            }
            sprite.setDevicePixelRatio(ratio);
            ++m_made;
            found = m_sprites.insert(key, std::move(sprite));
        }
        painter.drawImage(fromDevice.map(QPointF(x - pad, y - pad)), *found);
    }
    putBack();
}
