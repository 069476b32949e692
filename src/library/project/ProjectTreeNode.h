#pragma once

// One node of the project tab's tree, a plain value: the project's
// compositions with their layers, its media by folder and by kind, and the
// disk folders that hold its media. `roots` builds the three roots with all
// their descendants from a project; it changes nothing and asks the disk
// only whether each asset's file exists.
//
// Ids carry the node's kind in a prefix ("comp:", "layer:", "mfolder:",
// "kind:", "loc:", "asset:") followed by identifiers upper-case without
// braces, so a node keeps its id across rebuilds while the thing it shows
// exists.

#include "model/project/MediaAsset.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

struct QMProject;

struct ProjectTreeNode {
    QString id;
    QString title;
    std::optional<QString> subtitle{};
    QString systemImage;
    std::optional<QUuid> assetID{};
    std::optional<QUuid> layerID{};
    std::optional<QUuid> compositionID{};
    bool isMissing = false;
    // Absent on leaves; an absent list and an empty one are different values.
    std::optional<std::vector<ProjectTreeNode>> children{};

    bool operator==(const ProjectTreeNode&) const = default;

    // Compositions, Media and Locations, in that order.
    static std::vector<ProjectTreeNode> roots(const QMProject& project);

    bool hasChildren() const { return children && !children->empty(); }
    bool isCompositionRow() const { return compositionID && id.startsWith(QLatin1String("comp:")); }
};
