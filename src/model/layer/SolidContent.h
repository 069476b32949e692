#pragma once

// What a solid layer shows: a rectangle of one colour.

#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

struct SolidContent {
    QMColor color = QMColor(0.5, 0.5, 0.5, 1);
    QMSize size;

    explicit SolidContent(const QMSize& size) : size(size) {}
    SolidContent(const QMColor& color, const QMSize& size) : color(color), size(size) {}

    bool operator==(const SolidContent&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(color);
        h.add(size);
    }
};

QM_DECLARE_HASH(SolidContent)

// {"color", "size"}, both required.
QJsonValue toJson(const SolidContent& solid);
template <>
SolidContent fromJson<SolidContent>(const json::Value& json);
