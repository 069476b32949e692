#pragma once

// The project root: everything one project file holds. Compositions, assets
// and folders refer to each other by identifier only; the lookups and small
// in-place edits here are what the document's editing operations build on.

#include "model/project/BrowseFolder.h"
#include "model/project/Composition.h"
#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"
#include "model/project/MediaAsset.h"
#include "model/project/MediaFolder.h"
#include "platform/hash/Hasher.h"
#include "platform/value/CowVector.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// An aggregate whose defaults are those of a new project; `make` applies the
// initialiser's rules on top. Lookups scan their list in order and take the
// first match; changes addressed to an identifier that nothing has do nothing.
// Names and paths compare as exact strings, canonically equivalent Unicode
// counting as equal. Nothing here checks identifiers or names for uniqueness.
struct QMProject {
    // The format this program writes and the highest it reads.
    static constexpr qint64 currentFormatVersion = 1;
    // "short version (build number)" of the running application, e.g. "2.1 (57)".
    static QString buildVersion();

    qint64 formatVersion = currentFormatVersion; // a read project keeps its file's
    QString appVersion = buildVersion();         // a read project keeps its file's
    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("Untitled");
    CowVector<Composition> compositions{};
    std::vector<MediaAsset> assets{};
    std::vector<MediaFolder> mediaFolders{};    // kept in name order by the folder edits
    std::vector<BrowseFolder> browseFolders{};  // in the order they were added
    std::optional<QUuid> activeCompositionID{}; // none, or naming none: the first composition
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    QDateTime modifiedAt = QDateTime::currentDateTimeUtc();

    // The fields as given, at the current format version, and with the first
    // composition as the active one when no active identifier is given.
    static QMProject make(QMProject fields);
    // The project of a new document: one composition from the preset, named
    // after the editing mode ("Composition 1", "Sequence 1"), and active.
    static QMProject starter(const CompositionPreset& preset = CompositionPreset::defaultPreset(),
                             EditingMode editingMode = EditingMode::layers,
                             const QString& name = QStringLiteral("Untitled"));

    // Lookups.
    const Composition* composition(const QUuid& id) const
    {
        for (const Composition& c : compositions) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
    // The composition named by `activeCompositionID`, else the first one;
    // none only without compositions.
    const Composition* activeComposition() const;
    const MediaAsset* asset(const QUuid& id) const;
    const MediaAsset* assetWithPath(const QString& path) const;
    const MediaFolder* mediaFolder(const QUuid& id) const;
    // The assets whose folder is `folderID`; none gives those at the library root.
    std::vector<MediaAsset> assetsInFolder(const std::optional<QUuid>& folderID) const;
    // The assets whose file is not at its stored path, asking the file system now.
    std::vector<MediaAsset> missingAssets() const;
    // Layers of every composition whose content shows the asset.
    qint64 layerCountUsingAsset(const QUuid& assetID) const;
    // The composition and every composition it nests, directly or deeper;
    // empty when `compositionID` names none.
    QHash<QUuid, Composition> reachableCompositions(const QUuid& compositionID) const;
    // Whether nesting `nestedID` in `hostID` would make a composition contain
    // itself. Ends on any project, also one that already holds a cycle.
    bool wouldCreateCompositionCycle(const QUuid& hostID, const QUuid& nestedID) const;
    // `base` followed by a space and the first free number from 1.
    QString uniqueCompositionName(const QString& base = QStringLiteral("Composition")) const;
    // `base` when free among all folders, else followed by the first free number from 2.
    QString uniqueMediaFolderName(const QString& base = QStringLiteral("Untitled Folder")) const;

    // Changes. An edit is applied at most once, in place, to the first
    // element with the identifier.
    template <class F>
    void updateComposition(const QUuid& id, F&& edit)
    {
        if (const auto index = compositionIndex(id))
            edit(compositions.mutableAt(*index));
    }
    // Edits the active composition; `activeCompositionID` stays as it is,
    // also when it named no composition and the first one was edited.
    template <class F>
    void updateActiveComposition(F&& edit)
    {
        if (const auto index = activeCompositionIndex())
            edit(compositions.mutableAt(*index));
    }
    void addComposition(Composition composition, bool makeActive = true);
    template <class F>
    void updateAsset(const QUuid& id, F&& edit)
    {
        if (const auto index = assetIndex(id))
            edit(assets[*index]);
    }
    // Replaces the first asset with the same identifier in its place, else appends.
    void addAsset(MediaAsset asset);
    // Appends, then puts all folders in name order.
    void addMediaFolder(MediaFolder folder);
    // Edits the folder and puts all folders in name order; nothing at all
    // when no folder has the identifier.
    template <class F>
    void updateMediaFolder(const QUuid& id, F&& edit)
    {
        if (const auto index = mediaFolderIndex(id)) {
            edit(mediaFolders[*index]);
            sortMediaFoldersByName();
        }
    }
    // Removes the folder; its assets and child folders move one level up.
    void removeMediaFolder(const QUuid& id);
    // After a composition was renamed: the layers nesting it that still carry
    // the old name (or the old name and a number) take the new name.
    void syncPrecompositionLayerNames(const QUuid& compositionID, const QString& oldName, const QString& newName);

    bool operator==(const QMProject&) const = default;
    void hashInto(Hasher& h) const;

private:
    std::optional<size_t> compositionIndex(const QUuid& id) const;
    std::optional<size_t> activeCompositionIndex() const;
    std::optional<size_t> assetIndex(const QUuid& id) const;
    std::optional<size_t> mediaFolderIndex(const QUuid& id) const;
    // Stable, localised and case-insensitive in the user's locale.
    void sortMediaFoldersByName();
};

QM_DECLARE_HASH(QMProject)

// Whether the lists hold other compositions, or one of them other than the
// composition `except` changed: what a view of one composition watches in
// the project, since the compositions it nests show in it and the shown one
// itself changes with every edit. Costs a comparison per shared part.
bool otherCompositionsChanged(const CowVector<Composition>& now, const CowVector<Composition>& before,
                              const QUuid& except);

// Short keys: "fv", "av", "id", "n", "comps", "assets", "mfolders",
// "bfolders", "active" (only when set), "created", "modified". Reading is
// lenient: a missing or null key takes the default of a new project (a new
// identifier, the dates of the moment of reading, "unknown" as the
// application version) and nothing is repaired across fields; a present value
// of the wrong type fails the whole read.
QJsonValue toJson(const QMProject& project);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const QMProject& project);
template <>
QMProject fromJson<QMProject>(const json::Value& json);
