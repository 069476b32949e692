/*
 * Gives a media asset its other forms: a symbol name and a line of text for lists, a hash, and
 * JSON in both directions. The texts come from the stored facts alone, while fileExists asks the
 * disk anew at each call. The JSON writer and reader must agree on the key strings and on which
 * keys may be absent, so a change to one needs the same change in the other.
 */
#include "model/project/MediaAsset.h"

#include "model/animation/Rounding.h"
#include "platform/json/JsonBytes.h"
#include "platform/json/JsonDates.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// Truncated toward zero; a NaN shows as 0 and infinities as the 64-bit limits.
QString wholeNumber(double value)
{
    // Saturating matters because a plain cast of a double outside the 64-bit range is undefined
    // behaviour; a width of 1919.9 shows as 1919.
    return QString::number(saturatingInt64(value));
}

QString pictureSize(const QMSize& size)
{
    return QCoreApplication::translate("MediaAsset", "%1 x %2").arg(wholeNumber(size.width), wholeNumber(size.height));
}

} // namespace

QString symbolName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::video:
        return QStringLiteral("film");
    case MediaKind::audio:
        return QStringLiteral("waveform");
    case MediaKind::image:
        return QStringLiteral("photo");
    }
    return QString(); // unreachable for a declared kind
}

QString MediaAsset::fileName() const
{
    // Works on the text of the path without touching the disk; a path that is empty or ends in a
    // slash gives an empty name.
    return QFileInfo(path).fileName();
}

bool MediaAsset::fileExists() const
{
    // A path still relative, as inside a package before it is resolved, is looked up from the
    // process's working directory. A link whose target is gone counts as missing.
    return QFileInfo::exists(path);
}

QString MediaAsset::displaySubtitle() const
{
    switch (kind) {
    case MediaKind::video:
        // Without a frame rate a dash takes its place, so such a video reads "1920 x 1080 - -".
        return QCoreApplication::translate("MediaAsset", "%1 - %2")
            .arg(pictureSize(naturalSize), frameRate ? frameRate->displayName() : QStringLiteral("-"));
    case MediaKind::audio: {
        // Only a count of exactly 1 is put in words; 2 gives "2 ch" and 0 gives "0 ch".
        const QString channels = audioChannelCount == 1
                                   ? QCoreApplication::translate("MediaAsset", "mono")
                                   : QCoreApplication::translate("MediaAsset", "%1 ch").arg(audioChannelCount);
        return QCoreApplication::translate("MediaAsset", "%1 - %2 Hz").arg(channels, wholeNumber(audioSampleRate));
    }
    case MediaKind::image:
        return pictureSize(naturalSize);
    }
    return QString();
}

// Feeds the same fields that the defaulted operator== compares, in the order they are declared. A
// new field belongs here too, or assets that differ only in it would hash alike.
void MediaAsset::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(int(kind));
    h.add(path);
    h.add(bookmark);
    h.add(duration);
    h.add(naturalSize);
    h.add(frameRate);
    h.add(hasVideoTrack);
    h.add(hasAudioTrack);
    h.add(audioChannelCount);
    h.add(audioSampleRate);
    h.add(fileSizeBytes);
    h.add(dateAdded);
    h.add(folderID);
}

QJsonValue toJson(const MediaAsset& asset)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(asset.id));
    obj.insert(QStringLiteral("name"), asset.name);
    obj.insert(QStringLiteral("kind"), enumToJson(asset.kind));
    obj.insert(QStringLiteral("path"), asset.path);
    if (asset.bookmark)
        obj.insert(QStringLiteral("bookmark"), json::fromBytes(*asset.bookmark));
    obj.insert(QStringLiteral("duration"), toJson(asset.duration));
    obj.insert(QStringLiteral("naturalSize"), toJson(asset.naturalSize));
    if (asset.frameRate)
        obj.insert(QStringLiteral("frameRate"), toJson(*asset.frameRate));
    obj.insert(QStringLiteral("hasVideoTrack"), asset.hasVideoTrack);
    obj.insert(QStringLiteral("hasAudioTrack"), asset.hasAudioTrack);
    obj.insert(QStringLiteral("audioChannelCount"), asset.audioChannelCount);
    obj.insert(QStringLiteral("audioSampleRate"), asset.audioSampleRate);
    obj.insert(QStringLiteral("fileSizeBytes"), asset.fileSizeBytes);
    obj.insert(QStringLiteral("dateAdded"), json::fromDate(asset.dateAdded));
    if (asset.folderID)
        obj.insert(QStringLiteral("folderID"), json::fromUuid(*asset.folderID));
    return obj;
}

// Names every field, so the struct's defaults, such as a fresh identifier or the current date,
// cannot slip into a loaded asset. A field added to the struct but not here would silently take
// its default.
template <>
MediaAsset fromJson<MediaAsset>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const auto key = [](const char* k) { return QLatin1String(k); };
    return MediaAsset{
        .id = json::required(obj, key("id"), json::uuid),
        .name = json::required(obj, key("name"), json::string),
        .kind = json::required(obj, key("kind"), enumFromJson<MediaKind>),
        .path = json::required(obj, key("path"), json::string),
        .bookmark = json::optional(obj, key("bookmark"), json::bytes),
        .duration = json::required(obj, key("duration"), fromJson<QMTime>),
        .naturalSize = json::required(obj, key("naturalSize"), fromJson<QMSize>),
        .frameRate = json::optional(obj, key("frameRate"), fromJson<FrameRate>),
        .hasVideoTrack = json::required(obj, key("hasVideoTrack"), json::boolean),
        .hasAudioTrack = json::required(obj, key("hasAudioTrack"), json::boolean),
        .audioChannelCount = json::required(obj, key("audioChannelCount"), json::int64),
        .audioSampleRate = json::required(obj, key("audioSampleRate"), json::number),
        .fileSizeBytes = json::required(obj, key("fileSizeBytes"), json::int64),
        .dateAdded = json::required(obj, key("dateAdded"), json::isoDateFromJson),
        .folderID = json::optional(obj, key("folderID"), json::uuid),
    };
}
