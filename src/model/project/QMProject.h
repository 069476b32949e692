#pragma once

// The project root: everything one document holds.

#include "model/project/Composition.h"

#include <algorithm>
#include <vector>

struct QMProject {
    std::vector<Composition> compositions;

    // The first composition with `id`, in stored order.
    const Composition* composition(const QUuid& id) const
    {
        const auto found = std::find_if(compositions.begin(), compositions.end(),
                                        [&](const Composition& c) { return c.id == id; });
        return found == compositions.end() ? nullptr : &*found;
    }

    bool operator==(const QMProject&) const = default;
};
