#pragma once

// A folder of the project's media library. It exists only in the project (no
// folder on disk) and holds nothing itself: assets and child folders name it
// by identifier, and its own place in the tree is its parent's identifier.

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// An aggregate: `MediaFolder{.name = ..., .parentFolderID = ...}` gets a new
// identifier and the current date. Nothing is checked: the parent need not
// name an existing folder.
struct MediaFolder {
    QUuid id = QUuid::createUuid();
    QString name{};                        // need not be unique
    std::optional<QUuid> parentFolderID{}; // none: top level of the library
    QDateTime dateCreated = QDateTime::currentDateTimeUtc();

    bool operator==(const MediaFolder&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(MediaFolder)

// {"id", "n", "p", "c"}; "p" is written only for a folder with a parent and is
// the only key that may be missing when read.
QJsonValue toJson(const MediaFolder& folder);
template <>
MediaFolder fromJson<MediaFolder>(const json::Value& json);
