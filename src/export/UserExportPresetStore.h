#pragma once

// The user's saved export presets, kept in the application settings as one
// JSON array under "export.userPresets" and shared by every window. Each
// call reads or writes the whole list on the caller's thread (the GUI
// thread).
//
// What cannot be read is never thrown away: an entry that does not read as
// a preset (written by a newer version, or edited by hand) is left out of
// the list but written back as it stood, and a stored value that is not a
// JSON array at all is left untouched rather than replaced.

#include "export/UserExportPreset.h"

#include <vector>

namespace UserExportPresetStore {

inline constexpr char settingsKey[] = "export.userPresets";

// The readable presets in stored order; none when nothing is stored or the
// stored value is not a JSON array.
std::vector<UserExportPreset> load();

// Replaces the stored presets with `presets`, keeping the entries that could
// not be read after them. False, and nothing written, when the stored value
// cannot be read as a list, a preset holds a number JSON cannot carry, or
// the settings cannot be written.
bool save(const std::vector<UserExportPreset>& presets);

// Appends `preset`; a repeated name or identifier is kept as well. False as
// for save().
bool add(const UserExportPreset& preset);

// Drops every readable preset with this identifier and writes back the rest,
// also when none matched. False as for save().
bool remove(const QUuid& id);

// What the export sheet says when save(), add() or remove() return false.
QString unreadableMessage();

} // namespace UserExportPresetStore
