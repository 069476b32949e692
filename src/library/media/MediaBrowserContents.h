#pragma once

// What the media browser shows of a project, worked out from the project,
// the panel's view state and the selection, and nothing else: which of its
// three faces the main area shows, the rows of the list in order, and the
// counts of the footer.
//
// Browsing, the list holds each folder at the library root (in the
// project's name order) followed, while it is open, by the assets filed in
// it, and then the assets at the root; folders inside folders, and what they
// hold, are not listed. Searching, it holds every asset whose name contains
// the search text, ignoring case, in the project's order, and no folder.

#include "model/project/QMProject.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class MediaBrowserState;

// One row of the list: a folder's header row or an asset's row. A copy of
// what the row was built from.
struct MediaBrowserEntry {
    enum class Kind { folder, asset };
    Kind kind = Kind::asset;

    // Folder rows.
    MediaFolder folder{};
    int assetCount = 0; // assets filed directly in the folder
    bool isExpanded = false;

    // Asset rows.
    MediaAsset asset{};
    bool isIndented = false; // listed inside an open folder
    bool isMissing = false;

    // The folder is the selected folder; the asset is a selected asset.
    bool isSelected = false;

    QUuid id() const { return kind == Kind::folder ? folder.id : asset.id; }
    const QString& name() const { return kind == Kind::folder ? folder.name : asset.name; }
    bool operator==(const MediaBrowserEntry&) const = default;
};

namespace MediaBrowserContents {

enum class MainArea {
    // The project holds neither media nor media folders, searched or not.
    emptyLibrary,
    // A search finds nothing.
    emptySearch,
    list,
};

// Whether the asset's name holds the search text, ignoring case.
bool matches(const MediaAsset& asset, const QString& searchText);

MainArea mainArea(const QMProject& project, const QString& searchText);

// The list's rows. `missing` holds the assets whose files are gone.
std::vector<MediaBrowserEntry> entries(const QMProject& project, const MediaBrowserState& state,
                                       const QSet<QUuid>& selectedAssetIDs, const QSet<QUuid>& missing);

// The assets of the project whose files are not at their stored paths,
// asking the file system now.
QSet<QUuid> missingAssetIDs(const QMProject& project);

// "3 items", or "3 items · 2 folders" once the project has media folders
// (all of them counted, nested ones too).
QString footerText(const QMProject& project);
// "2 missing"
QString missingText(qsizetype count);

// The text shown when a search finds nothing.
QString emptySearchText(const QString& searchText);

} // namespace MediaBrowserContents
