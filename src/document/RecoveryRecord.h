#pragma once

// An autosave snapshot left behind by a run that did not end cleanly, as the
// recovery window shows it: whose it is, when it was written and where it lies.

#include "platform/hash/Hasher.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

struct RecoveryRecord {
    QUuid projectID{};
    QString projectName{};                 // as recorded when the snapshot was written
    QDateTime savedAt{};                   // when the manifest was written
    std::optional<QString> originalPath{}; // the document's file, when one was given
    QUrl snapshotURL{};                    // a file URL

    const QUuid& id() const { return projectID; }

    bool operator==(const RecoveryRecord&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(projectID);
        h.add(projectName);
        h.add(savedAt);
        h.add(originalPath);
        h.add(snapshotURL.toString());
    }
};

QM_DECLARE_HASH(RecoveryRecord)
