// The media library: importing, removing, organising, relinking, replacing
// and trashing assets, and the folders the file browser lists.

#include "document/ProjectDocument.h"

#include "model/project/MediaAssetAccess.h"
#include "platform/file/Trash.h"
#include "platform/media/MediaAccessManager.h"
#include "render/MediaAssetCache.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QSet>

#include <algorithm>

namespace {

QSet<QUuid> idSet(const std::vector<QUuid>& ids)
{
    return QSet<QUuid>(ids.begin(), ids.end());
}

// Removes, in every composition, the layers that show an asset of the set.
// Children of a removed layer keep their parent identifier, and a sequence
// is not placed again: the other clips stay exactly where they were.
void removeLayersUsingAssets(QMProject& project, const QSet<QUuid>& assetIDs)
{
    // Layers that show no asset, such as text, have no asset identifier and never match.
    const auto usesRemovedAsset = [&](const Layer& layer) {
        const std::optional<QUuid> assetID = layer.content.assetID();
        return assetID && assetIDs.contains(*assetID);
    };
    for (size_t i = 0; i < project.compositions.size(); ++i) {
        const CowVector<Layer>& layers = project.compositions[i].layers;
        // Untouched compositions stay shared with the undo history's copies.
        if (std::none_of(layers.begin(), layers.end(), usesRemovedAsset))
            continue;
        // Writable access is taken only once a match is known, because mutableAt is what parts a
        // composition from its shared copies. `layers` was bound to the composition before that
        // and is not used after this call.
        project.compositions.mutableAt(i).layers.removeIf(usesRemovedAsset);
    }
}

// The cache is keyed by path, so when an asset changes files both its old and its new path have to
// be forgotten.
void forgetOpenedMedia(const QString& path)
{
    MediaAssetCache::shared().remove(path);
}

} // namespace

void ProjectDocument::addAssets(const std::vector<MediaAsset>& assets, UndoManager& undoManager)
{
    if (assets.empty())
        return;
    const QString actionName = assets.size() == 1 ? tr("Import Media") : tr("Import Media Files");
    // The whole batch goes into one edit, so one undo step covers the import.
    perform(actionName, undoManager, [&](QMProject& project) {
        for (const MediaAsset& asset : assets)
            project.addAsset(asset);
    });
}

// Takes the assets by value because it writes the folder into them before passing them on.
// Whatever folder they carried is overwritten; none puts them at the library's root.
void ProjectDocument::addAssets(std::vector<MediaAsset> assets, const std::optional<QUuid>& toFolder,
                                UndoManager& undoManager)
{
    for (MediaAsset& asset : assets)
        asset.folderID = toFolder;
    addAssets(assets, undoManager);
}

void ProjectDocument::removeAssets(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    if (ids.empty())
        return;
    const QSet<QUuid> removed = idSet(ids);
    perform(tr("Remove Media"), undoManager, [&](QMProject& project) {
        // Layers and assets go in the same edit, so the project is never left with layers showing
        // an asset that this call has removed.
        removeLayersUsingAssets(project, removed);
        std::erase_if(project.assets, [&](const MediaAsset& asset) { return removed.contains(asset.id); });
    });
}

QUuid ProjectDocument::createMediaFolder(const std::optional<QString>& name,
                                         const std::optional<QUuid>& parentFolderID, UndoManager& undoManager)
{
    // A missing name, an empty one and one of only spaces are treated alike and get a generated
    // unique name. A name the caller does give is used as it is, even if another folder has it.
    QString folderName = name.value_or(QString()).trimmed();
    if (folderName.isEmpty())
        folderName = m_project.uniqueMediaFolderName();
    // Built before the edit, so that its identifier can be returned to the caller.
    const MediaFolder folder{.name = folderName, .parentFolderID = parentFolderID};
    perform(tr("New Folder"), undoManager, [&](QMProject& project) { project.addMediaFolder(folder); });
    return folder.id;
}

void ProjectDocument::renameMediaFolder(const QUuid& id, const QString& name, UndoManager& undoManager)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    perform(tr("Rename Folder"), undoManager, [&](QMProject& project) {
        project.updateMediaFolder(id, [&](MediaFolder& folder) { folder.name = trimmed; });
    });
}

void ProjectDocument::deleteMediaFolder(const QUuid& id, UndoManager& undoManager)
{
    perform(tr("Delete Folder"), undoManager, [&](QMProject& project) { project.removeMediaFolder(id); });
}

void ProjectDocument::moveAssets(const std::vector<QUuid>& ids, const std::optional<QUuid>& toFolder,
                                 UndoManager& undoManager)
{
    if (ids.empty())
        return;
    const QSet<QUuid> moved = idSet(ids);
    // No folder means the library's root, both for the name shown and for the value stored.
    // Identifiers that match no asset are passed over.
    const QString actionName = toFolder ? tr("Move to Folder") : tr("Move to Library Root");
    perform(actionName, undoManager, [&](QMProject& project) {
        for (MediaAsset& asset : project.assets) {
            if (moved.contains(asset.id))
                asset.folderID = toFolder;
        }
    });
}

// Points an asset at another location in three stages: the bookmark is made and the old path
// noted, the project is edited, and then access is recorded and the caches for both paths are
// dropped. The later stages rely on the edit having been made.
void ProjectDocument::relinkAsset(const QUuid& id, const QUrl& url, UndoManager& undoManager)
{
    MediaAccessManager& access = MediaAccessManager::shared();
    const std::optional<QByteArray> bookmark = access.makeBookmark(url);
    const MediaAsset* before = m_project.asset(id);
    // Copied as text because the edit overwrites the path, and `before` must not be relied on once
    // the project has changed.
    const std::optional<QString> oldPath = before ? std::optional<QString>(before->path) : std::nullopt;
    const QString newPath = url.toLocalFile();

    // The file's kind and facts are not measured again: a relink only says
    // where the same media now lies.
    perform(tr("Relink Media"), undoManager, [&](QMProject& project) {
        project.updateAsset(id, [&](MediaAsset& asset) {
            asset.path = newPath;
            asset.bookmark = bookmark;
        });
    });

    // Looked up again, since the edit may have moved or replaced the asset `before` pointed to.
    // For an unknown identifier it is null: access is then noted with an empty name, and previews
    // are removed without new ones being requested.
    const MediaAsset* after = m_project.asset(id);
    access.noteDirectAccess(MediaFileReference{id, after ? after->name : QString(), newPath, bookmark}, url);
    if (oldPath)
        forgetOpenedMedia(*oldPath);
    // The new path may have been opened earlier as well, so an entry left from then is dropped
    // too.
    forgetOpenedMedia(newPath);
    invalidatePreviewCaches(id, after ? std::optional<MediaAsset>(*after) : std::nullopt);
}

// Puts another file behind an existing asset. Its identifier, name and folder stay, so layers that
// refer to it now show the new file.
void ProjectDocument::replaceAsset(const QUuid& id, const MediaAsset& replacement, UndoManager& undoManager)
{
    const MediaAsset* before = m_project.asset(id);
    if (!before)
        return;
    const QString oldPath = before->path;

    // Layers using the asset keep their content, timing and trims, even when
    // the new file is of another kind.
    perform(tr("Replace Media"), undoManager, [&](QMProject& project) {
        // Copied field by field to leave out what belongs to the library entry, such as its name
        // and folder. A new field on MediaAsset that describes the file has to be added here, or
        // it would keep the old file's value.
        project.updateAsset(id, [&](MediaAsset& asset) {
            asset.kind = replacement.kind;
            asset.path = replacement.path;
            asset.bookmark = replacement.bookmark;
            asset.duration = replacement.duration;
            asset.naturalSize = replacement.naturalSize;
            asset.frameRate = replacement.frameRate;
            asset.hasVideoTrack = replacement.hasVideoTrack;
            asset.hasAudioTrack = replacement.hasAudioTrack;
            asset.audioChannelCount = replacement.audioChannelCount;
            asset.audioSampleRate = replacement.audioSampleRate;
            asset.fileSizeBytes = replacement.fileSizeBytes;
        });
    });

    // The asset was found above and the edit changes only its fields, so the lookup can be
    // dereferenced without another test.
    noteDirectAccess(MediaAccessManager::shared(), *m_project.asset(id), replacement.url());
    forgetOpenedMedia(oldPath);
    forgetOpenedMedia(replacement.path);
    invalidatePreviewCaches(id, *m_project.asset(id));
}

void ProjectDocument::renameAsset(const QUuid& id, const QString& name, UndoManager& undoManager)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // Changes only the name in the library; the path is untouched, so no cache needs to be
    // dropped.
    perform(tr("Rename Media"), undoManager,
            [&](QMProject& project) { project.updateAsset(id, [&](MediaAsset& asset) { asset.name = trimmed; }); });
}

// Moves the files to the trash first and then removes the assets through removeAssets, which also
// takes out the layers using them. Returns one message per file that could not be moved; an empty
// list means that no move failed.
QStringList ProjectDocument::deleteAssetsFromDisk(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    QStringList failures;
    if (ids.empty())
        return failures;

    // Full copies rather than pointers, taken while the assets are still in the library.
    // Identifiers that name no asset are dropped here.
    std::vector<MediaAsset> doomed;
    for (const QUuid& id : ids) {
        if (const MediaAsset* asset = m_project.asset(id))
            doomed.push_back(*asset);
    }

    MediaAccessManager& access = MediaAccessManager::shared();
    for (const MediaAsset& asset : doomed) {
        // The location that access was restored to comes first, and the asset's own address serves
        // only when there is none.
        const QUrl url = restoreAccess(access, asset).value_or(asset.url());
        // A path still relative to a package has no file we could name
        // safely: taken as it is, it would be looked up in the working folder.
        const files::TrashOutcome outcome = files::moveFileToTrash(url.toLocalFile());
        // Only an outright failure is reported; any other outcome passes without a message.
        if (outcome.status == files::TrashOutcome::Status::failed)
            failures << tr("%1: %2").arg(asset.fileName(), outcome.error);
        forgetOpenedMedia(asset.path);
        // No refresh is given, so previews are removed and not requested again for an asset that
        // is about to go.
        invalidatePreviewCaches(asset.id, std::nullopt);
    }

    // Assets whose file stayed are removed too: the user asked for them to go.
    removeAssets(ids, undoManager);
    return failures;
}

// Lists a folder once, by its cleaned path. An address that is not a local file gives an empty
// path and is ignored. The file system root has no last part to be named after, so it is shown as
// "/".
void ProjectDocument::addBrowseFolder(const QUrl& url, UndoManager& undoManager)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.isEmpty())
        return;
    const auto& listed = m_project.browseFolders;
    // Compares cleaned paths, so "/a/b/" and "/a/sub/../b" both count as "/a/b". Cleaning works on
    // the text alone: a symbolic link and the folder it leads to are two entries.
    if (std::any_of(listed.begin(), listed.end(), [&](const BrowseFolder& folder) { return folder.path == path; }))
        return;

    // The name comes from the resolved path, so a folder reached through
    // "…/sub/.." is shown under its own name rather than "..".
    const QString name = path == QStringLiteral("/") ? path : QFileInfo(path).fileName();
    const BrowseFolder folder{
        .name = name,
        .path = path,
        .bookmark = MediaAccessManager::shared().makeBookmark(url),
    };
    perform(tr("Add Folder"), undoManager, [&](QMProject& project) { project.browseFolders.push_back(folder); });
}

void ProjectDocument::removeBrowseFolder(const QUuid& id, UndoManager& undoManager)
{
    // Only takes the folder off the list; nothing on disk is touched.
    perform(tr("Remove Folder"), undoManager, [&](QMProject& project) {
        std::erase_if(project.browseFolders, [&](const BrowseFolder& folder) { return folder.id == id; });
    });
}

void ProjectDocument::setMediaPreviewServices(std::vector<MediaPreviewService> services)
{
    // Replaces the whole list. Invalidations already queued read it when they run, so they reach
    // the new services.
    m_previewServices = std::move(services);
}

// Compares an earlier state of the project with the current one and drops what was cached for
// assets whose file has changed. It has to be called after m_project has taken its new state, or
// there is no difference to find.
void ProjectDocument::followAssetFiles(const QMProject& before)
{
    if (before.assets == m_project.assets)
        return;
    // Holds pointers into `before`, which must stay unchanged for the length of this call. The
    // table spares a search through the earlier assets for each current one.
    QHash<QUuid, const MediaAsset*> earlier;
    for (const MediaAsset& asset : before.assets)
        earlier.insert(asset.id, &asset);
    for (const MediaAsset& asset : m_project.assets) {
        const MediaAsset* was = earlier.value(asset.id, nullptr);
        // An asset that is new has no earlier file to forget. For the others only path and
        // bookmark count, so a rename or a move to another folder keeps the previews.
        if (!was || (was->path == asset.path && was->bookmark == asset.bookmark))
            continue;
        forgetOpenedMedia(was->path);
        forgetOpenedMedia(asset.path);
        invalidatePreviewCaches(asset.id, asset);
    }
}

// Tells each preview service to drop what it holds for the asset and, when `refresh` is given, to
// prepare it anew from that copy. The identifier and the asset are captured by value because the
// call returns before the work is done.
void ProjectDocument::invalidatePreviewCaches(const QUuid& id, const std::optional<MediaAsset>& refresh)
{
    // Queued, so that the services hear of the change after the edit that
    // made it has finished; dropped with the document.
    QMetaObject::invokeMethod(
        this,
        [this, id, refresh] {
            // Works on a copy, so a callback that sets new services does not change the list being
            // walked.
            const std::vector<MediaPreviewService> services = m_previewServices;
            for (const MediaPreviewService& service : services) {
                if (service.remove)
                    service.remove(id);
            }
            if (!refresh)
                return;
            // A second pass, so that every service has dropped its old data before the first one
            // is asked for new. Either callback may be unset and is then skipped.
            for (const MediaPreviewService& service : services) {
                if (service.request)
                    service.request(*refresh);
            }
        },
        Qt::QueuedConnection);
}
