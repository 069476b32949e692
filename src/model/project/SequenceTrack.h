#pragma once

// One row of a sequence: clips name it through their track identifier. A
// track has no stored kind; a name beginning with "A" makes it an audio track.

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <utility>

struct SequenceTrack {
    QUuid id;
    QString name;
    bool isMuted = false;
    bool isLocked = false;

    explicit SequenceTrack(QString name, bool isMuted = false, bool isLocked = false, QUuid id = QUuid::createUuid())
        : id(id), name(std::move(name)), isMuted(isMuted), isLocked(isLocked)
    {
    }

    // Case-sensitive: "Audio" is an audio track, "audio" and "Music" are not.
    bool isAudio() const { return name.startsWith(QLatin1Char('A')); }

    bool operator==(const SequenceTrack&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(id);
        h.add(name);
        h.add(isMuted);
        h.add(isLocked);
    }
};

QM_DECLARE_HASH(SequenceTrack)

// {"id", "n", "m", "l"}; only "id" is required, a missing name reads as "Track".
QJsonValue toJson(const SequenceTrack& track);
template <>
SequenceTrack fromJson<SequenceTrack>(const json::Value& json);
