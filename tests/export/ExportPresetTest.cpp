/*
 * Checks the built-in export presets and the settings they give for a composition. A composition
 * from compositionOf goes to recommendedFor, settingsFor or defaultFor, and the result is compared
 * with tables of expected values. Codec and bitrates come from the preset, while timing, sample
 * rate and motion blur come from the composition. A preset without a size of its own takes the
 * composition's.
 */
#include "export/ExportPreset.h"

#include "model/project/Composition.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The audible case adds one audio layer as long as the composition. Its random identifier belongs
// to no asset, so these tests depend on the layer being there, not on readable media.
Composition compositionOf(QMSize size, bool audible = true)
{
    Composition composition = Composition::make({.size = size});
    if (audible)
        composition.layers = CowVector<Layer>(
            std::vector<Layer>{Layer(QStringLiteral("Music"), LayerContent::audio(QUuid::createUuid()),
                                     QMTimeRange(QMTime::zero, composition.duration))});
    return composition;
}

} // namespace

TEST(ExportPresetTest, BuiltInsInSheetOrderWithUniqueIds)
{
    const std::vector<ExportPreset>& all = ExportPreset::all();
    // Stops the test before the loop, which indexes the ten ids by position: a longer list would
    // read past the end of the array.
    ASSERT_EQ(all.size(), 10u);
    const char* ids[] = {"match",  "youtube.1080", "youtube.4k", "vertical.1080", "square.1080",
                         "master", "alpha.prores", "alpha.hevc", "video.silent",  "audio.master"};
    std::set<QString> seen;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, QLatin1String(ids[i]));
        seen.insert(all[i].id);
    }
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_EQ(ExportPreset::alphaProRes().codec, ExportCodec::proRes4444);
    EXPECT_EQ(ExportPreset::alphaHEVC().codec, ExportCodec::hevcWithAlpha);
    EXPECT_EQ(ExportPreset::vertical1080().size, QMSize(1080, 1920));
    EXPECT_EQ(ExportPreset::alphaProRes().detail,
              QStringLiteral("MOV with alpha channel, composition size \u2014 for other editing apps"));
    EXPECT_EQ(ExportPreset::youTube4K().detail, QStringLiteral("3840 \u00d7 2160, 45 Mbps"));
}

TEST(ExportPresetTest, RecommendationFollowsTheShape)
{
    // The rows sit near the points where the answer changes. At a height of 1440, a width of 2560
    // gives youtube.1080 and 2561 gives youtube.4k. By shape, 1080 / 1920 = 0.56 is vertical, 750
    // / 1000 = 0.75 is square, and 1200 / 1000 = 1.2 is already wide. The last row has a height of
    // zero, for which there is no ratio.
    const struct {
        QMSize size;
        const char* id;
    } cases[] = {
        {{1920, 1080}, "youtube.1080"}, {{3840, 2160}, "youtube.4k"},    {{2560, 1440}, "youtube.1080"},
        {{2561, 1440}, "youtube.4k"},   {{1080, 1920}, "vertical.1080"}, {{1080, 1350}, "square.1080"},
        {{1080, 1080}, "square.1080"},  {{750, 1000}, "square.1080"},    {{1200, 1000}, "youtube.1080"},
        {{1440, 1080}, "youtube.1080"}, {{1920, 0}, "vertical.1080"},
    };
    for (const auto& c : cases) {
        const Composition composition = compositionOf(c.size);
        EXPECT_EQ(ExportPreset::recommendedFor(composition).id, QLatin1String(c.id))
            << c.size.width << " x " << c.size.height;
    }
    // A 4:3 composition gets the preset's own size.
    const ExportSettings settings = ExportSettings::defaultFor(compositionOf({1440, 1080}));
    EXPECT_EQ(settings.size, QMSize(1920, 1080));
    EXPECT_EQ(settings.codec, ExportCodec::h264);
}

TEST(ExportPresetTest, SettingsTakeTheCompositionsTimingAndSound)
{
    // The odd height is what the even-size checks further down need: 1001 is written as 1002,
    // while 1000 stays.
    Composition composition = compositionOf({1000, 1001});
    composition.frameRate = FrameRate::fps29_97;
    composition.audioSampleRate = 44100;
    composition.motionBlurEnabled = true;
    composition.motionBlurShutterAngle = 90;
    for (const ExportPreset& preset : ExportPreset::all()) {
        const ExportSettings settings = preset.settingsFor(composition);
        SCOPED_TRACE(preset.id.toStdString());
        EXPECT_EQ(settings.codec, preset.codec);
        EXPECT_EQ(settings.channels, preset.channels);
        // The settings keep the odd 1001; the rounding shows in pixelWidth() and pixelHeight().
        EXPECT_EQ(settings.size, preset.size.value_or(composition.size));
        EXPECT_EQ(settings.frameRate, FrameRate::fps29_97);
        EXPECT_EQ(settings.audioSampleRate, 44100);
        EXPECT_EQ(settings.audioChannels, 2);
        EXPECT_TRUE(settings.enableMotionBlur);
        EXPECT_EQ(settings.motionBlurShutterAngle, 90);
        EXPECT_EQ(settings.range, QMTimeRange(QMTime::zero, composition.duration));
        EXPECT_EQ(settings.videoBitrateMbps, preset.videoBitrateMbps);
        EXPECT_EQ(settings.audioBitrateKbps, preset.audioBitrateKbps);
    }
    // The composition's size, written even.
    const ExportSettings match = ExportPreset::matchComposition().settingsFor(composition);
    EXPECT_EQ(match.pixelWidth(), 1000);
    EXPECT_EQ(match.pixelHeight(), 1002);

    const QMTimeRange workArea(QMTime::fromSeconds(2), QMTime::fromSeconds(3));
    composition.workArea = workArea;
    // The range follows the work area once there is one: it starts at 2 s and lasts 3 s, so it
    // ends at 5 s.
    EXPECT_EQ(ExportPreset::master().settingsFor(composition).range, workArea);
}

TEST(ExportPresetTest, NothingAudibleDropsTheSoundTrackOnly)
{
    const Composition silent = compositionOf({1920, 1080}, false);
    // Without anything to hear, a movie preset falls back to videoOnly. audioMaster stays
    // audioOnly, since taking its sound away would leave no channel.
    const struct {
        const ExportPreset& preset;
        ExportMediaChannels channels;
        const char* extension;
    } cases[] = {
        {ExportPreset::matchComposition(), ExportMediaChannels::videoOnly, "mp4"},
        {ExportPreset::alphaProRes(), ExportMediaChannels::videoOnly, "mov"},
        {ExportPreset::silentVideo(), ExportMediaChannels::videoOnly, "mp4"},
        {ExportPreset::audioMaster(), ExportMediaChannels::audioOnly, "m4a"},
    };
    for (const auto& c : cases) {
        const ExportSettings settings = c.preset.settingsFor(silent);
        EXPECT_EQ(settings.channels, c.channels) << c.preset.id.toStdString();
        EXPECT_EQ(settings.fileExtension(), QLatin1String(c.extension));
    }
}
