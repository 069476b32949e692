#pragma once

// Test support: small compositions of solid layers, built in code.

#include "model/project/Composition.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>

#include <vector>

namespace fixtures {

// The length of every fixture composition and layer, in seconds.
inline constexpr double seconds = 10;

// A solid of `size` centred at `centre`, shown for the whole composition.
inline Layer solidLayer(const QMColor& colour, QMSize size, QPointF centre,
                        const QString& name = QStringLiteral("Solid"))
{
    Layer layer(name, LayerContent::solid(SolidContent(colour, size)),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

// A composition of `size` with the layers given top first.
inline Composition compositionOf(QMSize size, std::vector<Layer> layers, QMColor background = QMColor::black)
{
    Composition composition = Composition::make({.size = size});
    composition.backgroundColor = background;
    composition.duration = QMTime::fromSeconds(seconds);
    composition.layers = CowVector<Layer>(std::move(layers));
    return composition;
}

// A picture with detail and colour everywhere (stored footage).
inline QImage detailedPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 80, 160));
    gradient.setColorAt(1, QColor(220, 160, 40));
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 200, 230));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 37) % size.width(), (i * 23) % size.height()), 12 + i, 8 + i);
    }
    return picture;
}

} // namespace fixtures
