/*
 * Implements the project document: creating one, finding its parts by identifier, changing its
 * lists, and hashing and storing it. Parts name each other by identifier, so a reference can
 * outlive its target; the lookups here then report nothing found, and the walks through nested
 * compositions pass over it. Those walks use an explicit stack and a set of what was seen, so they
 * end even if the stored nesting has a cycle. Names are compared in canonical form but handed back
 * as the caller wrote them. toJson, writeJson and fromJson share one set of keys and must be
 * changed together.
 */
#include "model/project/QMProject.h"

#include "platform/json/JsonDates.h"
#include "platform/text/CanonicalText.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <algorithm>

// The version texts are fixed when the program is built; without them the
// version reads as "0.0 (0)".
#ifndef QM_APP_SHORT_VERSION
#define QM_APP_SHORT_VERSION "0.0"
#endif
#ifndef QM_APP_BUILD_NUMBER
#define QM_APP_BUILD_NUMBER "0"
#endif

namespace {

// A linear search from the front: should two elements share an identifier, the first one is found,
// and the index lookups below all follow that rule.
template <class T>
std::optional<size_t> firstIndexWithID(const T& list, const QUuid& id)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return std::nullopt;
}

// `base`, a space and `n`.
QString numbered(const QString& base, qint64 n)
{
    return base + QLatin1Char(' ') + QString::number(n);
}

// Canonical forms of the names, so that a set lookup compares canonically.
template <class List>
QSet<QString> canonicalNames(const List& list)
{
    QSet<QString> names;
    for (const auto& element : list)
        names.insert(canonicalText(element.name));
    return names;
}

// Pushes the compositions that the layers nest, in layer order.
void pushNestedCompositions(const Composition& composition, std::vector<QUuid>& stack)
{
    // A composition nested by several layers is pushed once for each of them; the callers skip the
    // repeats.
    for (const Layer& layer : composition.layers) {
        if (const auto nested = layer.content.compositionID())
            stack.push_back(*nested);
    }
}

// Whether every code point of `text` is numeric (a non-empty text).
bool isAllNumeric(QStringView text)
{
    // all_of is true of an empty range, so an empty text has to be turned away first.
    if (text.isEmpty())
        return false;
    // Whole code points are tested because a digit outside the basic plane is stored as two
    // surrogates, neither of which is numeric by itself. Any Unicode number counts, not just 0 to
    // 9.
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isNumber(char32_t(c)); });
}

// The layer still carries the composition's name: exactly, or followed by
// one space and a number. Both texts are in canonical form.
bool layerNameMatches(const QString& layerName, const QString& compositionName)
{
    if (layerName == compositionName)
        return true;
    // For "Intro" the prefix is 6: "Intro 12" is longer, has its space at index 5 and leaves "12",
    // so it matches. "Intro " is too short, "Intro 2b" leaves a letter, and "Introduction" has no
    // space at index 5. The length test comes first, so that at() stays within the text.
    const qsizetype prefix = compositionName.size() + 1;
    return layerName.size() > prefix && layerName.startsWith(compositionName)
        && layerName.at(compositionName.size()) == QLatin1Char(' ')
        && isAllNumeric(QStringView(layerName).mid(prefix));
}

} // namespace

QString QMProject::buildVersion()
{
    // The #ifndef defaults serve only macros that are not defined; one defined as an empty string
    // is replaced below, so "1.4" with an empty build number reads "1.4 (0)".
    const QString shortVersion = QStringLiteral(QM_APP_SHORT_VERSION);
    const QString buildNumber = QStringLiteral(QM_APP_BUILD_NUMBER);
    return (shortVersion.isEmpty() ? QStringLiteral("0.0") : shortVersion) + QStringLiteral(" (")
         + (buildNumber.isEmpty() ? QStringLiteral("0") : buildNumber) + QLatin1Char(')');
}

QMProject QMProject::make(QMProject fields)
{
    // Overwrites whatever version the caller's fields carried.
    fields.formatVersion = currentFormatVersion;
    // An identifier that was given is kept even if no composition has it; activeCompositionIndex
    // copes with that case.
    if (!fields.activeCompositionID && !fields.compositions.empty())
        fields.activeCompositionID = fields.compositions.front().id;
    return fields;
}

QMProject QMProject::starter(const CompositionPreset& preset, EditingMode editingMode, const QString& name)
{
    // Read once so that both dates are exactly equal; the clock could move between two readings.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The sole composition becomes the active one through make, which finds no active identifier
    // set.
    return make({
        .name = name,
        .compositions = {preset.makeComposition(displayName(editingMode) + QStringLiteral(" 1"), editingMode)},
        .createdAt = now,
        .modifiedAt = now,
    });
}

// Lookups

std::optional<size_t> QMProject::compositionIndex(const QUuid& id) const
{
    return firstIndexWithID(compositions, id);
}

std::optional<size_t> QMProject::activeCompositionIndex() const
{
    if (compositions.empty())
        return std::nullopt;
    // An active identifier that is unset or names no composition falls back to the first one, so
    // the answer is none only for a project without compositions.
    if (activeCompositionID) {
        if (const auto index = compositionIndex(*activeCompositionID))
            return index;
    }
    return 0;
}

std::optional<size_t> QMProject::assetIndex(const QUuid& id) const
{
    return firstIndexWithID(assets, id);
}

std::optional<size_t> QMProject::mediaFolderIndex(const QUuid& id) const
{
    return firstIndexWithID(mediaFolders, id);
}

// The pointer, like those of the lookups below, leads into the project's own list; a change to
// that list can invalidate it, so it should not be kept across one.
const Composition* QMProject::activeComposition() const
{
    const auto index = activeCompositionIndex();
    return index ? &compositions[*index] : nullptr;
}

const MediaAsset* QMProject::asset(const QUuid& id) const
{
    const auto index = assetIndex(id);
    return index ? &assets[*index] : nullptr;
}

const MediaAsset* QMProject::assetWithPath(const QString& path) const
{
    // The same accented path may be stored composed and asked for decomposed, so canonical forms
    // are compared. Plain equality is tried first, which spares converting a stored path that
    // matches as it is.
    const QString wanted = canonicalText(path);
    for (const MediaAsset& a : assets) {
        if (a.path == path || canonicalText(a.path) == wanted)
            return &a;
    }
    return nullptr;
}

const MediaFolder* QMProject::mediaFolder(const QUuid& id) const
{
    const auto index = mediaFolderIndex(id);
    return index ? &mediaFolders[*index] : nullptr;
}

std::vector<MediaAsset> QMProject::assetsInFolder(const std::optional<QUuid>& folderID) const
{
    std::vector<MediaAsset> result;
    // Two empty optionals are equal, so passing none selects the assets at the root of the
    // library. Assets in child folders are not included.
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(result),
                 [&](const MediaAsset& a) { return a.folderID == folderID; });
    return result;
}

std::vector<MediaAsset> QMProject::missingAssets() const
{
    std::vector<MediaAsset> result;
    // Makes one file system query per asset, which can be slow on a network drive. A file that was
    // moved is listed even if its bookmark could still reach it.
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(result),
                 [](const MediaAsset& a) { return !a.fileExists(); });
    return result;
}

qint64 QMProject::layerCountUsingAsset(const QUuid& assetID) const
{
    // Counts layers rather than compositions: two layers of one composition make 2, while a layer
    // inside a nested composition counts once however often that composition is nested.
    qint64 count = 0;
    for (const Composition& c : compositions) {
        count += std::count_if(c.layers.begin(), c.layers.end(),
                               [&](const Layer& layer) { return layer.content.assetID() == assetID; });
    }
    return count;
}

QHash<QUuid, Composition> QMProject::reachableCompositions(const QUuid& compositionID) const
{
    QHash<QUuid, Composition> found;
    // Only another composition can be nested: the layers of the one
    // composition of a project need no reading.
    if (compositions.size() <= 1) {
        // An unknown identifier gives an empty result here, just as in the walk below.
        if (const Composition* c = composition(compositionID))
            found.insert(compositionID, *c);
        return found;
    }
    // If A nests B and C, and B nests C, the walk takes A, then C, then B, and skips the second C
    // that B pushed. The starting composition is part of the result.
    std::vector<QUuid> stack{compositionID};
    while (!stack.empty()) {
        const QUuid id = stack.back();
        stack.pop_back();
        if (found.contains(id))
            continue;
        const Composition* c = composition(id);
        if (!c)
            continue;
        found.insert(id, *c);
        pushNestedCompositions(*c, stack);
    }
    return found;
}

// Nesting closes a cycle exactly when the host can already be reached from the composition to be
// nested. If A nests B, then putting A into B asks with B as host: the walk starts at A, pushes B
// and finds the host.
bool QMProject::wouldCreateCompositionCycle(const QUuid& hostID, const QUuid& nestedID) const
{
    if (hostID == nestedID)
        return true;
    QSet<QUuid> visited;
    std::vector<QUuid> stack{nestedID};
    while (!stack.empty()) {
        const QUuid id = stack.back();
        stack.pop_back();
        if (visited.contains(id))
            continue;
        // Marked before its layers are followed, so a composition reached by several paths, or by
        // a cycle already present, is expanded only once.
        visited.insert(id);
        if (id == hostID)
            return true;
        if (const Composition* c = composition(id))
            pushNestedCompositions(*c, stack);
    }
    return false;
}

// Always adds a number, starting from 1 and filling gaps: with "Scene 1" and "Scene 3" taken,
// "Scene" gives "Scene 2", whether or not a plain "Scene" exists.
QString QMProject::uniqueCompositionName(const QString& base) const
{
    const QSet<QString> taken = canonicalNames(compositions);
    const QString canonicalBase = canonicalText(base);
    qint64 n = 1;
    while (taken.contains(numbered(canonicalBase, n)))
        ++n;
    // The number was sought with the canonical base, but the result keeps the caller's own
    // spelling.
    return numbered(base, n);
}

QString QMProject::uniqueMediaFolderName(const QString& base) const
{
    const QSet<QString> taken = canonicalNames(mediaFolders);
    const QString canonicalBase = canonicalText(base);
    // Unlike composition names, a free base is returned without a number, and numbering starts
    // from 2: with "Clips" and "Clips 2" taken, "Clips" gives "Clips 3".
    if (!taken.contains(canonicalBase))
        return base;
    qint64 n = 2;
    while (taken.contains(numbered(canonicalBase, n)))
        ++n;
    return numbered(base, n);
}

// Changes

void QMProject::addComposition(Composition composition, bool makeActive)
{
    // Copied out first, because the composition is moved into the list before its identifier is
    // needed.
    const QUuid newID = composition.id;
    compositions.push_back(std::move(composition));
    if (makeActive)
        activeCompositionID = newID;
}

void QMProject::addAsset(MediaAsset asset)
{
    // An asset with a known identifier is replaced where it stands, so the order of the list is
    // kept and layers that refer to it now get the new record.
    if (const auto index = assetIndex(asset.id))
        assets[*index] = std::move(asset);
    else
        assets.push_back(std::move(asset));
}

void QMProject::addMediaFolder(MediaFolder folder)
{
    mediaFolders.push_back(std::move(folder));
    // Sorting moves folders about, so indices and pointers into the list taken before this call no
    // longer hold.
    sortMediaFoldersByName();
}

void QMProject::sortMediaFoldersByName()
{
    // The order follows the rules of the default locale. Names the collator finds equal, such as
    // "clips" and "Clips", keep their earlier order because the sort is stable.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(mediaFolders.begin(), mediaFolders.end(),
                     [&](const MediaFolder& a, const MediaFolder& b) { return collator.compare(a.name, b.name) < 0; });
}

void QMProject::removeMediaFolder(const QUuid& id)
{
    // The parent is copied out now, since the pointer leads into the list that is erased from
    // below. Contents move up one level: removing B from inside A hands B's assets and child
    // folders to A, and removing a top-level folder hands them to the root. References to an
    // identifier without a folder also go to the root.
    const MediaFolder* removed = mediaFolder(id);
    const std::optional<QUuid> destination = removed ? removed->parentFolderID : std::nullopt;
    for (MediaAsset& a : assets) {
        if (a.folderID == id)
            a.folderID = destination;
    }
    std::erase_if(mediaFolders, [&](const MediaFolder& f) { return f.id == id; });
    for (MediaFolder& f : mediaFolders) {
        if (f.parentFolderID == id)
            f.parentFolderID = destination;
    }
}

// Renaming "Intro" to "Opening" turns nested layers called "Intro" and "Intro 2" both into
// "Opening", without the number; a layer the user called "Titles" keeps its name.
void QMProject::syncPrecompositionLayerNames(const QUuid& compositionID, const QString& oldName,
                                             const QString& newName)
{
    // An empty old name would match layers without a name, and an unchanged name would still strip
    // the number from "Intro 2".
    if (oldName.isEmpty() || sameText(oldName, newName))
        return;
    const QString canonicalOld = canonicalText(oldName);
    const auto shouldRename = [&](const Layer& layer) {
        // The identifier is compared first, so names are made canonical only for layers that nest
        // this composition.
        return layer.content.compositionID() == compositionID
            && layerNameMatches(canonicalText(layer.name), canonicalOld);
    };
    // Only compositions and layers that change are written, so copies of the
    // project keep sharing the rest.
    for (size_t c = 0; c < compositions.size(); ++c) {
        for (size_t l = 0; l < compositions[c].layers.size(); ++l) {
            if (shouldRename(compositions[c].layers[l]))
                compositions.mutableAt(c).layers.mutableAt(l).name = newName;
        }
    }
}

// The dates count too, so projects that differ only in when they were modified are not treated as
// the same content.
void QMProject::hashInto(Hasher& h) const
{
    h.add(formatVersion);
    h.add(appVersion);
    h.add(id);
    h.add(name);
    h.add(compositions);
    h.add(assets);
    h.add(mediaFolders);
    h.add(browseFolders);
    h.add(activeCompositionID);
    h.add(createdAt);
    h.add(modifiedAt);
}

// JSON

QJsonValue toJson(const QMProject& project)
{
    // toJson is overloaded and cannot be passed by name alone; the generic lambda lets each list's
    // element type choose the overload.
    const auto toJsonOf = [](const auto& element) { return toJson(element); };
    QJsonObject obj;
    obj.insert(QStringLiteral("fv"), project.formatVersion);
    obj.insert(QStringLiteral("av"), project.appVersion);
    obj.insert(QStringLiteral("id"), json::fromUuid(project.id));
    obj.insert(QStringLiteral("n"), project.name);
    obj.insert(QStringLiteral("comps"), json::toArray(project.compositions, toJsonOf));
    obj.insert(QStringLiteral("assets"), json::toArray(project.assets, toJsonOf));
    obj.insert(QStringLiteral("mfolders"), json::toArray(project.mediaFolders, toJsonOf));
    obj.insert(QStringLiteral("bfolders"), json::toArray(project.browseFolders, toJsonOf));
    if (project.activeCompositionID)
        obj.insert(QStringLiteral("active"), json::fromUuid(*project.activeCompositionID));
    obj.insert(QStringLiteral("created"), json::fromDate(project.createdAt));
    obj.insert(QStringLiteral("modified"), json::fromDate(project.modifiedAt));
    return obj;
}

// Writes the same members as toJson, in ascending order of key, which is also how QJsonObject
// keeps them. A new member has to go in at its sorted place to keep the two orders alike.
void writeJson(JsonStream& stream, const QMProject& project)
{
    ObjectWriter obj(stream);
    if (project.activeCompositionID)
        obj.member("active", json::uuidText(*project.activeCompositionID));
    obj.member("assets", project.assets);
    obj.member("av", project.appVersion);
    obj.member("bfolders", project.browseFolders);
    obj.member("comps", project.compositions);
    obj.member("created", json::fromDate(project.createdAt));
    obj.member("fv", project.formatVersion);
    obj.member("id", json::uuidText(project.id));
    obj.member("mfolders", project.mediaFolders);
    obj.member("modified", json::fromDate(project.modifiedAt));
    obj.member("n", project.name);
}

// No key of the project itself is required: missing lists become empty and missing values get the
// fallbacks below. The elements within the lists follow their own, stricter rules.
template <>
QMProject fromJson<QMProject>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const auto key = [](const char* k) { return QLatin1String(k); };
    const auto listOf = [&](const char* k, auto decodeElement) {
        using List = decltype(json::arrayOf(json::Value(), decodeElement));
        // The decltype above only names the list type and decodes nothing; this lambda does the
        // decoding, when the key is present.
        const auto list = [&](const json::Value& value) { return json::arrayOf(value, decodeElement); };
        return json::optional(obj, key(k), list).value_or(List{});
    };

    const auto formatVersion = json::optional(obj, key("fv"), json::int64);
    const auto appVersion = json::optional(obj, key("av"), json::string);
    const auto id = json::optional(obj, key("id"), json::uuid);
    const auto name = json::optional(obj, key("n"), json::string);
    auto compositions = listOf("comps", fromJson<Composition>);
    auto assets = listOf("assets", fromJson<MediaAsset>);
    auto mediaFolders = listOf("mfolders", fromJson<MediaFolder>);
    auto browseFolders = listOf("bfolders", fromJson<BrowseFolder>);
    const auto active = json::optional(obj, key("active"), json::uuid);
    const auto created = json::optional(obj, key("created"), json::isoDateFromJson);
    const auto modified = json::optional(obj, key("modified"), json::isoDateFromJson);

    // One reading serves both dates, so a file that has neither gets equal ones.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Not `make`: a file without "active" keeps no active identifier.
    return QMProject{
        .formatVersion = formatVersion.value_or(QMProject::currentFormatVersion),
        .appVersion = appVersion.value_or(QStringLiteral("unknown")),
        .id = id ? *id : QUuid::createUuid(),
        .name = name.value_or(QStringLiteral("Untitled")),
        .compositions = CowVector<Composition>(std::move(compositions)),
        .assets = std::move(assets),
        .mediaFolders = std::move(mediaFolders),
        .browseFolders = std::move(browseFolders),
        .activeCompositionID = active,
        .createdAt = created.value_or(now),
        .modifiedAt = modified.value_or(now),
    };
}

bool otherCompositionsChanged(const CowVector<Composition>& now, const CowVector<Composition>& before,
                              const QUuid& except)
{
    // Compositions are matched by identifier. A restacked list counts as a change whatever
    // `except` names; otherwise the indices, which refer to `now`, decide, and a change to
    // `except` alone gives false.
    const CowChanges changes = now.changesSince(before, CowSameID{});
    return changes.isRestacked()
        || std::any_of(changes.indices.begin(), changes.indices.end(), [&](size_t i) { return now[i].id != except; });
}
