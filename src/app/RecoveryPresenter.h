#pragma once

// After a run that did not end cleanly: one alert for all the projects with
// unsaved work, offering to recover them (each snapshot copied to a project
// file of its own in the "Recovered" folder and opened), discard them, or
// decide later (they are kept, and offered again at the next launch). A
// snapshot that cannot be recovered is kept in a folder of its own and
// offered no more. The user's own project files are never touched.

#include "document/RecoveryRecord.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace RecoveryPresenter {

enum class Response { recover, discard, decideLater };

struct Hooks {
    // The question: message, informative text; the button chosen.
    std::function<Response(const QString& message, const QString& informative)> ask;
    // A critical alert: message, informative text.
    std::function<void(const QString& message, const QString& informative)> alert;
    // Opens a project file as a document; the reason it failed, or none.
    std::function<std::optional<QString>(const QString& path)> open;
};

// Asks once and carries the answer out; nothing for an empty list.
void present(const std::vector<RecoveryRecord>& records, const Hooks& hooks);

// "Recover unsaved work?" for one record, else "Recover N projects with unsaved work?".
QString message(const std::vector<RecoveryRecord>& records);
// One line per record: the name, " - autosaved " and the short date and time.
QString summary(const std::vector<RecoveryRecord>& records);
// The file name a recovered copy gets in `folder`: the project name with
// "/" made "-" ("Untitled" when blank) and " (Recovered).quillmoor", or
// " (Recovered 2).quillmoor" and onwards while a name is taken.
QString recoveredFileName(const QString& projectName, const QString& folder);
// Copies the record's snapshot into the "Recovered" folder; the copy's path.
// Throws FileError.
QString copyForRecovery(const RecoveryRecord& record);

} // namespace RecoveryPresenter
