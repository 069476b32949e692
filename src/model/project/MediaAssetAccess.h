#pragma once

// Asking the media access manager about a project's assets: the asset form
// for one reader of a file, the project form for a window that opens.

#include "model/project/MediaAsset.h"
#include "platform/media/MediaAccessManager.h"

#include <QUrl>

#include <optional>
#include <vector>

struct QMProject;

// What the manager needs of the asset: its identity, name, path and bookmark.
MediaFileReference fileReference(const MediaAsset& asset);

// A URL through which the asset's file may be read now, or none.
std::optional<QUrl> restoreAccess(MediaAccessManager& manager, const MediaAsset& asset);
// Records `url`, readable now, as the asset's while it names the file it
// names now.
void noteDirectAccess(MediaAccessManager& manager, const MediaAsset& asset, const QUrl& url);
// The project's assets, in order, for which the asset form gives none; each
// is asked exactly once, so every reachable asset gains its table entry.
std::vector<MediaAsset> restoreAccess(MediaAccessManager& manager, const QMProject& project);
