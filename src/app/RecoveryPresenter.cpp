/*
 * Turns the user's one answer about leftover snapshots into file work. The question's texts are
 * built from the records, then each record is copied and opened, discarded, or handed to
 * RecoveryStore for later. All contact with the user and the documents goes through the hooks.
 */
#include "app/RecoveryPresenter.h"

#include "app/RecoveryStore.h"
#include "document/AutosaveService.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace {

// The recovery alerts' texts, translated in the context "RecoveryPresenter".
struct RecoveryText {
    Q_DECLARE_TR_FUNCTIONS(RecoveryPresenter)
};

// Failures end here as alerts, so a FileError from one record's copy does not keep the following
// records from being recovered.
void recoverOne(const RecoveryRecord& record, const RecoveryPresenter::Hooks& hooks)
{
    QString copy;
    try {
        copy = RecoveryPresenter::copyForRecovery(record);
    } catch (const FileError& error) {
        // Offered at every launch it would fail at every launch: the
        // snapshot is kept where the user can find it, and offered no more.
        QString informative = error.description();
        if (const std::optional<QString> kept = RecoveryStore::setAside(record))
            informative += QLatin1Char('\n') + RecoveryText::tr("Its snapshot is kept at %1.").arg(*kept);
        if (hooks.alert)
            hooks.alert(RecoveryText::tr("Could not recover \"%1\"").arg(record.projectName), informative);
        return;
    }
    // Without an open hook the result is an empty reason, not none, so the alert still tells the
    // user where the copy lies.
    const std::optional<QString> failure = hooks.open ? hooks.open(copy) : std::optional(QString());
    // The copy holds the work now; the snapshot is no longer needed.
    RecoveryStore::discard(record);
    if (failure && hooks.alert) {
        hooks.alert(RecoveryText::tr("The recovered copy of \"%1\" could not be opened").arg(record.projectName),
                    RecoveryText::tr("It was kept at %1.\n%2").arg(copy, *failure));
    }
}

} // namespace

namespace RecoveryPresenter {

QString message(const std::vector<RecoveryRecord>& records)
{
    if (records.size() == 1)
        return RecoveryText::tr("Recover unsaved work?");
    return RecoveryText::tr("Recover %1 projects with unsaved work?").arg(records.size());
}

QString summary(const std::vector<RecoveryRecord>& records)
{
    QStringList lines;
    const QLocale locale;
    for (const RecoveryRecord& record : records) {
        // Both values go into one arg call, so a project name that itself contains "%2" is not
        // filled in with the date.
        lines.append(
            RecoveryText::tr("%1 - autosaved %2")
                .arg(record.projectName, locale.toString(record.savedAt.toLocalTime(), QLocale::ShortFormat)));
    }
    return lines.join(QLatin1Char('\n'));
}

QString recoveredFileName(const QString& projectName, const QString& folder)
{
    return RecoveryStore::freeProjectFileName(projectName, folder, QStringLiteral("Recovered"));
}

QString copyForRecovery(const RecoveryRecord& record)
{
    const QString folder = RecoveryStore::recoveredDirectory();
    // The folder has to exist before the name is chosen and the file written; a failure here is
    // thrown as a FileError, like the others recoverOne turns into an alert.
    if (const auto failure = files::ensurePrivateFolder(folder))
        throw FileError(folder, QFileDevice::WriteError, *failure, FileError::Operation::createFolder);
    const QString target = folder + QLatin1Char('/') + recoveredFileName(record.projectName, folder);
    // The snapshot is only read here. It stays in place until recoverOne discards it, so a failed
    // write loses nothing.
    files::writePrivateFile(target, AutosaveService::readRecoveryFile(record.snapshotURL.toLocalFile()));
    return target;
}

void present(const std::vector<RecoveryRecord>& records, const Hooks& hooks)
{
    // With nobody to ask, no answer is assumed: the snapshots stay where they are.
    if (records.empty() || !hooks.ask)
        return;
    switch (hooks.ask(message(records), summary(records))) {
    case Response::recover:
        for (const RecoveryRecord& record : records)
            recoverOne(record, hooks);
        break;
    case Response::discard:
        for (const RecoveryRecord& record : records)
            RecoveryStore::discard(record);
        break;
    case Response::decideLater:
        RecoveryStore::defer(records);
        break;
    }
}

} // namespace RecoveryPresenter
