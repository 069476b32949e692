#pragma once

// The built-in behaviours, in catalog order, with the lookups and the search
// through which the behaviours panel, the timeline, the document and the
// assistant find them. Built once, on first use, and never changed
// afterwards, so it may be read from any thread.

#include "effects/Behavior.h"

#include <optional>
#include <vector>

namespace BehaviorCatalog {

// The behaviours of one category, in catalog order.
struct Group {
    BehaviorCategory category;
    std::vector<Behavior> behaviors;

    bool operator==(const Group&) const = default;
};

// Every built-in behaviour: the categories in their order, each category's
// behaviours in their own order.
const std::vector<Behavior>& all();
// The behaviour with exactly this identifier (no trimming, letter case
// counts), or null.
const Behavior* behavior(const QString& id);
// The behaviours, in catalog order, that apply to `kind` (any, when none)
// and whose name, summary or category name contains the trimmed query,
// ignoring letter case but not accents. A blank query matches everything.
std::vector<Behavior> behaviors(const QString& matching, std::optional<LayerKind> kind = std::nullopt);
// The same search in category order, leaving out the empty categories.
std::vector<Group> grouped(const QString& matching, std::optional<LayerKind> kind = std::nullopt);

} // namespace BehaviorCatalog
