#pragma once

// A disk folder that the user added to the file browser, kept in the project
// so that the browser lists it again (and could regain access to it).

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

struct BrowseFolder {
    QUuid id = QUuid::createUuid();
    QString name{};                       // shown in the browser: the folder's last path component
    QString path{};                       // standardised absolute path
    std::optional<QByteArray> bookmark{}; // none when no bookmark could be made

    bool operator==(const BrowseFolder&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(BrowseFolder)

// {"id", "n", "p", "bm"}; the bookmark (Base64) is written only when present
// and is the only key that may be missing when read.
QJsonValue toJson(const BrowseFolder& folder);
template <>
BrowseFolder fromJson<BrowseFolder>(const json::Value& json);
