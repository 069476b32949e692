#pragma once

// A preset the user saved from the export sheet: a name, the codec, the
// media, both bitrates and perhaps an output size. Everything else comes from
// the composition each time it is used, as with the built-in presets.

#include "export/ExportPreset.h"

#include <QJsonValue>
#include <QUuid>

#include <optional>

struct UserExportPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    std::optional<double> sizeWidth;
    std::optional<double> sizeHeight;
    double videoBitrateMbps = 16;
    double audioBitrateKbps = 192;
    ExportMediaChannels channels = ExportMediaChannels::videoAndAudio;
    std::optional<ExportCodec> codec; // none: H.264

    UserExportPreset() = default;
    UserExportPreset(QString name, std::optional<QMSize> size, double videoBitrateMbps, double audioBitrateKbps,
                     ExportMediaChannels channels, ExportCodec codec = ExportCodec::h264,
                     QUuid id = QUuid::createUuid());

    // The export sheet's settings under a new name; with `matchCompositionSize`
    // the preset keeps no size and follows each composition's own.
    static UserExportPreset fromSettings(const QString& name, const ExportSettings& settings,
                                         bool matchCompositionSize);

    // Both sides, or none: one side alone is no size.
    std::optional<QMSize> size() const;

    // The preset as the sheet lists it beside the built-in ones; its id is
    // "user." and the identifier, so it never meets a built-in id.
    ExportPreset asBuiltIn() const;

    bool operator==(const UserExportPreset&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(UserExportPreset)

// The stored form: an object with the field names as keys; the optional
// ones are written only when present.
QJsonValue toJson(const UserExportPreset& preset);
// Throws DecodeError for a missing key, a value of the wrong type or an
// unknown channels or codec name. Unknown keys are ignored.
template <>
UserExportPreset fromJson<UserExportPreset>(const json::Value& json);
