#pragma once

// A named, coloured flag at one instant of a composition or a layer.

#include "model/animation/QMColor.h"
#include "model/animation/QMTime.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

struct Marker {
    QUuid id;
    QMTime time;
    QString name;
    QMColor color;

    // New markers all start in the marker red, which is not the red label colour.
    explicit Marker(const QMTime& time, QString name = QString(), const QMColor& color = QMColor::redColor,
                    QUuid id = QUuid::createUuid())
        : id(id), time(time), name(std::move(name)), color(color)
    {
    }

    // Times compare as instants, so 1/2 and 300000/600000 are the same marker time.
    bool operator==(const Marker&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(id);
        h.add(time);
        h.add(name);
        h.add(color);
    }
};

QM_DECLARE_HASH(Marker)

// {"id", "t", "n", "c"}, all four required when read: a stored marker has no defaults.
QJsonValue toJson(const Marker& marker);
template <>
Marker fromJson<Marker>(const json::Value& json);
