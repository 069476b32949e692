/*
 * Derives rows, face and footer texts from the values passed in, keeping no state between calls.
 * The search test is shared by mainArea() and entries(), so the face chosen and the rows built
 * agree on what a search finds. Missing files are looked up separately by missingAssetIDs(), and
 * entries() takes the resulting set, so rebuilding the rows does not touch the disk.
 */
#include "library/media/MediaBrowserContents.h"

#include "library/media/MediaBrowserState.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace MediaBrowserContents {

bool matches(const MediaAsset& asset, const QString& searchText)
{
    return asset.name.contains(searchText, Qt::CaseInsensitive);
}

MainArea mainArea(const QMProject& project, const QString& searchText)
{
    // Tested before the search, so an empty project shows its own face even while a search text is
    // set.
    if (project.assets.empty() && project.mediaFolders.empty())
        return MainArea::emptyLibrary;
    if (searchText.isEmpty())
        return MainArea::list;
    for (const MediaAsset& asset : project.assets) {
        if (matches(asset, searchText))
            return MainArea::list;
    }
    // Folder names are not searched: a project with folders but no assets ends here for any search
    // text.
    return MainArea::emptySearch;
}

namespace {

MediaBrowserEntry assetEntry(const MediaAsset& asset, bool indented, const QSet<QUuid>& selectedAssetIDs,
                             const QSet<QUuid>& missing)
{
    MediaBrowserEntry entry;
    entry.kind = MediaBrowserEntry::Kind::asset;
    entry.asset = asset;
    entry.isIndented = indented;
    entry.isMissing = missing.contains(asset.id);
    entry.isSelected = selectedAssetIDs.contains(asset.id);
    return entry;
}

} // namespace

std::vector<MediaBrowserEntry> entries(const QMProject& project, const MediaBrowserState& state,
                                       const QSet<QUuid>& selectedAssetIDs, const QSet<QUuid>& missing)
{
    // Rows come out in display order, and the list model relies on that order when it compares old
    // rows with new ones.
    std::vector<MediaBrowserEntry> rows;
    if (state.isSearching()) {
        for (const MediaAsset& asset : project.assets) {
            if (matches(asset, state.searchText()))
                rows.push_back(assetEntry(asset, false, selectedAssetIDs, missing));
        }
        return rows;
    }

    // The assets of each folder, in the project's order, gathered in one pass.
    QHash<QUuid, std::vector<const MediaAsset*>> filed;
    // Both containers hold pointers into project.assets, which stays unchanged for the whole call;
    // the rows copy the assets out.
    std::vector<const MediaAsset*> atRoot;
    for (const MediaAsset& asset : project.assets) {
        if (asset.folderID)
            filed[*asset.folderID].push_back(&asset);
        else
            atRoot.push_back(&asset);
    }
    for (const MediaFolder& folder : project.mediaFolders) {
        if (folder.parentFolderID)
            continue;
        // value() gives an empty vector for a folder without assets, so its row still appears,
        // with a count of 0.
        const std::vector<const MediaAsset*> inside = filed.value(folder.id);
        MediaBrowserEntry row;
        row.kind = MediaBrowserEntry::Kind::folder;
        row.folder = folder;
        // Counted whether the folder is open or not: a closed folder with 3 assets adds one row
        // showing 3, an open one adds four rows.
        row.assetCount = int(inside.size());
        row.isExpanded = state.isExpanded(folder.id);
        row.isSelected = state.selectedFolderID() == folder.id;
        rows.push_back(row);
        if (!row.isExpanded)
            continue;
        for (const MediaAsset* asset : inside)
            rows.push_back(assetEntry(*asset, true, selectedAssetIDs, missing));
    }
    for (const MediaAsset* asset : atRoot)
        rows.push_back(assetEntry(*asset, false, selectedAssetIDs, missing));
    return rows;
}

QSet<QUuid> missingAssetIDs(const QMProject& project)
{
    // One file system query per asset, so the cost grows with the library.
    QSet<QUuid> missing;
    for (const MediaAsset& asset : project.assets) {
        if (!asset.fileExists())
            missing.insert(asset.id);
    }
    return missing;
}

QString footerText(const QMProject& project)
{
    // The count of assets goes through the plural forms of the translation;
    // the English text keeps "items" for every count, one included.
    const int assets = int(std::min<size_t>(project.assets.size(), std::numeric_limits<int>::max()));
    // translate() fills in %n from the count of assets and arg() then fills %1 with the folders: 3
    // assets and 2 folders give "3 items · 2 folders".
    const qsizetype folders = qsizetype(project.mediaFolders.size());
    if (folders == 0)
        return QCoreApplication::translate("MediaBrowserPanel", "%n items", nullptr, assets);
    return folders == 1
             ? QCoreApplication::translate("MediaBrowserPanel", "%n items · %1 folder", nullptr, assets).arg(folders)
             : QCoreApplication::translate("MediaBrowserPanel", "%n items · %1 folders", nullptr, assets).arg(folders);
}

QString missingText(qsizetype count)
{
    return QCoreApplication::translate("MediaBrowserPanel", "%1 missing").arg(count);
}

QString emptySearchText(const QString& searchText)
{
    return QCoreApplication::translate("MediaBrowserPanel", "No media matches “%1”.").arg(searchText);
}

} // namespace MediaBrowserContents
