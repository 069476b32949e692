#pragma once

// One mask of a layer: an animated outline that limits the visible part of
// the layer's image to its inside (or outside when inverted), with an
// animated feather that softens the edge. The rasteriser reads a mask only
// through pathValueAt() and featherValueAt().

#include "model/animation/AnimatedProperty.h"
#include "model/animation/MaskPath.h"
#include "model/animation/QMTime.h"

#include <QString>
#include <QUuid>

struct LayerMask {
    QUuid id;
    QString name;
    bool isEnabled = true;
    bool inverted = false;
    // Values are meant to be mask paths, but whatever was read is kept;
    // pathValueAt() falls back when they are not.
    AnimatedProperty path;
    // Edge softness in layer pixels; non-numbers and negatives evaluate as 0.
    AnimatedProperty feather;

    // A constant path without keyframes and a constant feather of 0.
    explicit LayerMask(const MaskPath& path, QString name = QStringLiteral("Mask"), bool isEnabled = true,
                       bool inverted = false, QUuid id = QUuid::createUuid());

    // The feather width at `t`, never below 0.
    double featherValueAt(const QMTime& t) const;
    // The outline at `t`; the constant path when the animated value is no
    // mask path, and the empty closed path when neither is.
    MaskPath pathValueAt(const QMTime& t) const;

    bool operator==(const LayerMask&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(id);
        h.add(name);
        h.add(isEnabled);
        h.add(inverted);
        h.add(path);
        h.add(feather);
    }
};

QM_DECLARE_HASH(LayerMask)

// {"id", "n", "en", "inv", "p", "f"}: all six keys are always written.
QJsonValue toJson(const LayerMask& mask);
template <>
LayerMask fromJson<LayerMask>(const json::Value& json);
