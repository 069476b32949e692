/*
 * Carries a saved preset between the export sheet's settings, the form shared with built-in
 * presets, and JSON. The two sides and the codec stay optional in the stored form, so an object
 * lacking one of them is written back still lacking it. Defaults are filled in only on the way
 * out: size() needs both sides, and asBuiltIn() takes H.264 when no codec is stored.
 */
#include "export/UserExportPreset.h"

#include "platform/json/JsonDecode.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// JSON text cannot hold a number that is not finite, but a reader may turn
// an overlong one into infinity; such a value is as unreadable as a wrong type.
double finitePresetNumber(const json::Value& value)
{
    // The thrown DecodeError is the type the preset store catches for each entry, so one such
    // number makes only its own preset unreadable, not the whole list.
    const double number = json::number(value);
    if (!std::isfinite(number))
        throw DecodeError::dataCorrupted(QStringLiteral("The number is not finite."));
    return number;
}

} // namespace

// Sets both sides or neither, and always a codec. A lone side or an absent codec can therefore
// come only from decoding or from setting the fields directly.
UserExportPreset::UserExportPreset(QString name, std::optional<QMSize> size, double videoBitrateMbps,
                                   double audioBitrateKbps, ExportMediaChannels channels, ExportCodec codec, QUuid id)
    : id(id), name(std::move(name)), videoBitrateMbps(videoBitrateMbps), audioBitrateKbps(audioBitrateKbps),
      channels(channels), codec(codec)
{
    if (size) {
        sizeWidth = size->width;
        sizeHeight = size->height;
    }
}

// Frame rate, audio format, range and motion blur are dropped. Each call creates a new id, so
// saving the same settings twice under one name gives two distinct presets.
UserExportPreset UserExportPreset::fromSettings(const QString& name, const ExportSettings& settings,
                                                bool matchCompositionSize)
{
    return UserExportPreset(name, matchCompositionSize ? std::nullopt : std::optional<QMSize>(settings.size),
                            settings.videoBitrateMbps, settings.audioBitrateKbps, settings.channels, settings.codec);
}

std::optional<QMSize> UserExportPreset::size() const
{
    // Tests whether the sides are present, not their values: a stored width of 0 still counts as a
    // side.
    if (sizeWidth && sizeHeight)
        return QMSize(*sizeWidth, *sizeHeight);
    return std::nullopt;
}

ExportPreset UserExportPreset::asBuiltIn() const
{
    const ExportCodec videoCodec = codec.value_or(ExportCodec::h264);
    ExportPreset preset;
    preset.id = QStringLiteral("user.") + json::uuidText(id);
    preset.name = name;
    preset.detail = QCoreApplication::translate("UserExportPreset", "Saved preset \u00b7 %1 \u00b7 %2")
                        .arg(displayName(channels), displayName(videoCodec));
    preset.size = size();
    preset.videoBitrateMbps = videoBitrateMbps;
    preset.audioBitrateKbps = audioBitrateKbps;
    preset.channels = channels;
    preset.codec = videoCodec;
    return preset;
}

void UserExportPreset::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(sizeWidth);
    h.add(sizeHeight);
    h.add(videoBitrateMbps);
    h.add(audioBitrateKbps);
    h.add(int(channels));
    // -1 marks an absent codec rather than treating it as H.264, because operator== tells the two
    // apart as well.
    h.add(codec ? int(*codec) : -1);
}

QJsonValue toJson(const UserExportPreset& preset)
{
    QJsonObject object;
    object.insert(QLatin1String("id"), json::uuidText(preset.id));
    object.insert(QLatin1String("name"), preset.name);
    // Each side is written on its own account, without going through size(), so a lone side
    // survives a round trip.
    if (preset.sizeWidth)
        object.insert(QLatin1String("sizeWidth"), *preset.sizeWidth);
    if (preset.sizeHeight)
        object.insert(QLatin1String("sizeHeight"), *preset.sizeHeight);
    object.insert(QLatin1String("videoBitrateMbps"), preset.videoBitrateMbps);
    object.insert(QLatin1String("audioBitrateKbps"), preset.audioBitrateKbps);
    object.insert(QLatin1String("channels"), rawValue(preset.channels));
    if (preset.codec)
        object.insert(QLatin1String("codec"), rawValue(*preset.codec));
    return object;
}

// Numbers are checked only for being finite; the limits on bitrates and sides belong to
// ExportSettings::validate(). The first failing key ends the decoding with its exception, so no
// half-filled preset is returned.
template <>
UserExportPreset fromJson<UserExportPreset>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    UserExportPreset preset;
    preset.id = json::required(obj, QLatin1String("id"), json::uuid);
    preset.name = json::required(obj, QLatin1String("name"), json::string);
    preset.sizeWidth = json::optional(obj, QLatin1String("sizeWidth"), finitePresetNumber);
    preset.sizeHeight = json::optional(obj, QLatin1String("sizeHeight"), finitePresetNumber);
    preset.videoBitrateMbps = json::required(obj, QLatin1String("videoBitrateMbps"), finitePresetNumber);
    preset.audioBitrateKbps = json::required(obj, QLatin1String("audioBitrateKbps"), finitePresetNumber);
    preset.channels = json::required(obj, QLatin1String("channels"), enumFromJson<ExportMediaChannels>);
    preset.codec = json::optional(obj, QLatin1String("codec"), enumFromJson<ExportCodec>);
    return preset;
}
