/*
 * Drives the audio operations of ProjectDocument: normalizing a layer, resetting its gain and
 * editing its audio effects. The normalize tests write a float WAV, build layers over it, open
 * them as a project and call normalizeAudio, which returns a future; the event loop has to run
 * before its result is applied to the document. Tests that change or destroy something during a
 * measurement therefore do so between that call and await. Refused operations run inside the
 * fixture's expectRefused.
 */
#include "TimelineDocumentFixture.h"

#include "effects/AudioNormalizer.h"
#include "InvariantWatch.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>
#include <limits>

namespace {

// Used both for writing the WAV and as the time scale of the asset's duration, so a frame index
// divided by it is a time in seconds.
constexpr int rate = 48000;

class AudioOperationsTest : public TimelineDocumentTest {
protected:
    void SetUp() override
    {
        // The futures are awaited with an event loop, which needs the application object. A failed
        // ASSERT here keeps the test body from running without a folder for its clips.
        ensureCoreApplication();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A two-second stereo clip of silence with a peak of 0.4455 (half the
    // target level) at 0.5 s and one of 0.891 (the target) at 1.5 s.
    MediaAsset writeClip(const QString& name = QStringLiteral("clip.wav"))
    {
        // Samples are interleaved, so frame f of channel c is at index 2 * f + c. The quiet peak
        // is frame 24000 on the left, the loud one frame 72000 on the right and negative, so a
        // measurement that skipped a channel or the sign would miss it.
        std::vector<float> samples(size_t(2 * rate) * 2, 0.0f);
        samples[size_t(rate / 2) * 2] = 0.4455f;
        samples[size_t(3 * rate / 2) * 2 + 1] = -0.891f;
        return writeAsset(name, samples);
    }

    // Takes interleaved stereo samples, hence the division by two: 192000 values are 96000 frames,
    // or 2 s at 48000 frames per second.
    MediaAsset writeAsset(const QString& name, const std::vector<float>& samples)
    {
        const QString path = m_dir.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(testmedia::writeFloatWav(path, rate, 2, samples));
        return MediaAsset{.name = name,
                          .kind = MediaKind::audio,
                          .path = path,
                          .duration = QMTime(qint64(samples.size() / 2), rate),
                          .hasAudioTrack = true,
                          .audioChannelCount = 2,
                          .audioSampleRate = rate};
    }

    static Layer audioLayer(const MediaAsset& asset, double start, double duration, double sourceStart = 0)
    {
        // The layer names its asset by id alone, so a test can build one whose asset is not in the
        // project. `start` is a timeline position and `sourceStart` an offset into the file, both
        // in seconds.
        Layer l = clip(start, duration, LayerKind::audio);
        l.content = LayerContent::audio(asset.id);
        l.sourceStart = sec(sourceStart);
        return l;
    }

    // Opens one layers-mode composition holding `layers` beside `assets`.
    void openLayers(std::vector<Layer> layers, std::vector<MediaAsset> assets)
    {
        // The layers arrive as copies, so a test's own Layer keeps the id by which it later finds
        // the one in the document.
        Composition c;
        for (Layer& l : layers)
            c.layers.push_back(std::move(l));
        open(std::move(c), std::move(assets));
    }

    // Runs the event loop until the future is finished; its message, or
    // none when it was cancelled.
    static std::optional<QString> await(QFuture<QString> future)
    {
        EXPECT_TRUE(runEventLoopUntil([&] { return future.isFinished(); }));
        // Both checks come before result(), which would block on an unfinished future and must not
        // be called on a cancelled one.
        if (!future.isFinished() || future.isCanceled())
            return std::nullopt;
        return future.result();
    }

    std::optional<QString> normalize(const QUuid& id) { return await(document->normalizeAudio(id, undo)); }

    // Looks the layer up in the document at each call, so it shows the current gain and not that
    // of the test's own copy.
    double gain(const QUuid& id) const { return layer(id).audio.normalizeGain; }

    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Shared by the refusals where no samples can be found for the layer, whether the layer, its
// asset, its file or the stretch it plays is what is lacking.
const QString noAudio = QStringLiteral("This layer has no audio to normalize.");

} // namespace

TEST_F(AudioOperationsTest, NormalizeMultipliesTheGainByTheMeasuredOne)
{
    const MediaAsset asset = writeClip();
    // Plays 0 s to 1 s, which holds just the 0.4455 peak. The factor is 0.891 / 0.4455 = 2, or 20
    // * log10(2) = 6.02 dB; measuring the entire file would find 0.891 and give 1.
    const Layer l = audioLayer(asset, 0, 1);
    openLayers({l}, {asset});

    EXPECT_EQ(normalize(l.id), QStringLiteral("Normalized (+6.0 dB)."));
    EXPECT_NEAR(gain(l.id), 2.0, 1e-4);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Normalize Audio"));
    EXPECT_EQ(document->revision(), 1);

    // The measurement ignores the layer's own gain, which multiplies in.
    EXPECT_EQ(normalize(l.id), QStringLiteral("Normalized (+6.0 dB)."));
    // The second run finds the same factor of 2 and multiplies it into the gain already there: 2.0
    // * 2 = 4.0. The tolerance doubles with the value.
    EXPECT_NEAR(gain(l.id), 4.0, 2e-4);

    undo.undo();
    EXPECT_NEAR(gain(l.id), 2.0, 1e-4);
}

TEST_F(AudioOperationsTest, NormalizeMeasuresOnlyTheSourceStretchTheLayerPlays)
{
    const MediaAsset asset = writeClip();
    // From 1 s of the source the louder peak is at the target already.
    const Layer atTarget = audioLayer(asset, 3, 1, 1);
    // A second layer on the same asset plays the quieter stretch, so the asset alone does not
    // decide what is measured.
    const Layer half = audioLayer(asset, 0, 1);
    openLayers({atTarget, half}, {asset});

    // The layer starts at 3 s on the timeline, past the end of the 2 s file, so the stretch must
    // come from sourceStart. Its peak of 0.891 gives a factor of 1, which leaves nothing to
    // change.
    expectRefused([&] { EXPECT_EQ(normalize(atTarget.id), QStringLiteral("Normalized (+0.0 dB).")); });
    EXPECT_EQ(gain(atTarget.id), 1.0);
}

TEST_F(AudioOperationsTest, NormalizeFailuresChangeNothing)
{
    const MediaAsset clipAsset = writeClip();
    const MediaAsset silent = writeAsset(QStringLiteral("silent.wav"), std::vector<float>(size_t(rate) * 2, 0.0f));
    MediaAsset gone = clipAsset;
    // The copy needs an id of its own, or the layer would find the intact clip's asset instead.
    gone.id = QUuid::createUuid();
    gone.path = path(QStringLiteral("missing.wav"));
    MediaAsset notMedia = clipAsset;
    notMedia.id = QUuid::createUuid();
    notMedia.path = path(QStringLiteral("notes.wav"));
    {
        // The inner scope closes the file, so its bytes are on disk before normalizing tries to
        // read them.
        QFile file(notMedia.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are not samples");
    }
    // Points at a readable file but is left out of openLayers, so the refusal can come just from
    // the failed asset lookup.
    const MediaAsset notInProject{
        .name = QStringLiteral("Elsewhere"), .kind = MediaKind::audio, .path = clipAsset.path, .hasAudioTrack = true};

    const Layer text = clip(0, 1, LayerKind::text);
    const Layer silentLayer = audioLayer(silent, 0, 1);
    const Layer missingFile = audioLayer(gone, 0, 1);
    const Layer missingAsset = audioLayer(notInProject, 0, 1);
    const Layer undecodable = audioLayer(notMedia, 0, 1);
    // Starts 5 s into a source of 2 s, so no sample lies in its stretch.
    const Layer pastTheEnd = audioLayer(clipAsset, 0, 1, 5);
    openLayers({text, silentLayer, missingFile, missingAsset, undecodable, pastTheEnd},
               {clipAsset, silent, gone, notMedia});

    struct Case {
        const char* name;
        QUuid layerID;
        QString message; // empty: the file's own error
    };
    const Case cases[] = {
        {"a text layer", text.id, noAudio},
        {"no such layer", QUuid::createUuid(), noAudio},
        {"a file that is gone", missingFile.id, noAudio},
        {"an asset the project lacks", missingAsset.id, noAudio},
        {"a stretch beyond the source", pastTheEnd.id, noAudio},
        {"silence", silentLayer.id, QStringLiteral("The audio is silent \u2014 nothing to normalize.")},
        {"not a media file", undecodable.id, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused([&] {
            const std::optional<QString> message = normalize(c.layerID);
            // A fatal assertion leaves just this lambda, so the remaining cases still run.
            ASSERT_TRUE(message);
            if (c.message.isEmpty()) {
                // The wording of a decoding error is left open; it has to say something and must
                // not read like a success.
                EXPECT_FALSE(message->isEmpty());
                EXPECT_FALSE(message->startsWith(QStringLiteral("Normalized")));
            } else {
                EXPECT_EQ(*message, c.message);
            }
        });
    }

    // Without compositions there is no layer to look at.
    document = std::make_unique<ProjectDocument>(QMProject::make({.assets = {clipAsset}}));
    // The replaced document took its watch with it, so the new one has to be registered again.
    watchInvariants(*document);
    expectRefused([&] { EXPECT_EQ(normalize(text.id), noAudio); });
}

TEST_F(AudioOperationsTest, NormalizeAppliesTheResultToTheLayerAsTheMeasurementFoundIt)
{
    const MediaAsset asset = writeClip();
    const Layer l = audioLayer(asset, 0, 1);
    const Layer other = clip(0, 1, LayerKind::text);
    openLayers({l, other}, {asset});

    // A gain set while the measurement runs is replaced by the result.
    QFuture<QString> result = document->normalizeAudio(l.id, undo);
    // Made before the loop runs, so it comes before the result is applied. The end value is 1.0 *
    // 2 = 2.0 from the gain at the call, not 3 * 2 = 6.
    document->setAudioEffect(l.id, undo, [](AudioProperties& a) { a.normalizeGain = 3; });
    EXPECT_EQ(await(result), QStringLiteral("Normalized (+6.0 dB)."));
    EXPECT_NEAR(gain(l.id), 2.0, 1e-4);

    // The layer's own composition is changed, even when another one has
    // become active in the meantime.
    const QUuid home = composition().id;
    result = document->normalizeAudio(l.id, undo);
    const std::optional<QUuid> second =
        document->createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::layers, undo);
    ASSERT_TRUE(second);
    EXPECT_EQ(await(result), QStringLiteral("Normalized (+6.0 dB)."));
    // Starts from the 2.0 left by the first run, so the factor of 2 gives 4.0.
    EXPECT_NEAR(document->project().composition(home)->layer(l.id)->audio.normalizeGain, 4.0, 2e-4);
    EXPECT_EQ(document->activeCompositionID(), second);
}

TEST_F(AudioOperationsTest, NormalizeReportsALayerRemovedDuringTheMeasurement)
{
    const MediaAsset asset = writeClip();
    const Layer l = audioLayer(asset, 0, 1);
    openLayers({l}, {asset});

    const QFuture<QString> result = document->normalizeAudio(l.id, undo);
    // Deleted outside expectRefused, since the deletion is itself a change to the document.
    document->deleteLayers({l.id}, undo);
    expectRefused([&] {
        const std::optional<QString> message = await(result);
        ASSERT_TRUE(message);
        EXPECT_FALSE(message->startsWith(QStringLiteral("Normalized")));
        EXPECT_FALSE(message->isEmpty());
    });
}

TEST_F(AudioOperationsTest, NormalizeOutlivedByItsMeasurement)
{
    const MediaAsset asset = writeClip();
    const Layer l = audioLayer(asset, 0, 1);
    openLayers({l}, {asset});

    // The undo manager goes away first: the change is made, just not undoable.
    auto manager = std::make_unique<UndoManager>();
    QFuture<QString> result = document->normalizeAudio(l.id, *manager);
    manager.reset();
    EXPECT_EQ(await(result), QStringLiteral("Normalized (+6.0 dB)."));
    EXPECT_NEAR(gain(l.id), 2.0, 1e-4);

    // The document goes away first: the result is dropped.
    result = document->normalizeAudio(l.id, undo);
    document.reset();
    // await returns no message for a cancelled future, so this shows that the future ends even
    // though its document is gone.
    EXPECT_EQ(await(result), std::nullopt);
    EXPECT_TRUE(result.isCanceled());
    // Lets jobs still in the global pool end before the fixture removes the folder that holds the
    // clip.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(AudioOperationsTest, ResetNormalizeSetsTheGainBackToOne)
{
    Layer l = clip(0, 1, LayerKind::audio);
    l.audio.normalizeGain = 2.5;
    Layer plain = clip(0, 1, LayerKind::audio);
    openLayers({l, plain}, {});

    document->resetNormalizeGain(l.id, undo);
    EXPECT_EQ(gain(l.id), 1.0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Normalize"));
    // A gain that is already 1 and an unknown id both leave nothing to reset.
    expectRefused([&] { document->resetNormalizeGain(plain.id, undo); });
    expectRefused([&] { document->resetNormalizeGain(QUuid::createUuid(), undo); });
}

TEST_F(AudioOperationsTest, AudioEffectAppliesTheCallersChange)
{
    const Layer l = clip(0, 1, LayerKind::audio);
    openLayers({l}, {});

    document->setAudioEffect(l.id, undo, [](AudioProperties& a) {
        a.echoMix = 40;
        a.pitchSemitones = -3;
    });
    AudioProperties expected;
    expected.echoMix = 40;
    expected.pitchSemitones = -3;
    // Compares the entire struct, so a field the callback did not touch must keep its default.
    EXPECT_EQ(layer(l.id).audio, expected);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Audio Effect"));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every entry must leave the layer as it is. The first sets echoMix to the 40 it already has
    // and the second does nothing; the others put a non-finite number in a plain field, an
    // animated property's value or a keyframe.
    const std::function<void(AudioProperties&)> refused[] = {
        [](AudioProperties& a) { a.echoMix = 40; },
        [](AudioProperties&) {},
        [&](AudioProperties& a) { a.reverbDecay = nan; },
        [&](AudioProperties& a) { a.pitchCents = -inf; },
        [&](AudioProperties& a) { a.volume = AnimatedProperty::fromDouble(nan); },
        [&](AudioProperties& a) {
            a.pan.upsertKeyframe(PropertyValue::fromDouble(inf), sec(0.5), std::nullopt, std::nullopt);
        },
    };
    for (const auto& change : refused)
        expectRefused([&] { document->setAudioEffect(l.id, undo, change); });
    expectRefused(
        [&] { document->setAudioEffect(QUuid::createUuid(), undo, [](AudioProperties& a) { a.echoMix = 10; }); });
}
