/*
 * Keeps the user's presets as one JSON array under a single key of a per-user INI file. Every
 * change reads the whole list, edits it and writes it back through settings opened for that call,
 * so nothing is cached between calls. Entries that do not decode are left out of what load()
 * returns but carried through each write. When the stored value is not an array at all, changes
 * are refused and it stays as it was.
 */
#include "export/UserExportPresetStore.h"

#include "platform/json/JsonWriter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <utility>
#include <memory>

namespace {

std::unique_ptr<QSettings> presetSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                                       QStringLiteral("Quillmoor"));
}

// The stored array as it stands, each entry beside the preset it reads as.
struct StoredPresetList {
    bool readable = true; // false: a value is stored that is not a JSON array
    QJsonArray entries;
    // Runs parallel to entries: the same index means the same preset in both, which
    // unreadableEntries() and remove() rely on.
    std::vector<std::optional<UserExportPreset>> presets; // one per entry; none: unreadable

    static StoredPresetList read(const QSettings& settings)
    {
        StoredPresetList list;
        const QVariant value = settings.value(QLatin1String(UserExportPresetStore::settingsKey));
        // Nothing stored yet counts as a readable, empty list, so the first save() or add() goes
        // through.
        if (!value.isValid())
            return list;
        // The list is stored as bytes; text, as a hand-edited file holds it, reads the same.
        const int type = value.typeId();
        // QSettings reads an INI value with unquoted commas as a string list, for example. Such a
        // value is marked unreadable here rather than converted, so a later write cannot replace
        // it.
        if (type != QMetaType::QByteArray && type != QMetaType::QString) {
            list.readable = false;
            return list;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray()) {
            list.readable = false;
            return list;
        }
        list.entries = document.array();
        for (const QJsonValue& entry : std::as_const(list.entries)) {
            try {
                list.presets.push_back(fromJson<UserExportPreset>(entry));
            } catch (const DecodeError&) {
                // The empty slot keeps the indexes aligned and lets decoding go on with the next
                // entry.
                list.presets.push_back(std::nullopt);
            }
        }
        return list;
    }

    QJsonArray unreadableEntries() const
    {
        QJsonArray kept;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!presets[size_t(i)])
                kept.append(entries.at(i));
        }
        return kept;
    }
};

// The bytes are made before the settings are touched, so a list that cannot be written as JSON
// leaves the stored one alone. sync() forces the write now; without it status() could not yet
// report a file that cannot be written.
bool writePresetEntries(QSettings& settings, const QJsonArray& entries)
{
    QByteArray bytes;
    try {
        bytes = JsonWriter::write(entries);
    } catch (const JsonWriteError&) {
        return false;
    }
    settings.setValue(QLatin1String(UserExportPresetStore::settingsKey), bytes);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

namespace UserExportPresetStore {

// An unreadable list gives an empty result, just as an absent one does; only the functions that
// write report the difference, by returning false.
std::vector<UserExportPreset> load()
{
    const StoredPresetList stored = StoredPresetList::read(*presetSettings());
    std::vector<UserExportPreset> result;
    for (const std::optional<UserExportPreset>& preset : stored.presets) {
        if (preset)
            result.push_back(*preset);
    }
    return result;
}

// Replaces all readable presets with the given ones, in their order, and puts the unreadable
// entries last. With A, an undecodable entry and B stored, saving B and A leaves B, A and then the
// undecodable entry.
bool save(const std::vector<UserExportPreset>& presets)
{
    const std::unique_ptr<QSettings> settings = presetSettings();
    const StoredPresetList stored = StoredPresetList::read(*settings);
    if (!stored.readable)
        return false;
    QJsonArray entries;
    for (const UserExportPreset& preset : presets)
        entries.append(toJson(preset));
    for (const QJsonValue& kept : stored.unreadableEntries())
        entries.append(kept);
    return writePresetEntries(*settings, entries);
}

// Appends without comparing ids. The entries already there are written back as stored, not
// re-encoded, so keys that decoding ignores are kept.
bool add(const UserExportPreset& preset)
{
    const std::unique_ptr<QSettings> settings = presetSettings();
    StoredPresetList stored = StoredPresetList::read(*settings);
    if (!stored.readable)
        return false;
    stored.entries.append(toJson(preset));
    return writePresetEntries(*settings, stored.entries);
}

bool remove(const QUuid& id)
{
    const std::unique_ptr<QSettings> settings = presetSettings();
    const StoredPresetList stored = StoredPresetList::read(*settings);
    if (!stored.readable)
        return false;
    QJsonArray entries;
    for (qsizetype i = 0; i < stored.entries.size(); ++i) {
        const std::optional<UserExportPreset>& preset = stored.presets[size_t(i)];
        // The test for an empty slot comes first: it keeps the undecodable entry and guards the
        // access to the id. Every entry with the id is dropped; if none has it, the same list is
        // written again and the result is still true when that succeeds.
        if (!preset || preset->id != id)
            entries.append(stored.entries.at(i));
    }
    return writePresetEntries(*settings, entries);
}

QString unreadableMessage()
{
    return QCoreApplication::translate("UserExportPresetStore",
                                       "The saved export presets could not be updated; they were left as they were.");
}

} // namespace UserExportPresetStore
