/*
 * Builds the whole project tree as values in one pass, with no pointers back into the project.
 * Compositions are copied with their layers in project order, while media is arranged twice, once
 * by library folder and kind and once by the disk folder that holds it. Both media branches go
 * through the same asset helper and share one record of missing files, which lasts for a single
 * build, so the next build asks the disk again.
 */
#include "library/project/ProjectTreeNode.h"

#include "library/tree/NameOrder.h"
#include "model/project/QMProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>

namespace {

// QUuid writes lower-case hex digits, hence the conversion. Expanded ids are remembered as text,
// so a change of this form would make them stop matching.
QString treeIDText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Plain digits without grouping: 1200 gives "1200".
QString treeCount(qsizetype n)
{
    return QString::number(n);
}

// The folder that holds the file at `path`, without a trailing separator.
QString holdingFolder(const QString& path)
{
    // Only forward slashes separate. "/media/a/clip.mov" gives "/media/a", "/clip.mov" gives "/",
    // and a bare "clip.mov" gives an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

// Whether each asset's file is missing, by path: every asset shows in two
// branches, and the disk is asked once per file.
class MissingFiles {
public:
    bool operator()(const MediaAsset& asset)
    {
        // The iterator is tested rather than the value, because a stored false, meaning the file
        // is there, is an answer too and must not lead to another disk query.
        const auto found = m_missing.constFind(asset.path);
        if (found != m_missing.cend())
            return found.value();
        const bool missing = !asset.fileExists();
        m_missing.insert(asset.path, missing);
        return missing;
    }

private:
    QHash<QString, bool> m_missing;
};

// The id depends on the asset alone, so an asset listed under both Media and Locations has the
// same id twice. Both nodes are built from the same data, so a lookup by id may return either.
ProjectTreeNode treeAssetNode(const MediaAsset& asset, MissingFiles& missing)
{
    return ProjectTreeNode{
        .id = QStringLiteral("asset:") + treeIDText(asset.id),
        .title = asset.name,
        .subtitle = asset.displaySubtitle(),
        .systemImage = symbolName(asset.kind),
        .assetID = asset.id,
        .isMissing = missing(asset),
    };
}

std::vector<ProjectTreeNode> treeAssetNodes(const std::vector<MediaAsset>& assets, MissingFiles& missing)
{
    std::vector<ProjectTreeNode> nodes;
    nodes.reserve(assets.size());
    for (const MediaAsset& asset : assets)
        nodes.push_back(treeAssetNode(asset, missing));
    return nodes;
}

ProjectTreeNode treeCompositionNode(const Composition& composition)
{
    const QString compID = treeIDText(composition.id);
    std::vector<ProjectTreeNode> layers;
    for (const Layer& layer : composition.layers) {
        const LayerKind kind = layer.kind();
        // The composition's id is part of the layer's id, which keeps rows apart even if two
        // compositions hold layers with equal ids. The node carries the composition id too, so
        // that field alone does not mark a composition row; the "comp:" prefix does.
        layers.push_back(ProjectTreeNode{
            .id = QStringLiteral("layer:") + compID + QLatin1Char(':') + treeIDText(layer.id),
            .title = layer.name,
            .subtitle = displayName(kind),
            .systemImage = symbolName(kind),
            .assetID = layer.content.assetID(),
            .layerID = layer.id,
            .compositionID = composition.id,
        });
    }
    // A sequence with 2 tracks and 5 layers reads "Sequence · 2 tracks · 5 clips"; any other
    // composition with 5 layers reads "5 layers".
    const QString subtitle = composition.isSequence() ? QStringLiteral("Sequence · %1 tracks · %2 clips")
                                                            .arg(composition.tracks.size())
                                                            .arg(composition.layers.size())
                                                      : QStringLiteral("%1 layers").arg(composition.layers.size());
    ProjectTreeNode node{
        .id = QStringLiteral("comp:") + compID,
        .title = composition.name,
        .subtitle = subtitle,
        .systemImage = symbolName(composition.editingMode),
        .compositionID = composition.id,
    };
    // Without layers the list stays absent rather than empty, since the two differ in comparisons.
    if (!layers.empty())
        node.children = std::move(layers);
    return node;
}

std::vector<ProjectTreeNode> treeMediaByKind(const std::vector<MediaAsset>& assets, MissingFiles& missing)
{
    std::vector<ProjectTreeNode> groups;
    // Groups follow the order of the enumeration and assets keep the order they came in; a kind
    // without assets gets no group.
    for (const MediaKind kind : allCases<MediaKind>()) {
        std::vector<MediaAsset> ofKind;
        for (const MediaAsset& asset : assets) {
            if (asset.kind == kind)
                ofKind.push_back(asset);
        }
        if (ofKind.empty())
            continue;
        // The id uses the raw value, not the title shown, so rewording a title does not close an
        // expanded group.
        groups.push_back(ProjectTreeNode{
            .id = QStringLiteral("kind:") + rawValue(kind),
            .title = displayName(kind),
            .subtitle = treeCount(qsizetype(ofKind.size())),
            .systemImage = symbolName(kind),
            .children = treeAssetNodes(ofKind, missing),
        });
    }
    return groups;
}

std::vector<ProjectTreeNode> treeMediaLibraryChildren(const QMProject& project, MissingFiles& missing)
{
    std::vector<MediaFolder> topLevel;
    // Only folders without a parent get a node. They are copied, so sorting them leaves the
    // project's own order alone.
    for (const MediaFolder& folder : project.mediaFolders) {
        if (!folder.parentFolderID)
            topLevel.push_back(folder);
    }
    NameOrder::sort(topLevel, [](const MediaFolder& f) { return f.name; });
    std::vector<ProjectTreeNode> children;
    for (const MediaFolder& folder : topLevel) {
        std::vector<MediaAsset> assets = project.assetsInFolder(folder.id);
        NameOrder::sort(assets, [](const MediaAsset& a) { return a.name; });
        ProjectTreeNode node{
            .id = QStringLiteral("mfolder:") + treeIDText(folder.id),
            .title = folder.name,
            .subtitle = treeCount(qsizetype(assets.size())),
            .systemImage = QStringLiteral("folder"),
        };
        // An empty folder still gets its row, with the count "0" and nothing to expand.
        if (!assets.empty())
            node.children = treeAssetNodes(assets, missing);
        children.push_back(std::move(node));
    }
    // Media fetched without a folder id comes after the folders, grouped by kind.
    for (ProjectTreeNode& group : treeMediaByKind(project.assetsInFolder(std::nullopt), missing))
        children.push_back(std::move(group));
    return children;
}

std::vector<ProjectTreeNode> treeMediaByPath(const std::vector<MediaAsset>& assets, MissingFiles& missing)
{
    // Grouped by the bare name of the holding folder, case-sensitively.
    std::vector<QString> names;
    // The map only collects; its own key order is not the display order, so the names are listed
    // separately and sorted below.
    QMap<QString, std::vector<MediaAsset>> byName;
    for (const MediaAsset& asset : assets) {
        const QString folder = holdingFolder(asset.path);
        // "/media/a/Clips" gives "Clips". Without a slash the index is -1, so the text is taken
        // from 0, which is all of it.
        QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
        // For a file directly under "/" nothing follows the slash, so the name falls back to "/".
        if (name.isEmpty())
            name = folder;
        auto found = byName.find(name);
        // A name enters the list only when its group is created, so each group is built once.
        if (found == byName.end()) {
            names.push_back(name);
            found = byName.insert(name, {});
        }
        found->push_back(asset);
    }
    NameOrder::sort(names, [](const QString& n) { return n; });
    std::vector<ProjectTreeNode> groups;
    for (const QString& name : names) {
        std::vector<MediaAsset> held = byName.value(name);
        NameOrder::sort(held, [](const MediaAsset& a) { return a.name; });
        // "/a/Clips" and "/b/Clips" share the node "loc:Clips"; its subtitle is the folder of the
        // asset that sorts first. front() has an element because a group is created only when an
        // asset is about to be added.
        groups.push_back(ProjectTreeNode{
            .id = QStringLiteral("loc:") + name,
            .title = name,
            .subtitle = holdingFolder(held.front().path),
            .systemImage = QStringLiteral("folder"),
            .children = treeAssetNodes(held, missing),
        });
    }
    return groups;
}

} // namespace

std::vector<ProjectTreeNode> ProjectTreeNode::roots(const QMProject& project)
{
    std::vector<ProjectTreeNode> compositions;
    for (const Composition& composition : project.compositions)
        compositions.push_back(treeCompositionNode(composition));
    // Counted before the vector is moved into its node, which leaves it without the compositions.
    const qsizetype compositionCount = qsizetype(compositions.size());
    MissingFiles missing;
    // The elements of a braced list are evaluated in order, so Media fills the record of missing
    // files and Locations reads from it. Roots carry a children list even when it is empty;
    // hasChildren treats that like an absent one.
    return {
        ProjectTreeNode{.id = QStringLiteral("compositions"),
                        .title = QCoreApplication::translate("ProjectTreeNode", "Compositions"),
                        .subtitle = treeCount(compositionCount),
                        .systemImage = QStringLiteral("rectangle.stack"),
                        .children = std::move(compositions)},
        ProjectTreeNode{.id = QStringLiteral("media"),
                        .title = QCoreApplication::translate("ProjectTreeNode", "Media"),
                        .subtitle = treeCount(qsizetype(project.assets.size())),
                        .systemImage = QStringLiteral("photo.on.rectangle"),
                        .children = treeMediaLibraryChildren(project, missing)},
        ProjectTreeNode{.id = QStringLiteral("locations"),
                        .title = QCoreApplication::translate("ProjectTreeNode", "Locations"),
                        .systemImage = QStringLiteral("internaldrive"),
                        .children = treeMediaByPath(project.assets, missing)},
    };
}
