#pragma once

// A named starting point for an export: codec, media, bitrates and perhaps
// a size, completed by a composition into full settings. The ten built-in
// presets, and the user's saved presets converted, share this type.

#include "export/ExportSettings.h"

#include <QString>

#include <optional>
#include <vector>

struct Composition;

struct ExportPreset {
    QString id; // unique among built-in and saved presets
    QString name;
    QString detail;
    std::optional<QMSize> size; // none: the composition's own size
    double videoBitrateMbps = 16;
    double audioBitrateKbps = 192;
    ExportMediaChannels channels = ExportMediaChannels::videoAndAudio;
    ExportCodec codec = ExportCodec::h264;

    // The preset's settings for `composition`: its frame rate, sample rate,
    // render range and motion blur, stereo audio, and sound only when the
    // composition has something to hear.
    ExportSettings settingsFor(const Composition& composition) const;

    static const ExportPreset& matchComposition();
    static const ExportPreset& youTube1080();
    static const ExportPreset& youTube4K();
    static const ExportPreset& vertical1080();
    static const ExportPreset& square1080();
    static const ExportPreset& master();
    static const ExportPreset& alphaProRes();
    static const ExportPreset& alphaHEVC();
    static const ExportPreset& silentVideo();
    static const ExportPreset& audioMaster();
    // The ten built-in presets in the order the export sheet lists them.
    static const std::vector<ExportPreset>& all();

    // The built-in preset suggested by the composition's shape.
    static const ExportPreset& recommendedFor(const Composition& composition);

    bool operator==(const ExportPreset&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(ExportPreset)
