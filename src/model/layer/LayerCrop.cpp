/*
 * Evaluates the four crop insets at a given time and stores them as JSON. The insets are animated
 * separately and may overlap or go below zero, so the rectangle is clamped when it is computed,
 * not when values are set. The hash and both JSON writers handle the edges without evaluating
 * them.
 */
#include "model/layer/LayerCrop.h"

#include <QJsonObject>

#include <algorithm>

const LayerCrop& LayerCrop::zero()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const LayerCrop crop;
    return crop;
}

AnimatedProperty& LayerCrop::operator[](Edge edge)
{
    switch (edge) {
    case Edge::left:
        return left;
    case Edge::top:
        return top;
    case Edge::right:
        return right;
    case Edge::bottom:
        return bottom;
    }
    return left; // unreachable for a declared edge
}

const AnimatedProperty& LayerCrop::operator[](Edge edge) const
{
    // Casting const away is acceptable because the other overload only selects a member and writes
    // nothing.
    return const_cast<LayerCrop&>(*this)[edge];
}

bool LayerCrop::isActive(const QMTime& t) const
{
    // Half a pixel or less does not show, so it does not cost a crop pass.
    for (const auto& edge : EnumTraits<Edge>::cases) {
        if ((*this)[edge.value].doubleValueAt(t, 0) > 0.5)
            return true;
    }
    return false;
}

QRectF LayerCrop::sourceRect(const QMTime& t, const QSizeF& layerSize) const
{
    const double l = std::max(0.0, left.doubleValueAt(t, 0));
    const double tp = std::max(0.0, top.doubleValueAt(t, 0));
    const double r = std::max(0.0, right.doubleValueAt(t, 0));
    const double b = std::max(0.0, bottom.doubleValueAt(t, 0));
    // With a 100 by 80 layer and insets of left 10, top 20, right 30 and bottom 5, this gives 60
    // by 55 with y at 5, the bottom inset. If top and bottom are both 50, the height is held at 1
    // and y becomes 80 - 50 - 1 = 29.
    const double width = std::max(1.0, layerSize.width() - l - r);
    const double height = std::max(1.0, layerSize.height() - tp - b);
    // y up: the rectangle ends where the top inset begins.
    const double y = std::max(0.0, layerSize.height() - tp - height);
    return QRectF(l, y, width, height);
}

void LayerCrop::hashInto(Hasher& h) const
{
    h.add(left);
    h.add(top);
    h.add(right);
    h.add(bottom);
}

QJsonValue toJson(const LayerCrop& crop)
{
    return QJsonObject{
        {QStringLiteral("l"), toJson(crop.left)},
        {QStringLiteral("t"), toJson(crop.top)},
        {QStringLiteral("r"), toJson(crop.right)},
        {QStringLiteral("b"), toJson(crop.bottom)},
    };
}

void writeJson(JsonStream& stream, const LayerCrop& crop)
{
    // The keys are in sorted order, b, l, r, t, to match the order in which QJsonObject stores
    // them.
    ObjectWriter(stream).member("b", crop.bottom).member("l", crop.left).member("r", crop.right).member("t", crop.top);
}

template <>
LayerCrop fromJson<LayerCrop>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const auto property = fromJson<AnimatedProperty>;
    LayerCrop crop;
    // Once a crop object exists, all four edges are required; only the layer's "cr" key as a whole
    // may be absent.
    crop.left = json::required(obj, QLatin1String("l"), property);
    crop.top = json::required(obj, QLatin1String("t"), property);
    crop.right = json::required(obj, QLatin1String("r"), property);
    crop.bottom = json::required(obj, QLatin1String("b"), property);
    return crop;
}
