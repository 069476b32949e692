/*
 * Builds a fixed list of export presets once and turns a preset plus a composition into the
 * settings an export runs with. The named accessors reach into that list through an enum whose
 * values are list positions, so enum and list must keep the same order. For a default export,
 * recommendedFor picks a preset by the composition's shape and width, and settingsFor then fills
 * in whatever the preset leaves to the composition.
 */
#include "export/ExportPreset.h"

#include "model/project/Composition.h"

#include <QCoreApplication>

namespace {

// Positions in the list of built-in presets.
enum class BuiltIn { match, youTube1080, youTube4K, vertical, square, master, proRes, hevc, silent, audio };

// The presets' names and summaries, translated in the context "ExportPreset".
struct PresetText {
    Q_DECLARE_TR_FUNCTIONS(ExportPreset)
};

// The entries are filled by position in the order of ExportPreset's members: id, name, detail,
// size, video Mbps, audio kbps, channels, codec. The two bitrates are both plain numbers, so
// swapping them would still compile.
std::vector<ExportPreset> makeBuiltIns()
{
    using M = ExportMediaChannels;
    using C = ExportCodec;
    // Made on first use, after the application object, so that the names can be translated.
    return {
        {QStringLiteral("match"), PresetText::tr("Match Composition"),
         PresetText::tr("Same size and frame rate as the composition"), std::nullopt, 16, 192, M::videoAndAudio,
         C::h264},
        {QStringLiteral("youtube.1080"), PresetText::tr("YouTube 1080p"), PresetText::tr("1920 \u00d7 1080, 16 Mbps"),
         QMSize(1920, 1080), 16, 192, M::videoAndAudio, C::h264},
        {QStringLiteral("youtube.4k"), PresetText::tr("YouTube 4K"), PresetText::tr("3840 \u00d7 2160, 45 Mbps"),
         QMSize(3840, 2160), 45, 192, M::videoAndAudio, C::h264},
        {QStringLiteral("vertical.1080"), PresetText::tr("Shorts / Reels / TikTok"),
         PresetText::tr("1080 \u00d7 1920, 12 Mbps"), QMSize(1080, 1920), 12, 192, M::videoAndAudio, C::h264},
        {QStringLiteral("square.1080"), PresetText::tr("Instagram Feed"), PresetText::tr("1080 \u00d7 1080, 10 Mbps"),
         QMSize(1080, 1080), 10, 192, M::videoAndAudio, C::h264},
        {QStringLiteral("master"), PresetText::tr("High Quality Master"), PresetText::tr("Composition size, 60 Mbps"),
         std::nullopt, 60, 320, M::videoAndAudio, C::h264},
        {QStringLiteral("alpha.prores"), PresetText::tr("Transparent (ProRes 4444)"),
         PresetText::tr("MOV with alpha channel, composition size \u2014 for other editing apps"), std::nullopt, 60,
         320, M::videoAndAudio, C::proRes4444},
        {QStringLiteral("alpha.hevc"), PresetText::tr("Transparent (HEVC)"),
         PresetText::tr("Small MOV with alpha channel, composition size"), std::nullopt, 20, 192, M::videoAndAudio,
         C::hevcWithAlpha},
        {QStringLiteral("video.silent"), PresetText::tr("Video Only (Silent)"),
         PresetText::tr("H.264 MP4 with no audio track"), std::nullopt, 16, 192, M::videoOnly, C::h264},
        {QStringLiteral("audio.master"), PresetText::tr("Audio Only"), PresetText::tr("AAC M4A, 320 kbps"),
         std::nullopt, 16, 320, M::audioOnly, C::h264},
    };
}

const ExportPreset& builtIn(BuiltIn which)
{
    // The index is not range-checked. A preset inserted mid-list without its enum value at the
    // same place would make later accessors return the wrong preset.
    return ExportPreset::all()[size_t(which)];
}

} // namespace

const std::vector<ExportPreset>& ExportPreset::all()
{
    // A function-local static is initialised once, even with several threads calling. The texts
    // therefore keep the language in force at the first call.
    static const std::vector<ExportPreset> presets = makeBuiltIns();
    return presets;
}

// This and the accessors below return references into the static list, which stay valid until the
// program's statics are destroyed.
const ExportPreset& ExportPreset::matchComposition()
{
    return builtIn(BuiltIn::match);
}
const ExportPreset& ExportPreset::youTube1080()
{
    return builtIn(BuiltIn::youTube1080);
}
const ExportPreset& ExportPreset::youTube4K()
{
    return builtIn(BuiltIn::youTube4K);
}
const ExportPreset& ExportPreset::vertical1080()
{
    return builtIn(BuiltIn::vertical);
}
const ExportPreset& ExportPreset::square1080()
{
    return builtIn(BuiltIn::square);
}
const ExportPreset& ExportPreset::master()
{
    return builtIn(BuiltIn::master);
}
const ExportPreset& ExportPreset::alphaProRes()
{
    return builtIn(BuiltIn::proRes);
}
const ExportPreset& ExportPreset::alphaHEVC()
{
    return builtIn(BuiltIn::hevc);
}
const ExportPreset& ExportPreset::silentVideo()
{
    return builtIn(BuiltIn::silent);
}
const ExportPreset& ExportPreset::audioMaster()
{
    return builtIn(BuiltIn::audio);
}

ExportSettings ExportPreset::settingsFor(const Composition& composition) const
{
    ExportSettings settings;
    settings.codec = codec;
    // A preset's own size may differ in shape from the composition; the session scales the picture
    // to fit and centres it. A 1080 by 1350 composition in the square preset is scaled by 0.8 to
    // 864 by 1080, leaving 108 pixels at each side.
    settings.size = size.value_or(composition.size);
    settings.frameRate = composition.frameRate;
    settings.videoBitrateMbps = videoBitrateMbps;
    settings.audioBitrateKbps = audioBitrateKbps;
    settings.channels = channels;
    // A composition with nothing to hear gets no (silent) audio track.
    if (channels == ExportMediaChannels::videoAndAudio && composition.audibleLayers().empty())
        settings.channels = ExportMediaChannels::videoOnly;
    settings.audioSampleRate = composition.audioSampleRate;
    settings.audioChannels = 2;
    // The range goes on as given; validateExport cuts it to the composition's full range.
    settings.range = composition.renderRange();
    settings.enableMotionBlur = composition.motionBlurEnabled;
    settings.motionBlurShutterAngle = composition.motionBlurShutterAngle;
    return settings;
}

const ExportPreset& ExportPreset::recommendedFor(const Composition& composition)
{
    // The shape is tested before the width, so a tall 2160 by 3840 composition (0.5625) gets the
    // vertical preset, not 4K. 1080 by 1350 (0.8) gets the square one.
    const double ratio = composition.aspectRatio();
    if (ratio < 0.75)
        return vertical1080();
    if (ratio < 1.2)
        return square1080();
    // A width of exactly 2560 stays at 1080p; 3840 goes to 4K.
    if (composition.size.width > 2560)
        return youTube4K();
    return youTube1080();
}

// Covers the same members that the defaulted operator== compares. A member added to the struct
// joins the comparison by itself but has to be added here by hand.
void ExportPreset::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(detail);
    h.add(size);
    h.add(videoBitrateMbps);
    h.add(audioBitrateKbps);
    h.add(int(channels));
    h.add(int(codec));
}

ExportSettings ExportSettings::defaultFor(const Composition& composition)
{
    // A 1280 by 720 composition gets the 1080p preset here, so by default it is written enlarged
    // at 1920 by 1080.
    return ExportPreset::recommendedFor(composition).settingsFor(composition);
}
