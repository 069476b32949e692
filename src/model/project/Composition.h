#pragma once

// One timeline of a project, with its layers.

#include "model/layer/Layer.h"

#include <QString>
#include <QUuid>

#include <vector>

struct Composition {
    QUuid id = QUuid::createUuid();
    QString name;
    std::vector<Layer> layers;

    bool operator==(const Composition&) const = default;
};
