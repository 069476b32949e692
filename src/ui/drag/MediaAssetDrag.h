#pragma once

// What a drag of a media asset carries inside the program: the asset's
// identifier, nothing else. Asset rows send it; folder rows of the media
// library and the timeline take it and look the asset up in their project.
//
// It travels in QMimeData under its own format as compact JSON, one object
// with the single key "assetID" whose value is the identifier upper-case
// without braces: {"assetID":"0A1B…"}. Each line of the format's data is
// one dragged item and is read on its own; an item that is not such an
// object (a missing key, a value that is no identifier) is passed over
// without a word. Readers accept the identifier in lower case too and
// ignore keys they do not know.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QMimeData;
class QObject;

struct MediaAssetDrag {
    QUuid assetID;

    // "com.quorvale.quillmoor.asset"
    static QString mimeType();

    // The payload as it travels: one compact JSON object.
    QByteArray encoded() const;
    // One item; none unless it is a JSON object whose "assetID" is a string
    // holding an identifier in its 36-character form.
    static std::optional<MediaAssetDrag> decoded(const QByteArray& item);

    // Drag data offering this one payload and no other format.
    QMimeData* mimeData() const;

    // Whether the data carries the payload's format at all.
    static bool isCarriedBy(const QMimeData& data);
    // The payloads the data carries, item by item in their order; items that
    // do not decode are left out.
    static std::vector<MediaAssetDrag> payloads(const QMimeData& data);
    // Reads the drop's payloads now, while its data is alive, and hands
    // each one to `receive` later, through one queued call per payload on
    // `receiver`'s thread, once the drop handler has returned. Nothing is
    // called once `receiver` is gone.
    static void load(const QMimeData& data, QObject* receiver, std::function<void(const QUuid&)> receive);
};
