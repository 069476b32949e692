#pragma once

// One use of a video effect on a layer: the catalog identifier of the effect
// and the layer's own animatable values for its parameters. The catalog
// decides which parameters it uses; entries it does not know are kept as read.

#include "model/animation/AnimatedProperty.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <map>

struct EffectInstance {
    using Parameters = std::map<QString, AnimatedProperty>;

    QUuid id;
    QString effectID;
    bool isEnabled = true;
    // Keyed by parameter identifier; kept sorted so that equal maps compare
    // and hash alike whatever order their entries were inserted in.
    Parameters parameters;

    explicit EffectInstance(QString effectID, bool isEnabled = true, Parameters parameters = {},
                            QUuid id = QUuid::createUuid())
        : id(id), effectID(std::move(effectID)), isEnabled(isEnabled), parameters(std::move(parameters))
    {
    }

    // Whether any parameter has a keyframe, so the effects can change from frame to frame.
    bool isAnimated() const;

    bool operator==(const EffectInstance&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(EffectInstance)

// {"id", "e", "on", "p": {parameter: animated property}}, all four always written.
QJsonValue toJson(const EffectInstance& effect);
template <>
EffectInstance fromJson<EffectInstance>(const json::Value& json);
