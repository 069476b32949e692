#pragma once

// What a drag of a behaviour or of a composition carries: the item's
// identifier, nothing else. Behaviour rows and composition rows of the
// library send them; the timeline looks the item up and ignores one that
// names nothing.
//
// Each travels in QMimeData under its own format, and under no other, as
// compact JSON with one member: {"behaviorID":"entrance.fade-in"} and
// {"compositionID":"0A1B…"} (the identifier upper-case without braces).
// Readers ignore other members; a missing member, one that is not a string
// or (for a composition) not an identifier reads as none.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

class QMimeData;

struct BehaviorDrag {
    QString behaviorID;

    // "com.quorvale.quillmoor.behavior"
    static QString mimeType();
    QByteArray encoded() const;
    static std::optional<BehaviorDrag> decoded(const QByteArray& bytes);
    // Drag data offering this one payload and no other format.
    QMimeData* mimeData() const;
    // The payload the data carries, if any.
    static std::optional<BehaviorDrag> payload(const QMimeData& data);
};

struct CompositionDrag {
    QUuid compositionID;

    // "com.quorvale.quillmoor.composition"
    static QString mimeType();
    QByteArray encoded() const;
    static std::optional<CompositionDrag> decoded(const QByteArray& bytes);
    QMimeData* mimeData() const;
    static std::optional<CompositionDrag> payload(const QMimeData& data);
};
