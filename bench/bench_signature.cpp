// The structural signature of a 2000-layer composition, which the playback
// controller builds on the main thread after every edit, against writing a
// comparable tree with QJsonDocument: one JSON object per layer holding the
// same fields (switches, audio settings, footage timing, asset identifier
// and path), built from the same composition and written as compact text.
// Both are timed on one thread and with every core building its own at once.

#include "RatioReporter.h"
#include "render/CompositionSignature.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

namespace {

// A fixed composition is built once and shared read-only by the two layer benchmarks, which turn
// it into text over and over. In each pass, one side constructs a CompositionSignature and the
// other calls jsonTree on the same composition and project. A third benchmark builds its own small
// project of nested compositions. The registered names, with the suffixes the library adds for
// real time and thread count, are the keys main uses to pair results into ratios.
constexpr int layerCount = 2000;
constexpr int assetCount = 500;

struct Fixture {
    QMProject project = QMProject::make({});
    QUuid compositionID;

    Fixture()
    {
        for (int i = 0; i < assetCount; ++i) {
            project.addAsset(
                MediaAsset{.name = QStringLiteral("clip %1").arg(i),
                           .kind = i % 3 == 0 ? MediaKind::image : MediaKind::video,
                           .path = QStringLiteral("/home/user/Footage/Day %1/clip-%2.mov").arg(i / 20).arg(i)});
        }
        Composition composition = Composition::make({.duration = QMTime::fromSeconds(120)});
        for (int i = 0; i < layerCount; ++i) {
            const QUuid asset = project.assets[size_t(i % assetCount)].id;
            const MediaKind kind = project.assets[size_t(i % assetCount)].kind;
            // Every fifth layer is text. The rest follow their asset: layer 500 takes asset 0, an
            // image; 501 takes asset 1, a video, and being odd becomes audio; 502 takes asset 2
            // and becomes video. Since 500 is a multiple of 5, assets 4, 9, 14 and so on fall only
            // to text layers, so 400 of the 500 assets are referenced, four times each.
            LayerContent content = i % 5 == 4               ? LayerContent::text(TextContent())
                                 : kind == MediaKind::image ? LayerContent::image(asset)
                                 : i % 2 == 0               ? LayerContent::video(asset)
                                                            : LayerContent::audio(asset);
            // Starts run from 0 to 99.95 s and lengths from 3.25 to 9.25 s, so no layer reaches
            // past 109.2 s of the 120 s composition.
            Layer layer(QStringLiteral("Layer %1").arg(i), content,
                        {QMTime::fromSeconds(i * 0.05), QMTime::fromSeconds(3.25 + i % 7)});
            layer.sourceStart = QMTime::fromSeconds(0.1 * (i % 11));
            layer.audio.echoMix = i % 4 == 0 ? 12.5 : 0;
            layer.audio.volume.addKeyframe(QMTime::fromSeconds(1));
            composition.insert(std::move(layer), qint64(composition.layers.size()));
        }
        // Must come before the move on the next line, which gives the composition away. Later
        // lookups go through this id.
        compositionID = composition.id;
        project.addComposition(std::move(composition));
    }

    const Composition& composition() const { return *project.composition(compositionID); }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

QByteArray jsonTree(const Composition& composition, const QMProject& project)
{
    // Rebuilt on each call, so its cost is part of the baseline's time. It holds pointers into
    // project.assets, which must not change while the call runs.
    QHash<QUuid, const MediaAsset*> assets;
    for (const MediaAsset& asset : project.assets)
        assets.insert(asset.id, &asset);
    QJsonArray layers;
    for (const Layer& layer : composition.layers) {
        const AudioProperties& audio = layer.audio;
        QJsonObject object{
            {QStringLiteral("id"), json::uuidText(layer.id)},
            {QStringLiteral("kind"), rawValue(layer.kind())},
            {QStringLiteral("enabled"), layer.isEnabled},
            {QStringLiteral("solo"), layer.isSolo},
            {QStringLiteral("sourceAudio"), layer.usesSourceAudio},
            {QStringLiteral("muted"), audio.isMuted},
            {QStringLiteral("volume"), QString::number(qint64(hashOf(audio.volume)))},
            {QStringLiteral("fadeIn"), layer.fadeIn.seconds()},
            {QStringLiteral("fadeOut"), layer.fadeOut.seconds()},
            {QStringLiteral("normalizeGain"), audio.normalizeGain},
            {QStringLiteral("echoMix"), audio.echoMix},
            {QStringLiteral("echoDelayMs"), audio.echoDelayMs},
            {QStringLiteral("echoFeedback"), audio.echoFeedback},
            {QStringLiteral("reverbMix"), audio.reverbMix},
            {QStringLiteral("reverbDecay"), audio.reverbDecay},
            {QStringLiteral("pitchSemitones"), audio.pitchSemitones},
            {QStringLiteral("pitchCents"), audio.pitchCents},
            {QStringLiteral("pitchMode"), rawValue(audio.pitchMode)},
        };
        // A layer that fails this test gets no timing keys at all, so shifting it in time leaves
        // the text as it was.
        if (layer.affectsCompositionStructure()) {
            object.insert(QStringLiteral("start"), layer.timeRange.start.seconds());
            object.insert(QStringLiteral("duration"), layer.timeRange.duration.seconds());
            object.insert(QStringLiteral("sourceStart"), layer.sourceStart.seconds());
        }
        if (const auto assetID = layer.content.assetID()) {
            // value() gives a null pointer for an unknown id, and the path then reads "missing".
            // The fixture takes its ids from project.assets, so it doesn't reach that case.
            const MediaAsset* asset = assets.value(*assetID);
            object.insert(QStringLiteral("asset"), json::uuidText(*assetID));
            object.insert(QStringLiteral("path"), asset ? asset->path : QStringLiteral("missing"));
        }
        layers.append(object);
    }
    const QJsonObject root{
        {QStringLiteral("id"), json::uuidText(composition.id)},
        {QStringLiteral("width"), composition.size.width},
        {QStringLiteral("height"), composition.size.height},
        {QStringLiteral("rate"),
         QStringLiteral("%1/%2").arg(composition.frameRate.numerator).arg(composition.frameRate.denominator)},
        {QStringLiteral("duration"), composition.duration.seconds()},
        {QStringLiteral("layers"), layers},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void BM_Signature(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        const CompositionSignature signature(f.composition(), f.project);
        benchmark::DoNotOptimize(signature.text().constData());
    }
}

void BM_QJsonDocumentTree_Baseline(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        const QByteArray text = jsonTree(f.composition(), f.project);
        benchmark::DoNotOptimize(text.constData());
    }
}

// The worst a crafted project can ask for: seventeen compositions, each
// nesting the next ten times, expanded until the cap on nested occurrences.
void BM_Signature_CappedFanOut(benchmark::State& state)
{
    QMProject project = QMProject::make({});
    std::vector<QUuid> ids;
    for (int i = 0; i < 17; ++i)
        ids.push_back(QUuid::createUuid());
    // All ids exist before this loop because composition i refers to i + 1, which is not made yet.
    // The last one, i = 16, fails the inner condition and stays empty. Without a cap, the sixteen
    // levels of ten would multiply to 10^16 occurrences at the deepest level.
    for (size_t i = 0; i < ids.size(); ++i) {
        Composition c = Composition::make({.id = ids[i]});
        for (int n = 0; n < 10 && i + 1 < ids.size(); ++n)
            c.insert(Layer(QStringLiteral("N"), LayerContent::precomposition(ids[i + 1]),
                           {QMTime::zero, QMTime::fromSeconds(1)}));
        project.addComposition(c);
    }
    // Taken only after the last addComposition, since adding more could move the compositions and
    // leave the reference dangling.
    const Composition& top = *project.composition(ids[0]);
    for (auto _ : state) {
        const CompositionSignature signature(top, project);
        benchmark::DoNotOptimize(signature.text().constData());
    }
}

// hardware_concurrency() may return 0 when the count is unknown, and Threads() needs at least 1.
// Defined above the registrations because they read it during static initialisation, which runs in
// order of definition.
const int cores = int(std::max(1u, std::thread::hardware_concurrency()));

BENCHMARK(BM_Signature)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QJsonDocumentTree_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The same function as the first registration, kept apart by its name suffix. Each thread runs the
// whole loop and builds its own signatures from the shared const fixture.
BENCHMARK(BM_Signature)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(cores);
BENCHMARK(BM_Signature_CappedFanOut)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QJsonDocumentTree_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(cores);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    fixture(); // built once, before any timing and before threads share it
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    // Must match the library's naming exactly: with 8 cores the key is
    // "BM_Signature/real_time/threads:8". Changing UseRealTime or Threads above means changing
    // these strings too.
    const std::string threads = "/real_time/threads:" + std::to_string(cores);
    reporter.printRatio("signature / QJsonDocument tree, one thread", "BM_Signature/real_time",
                        "BM_QJsonDocumentTree_Baseline/real_time");
    reporter.printRatio("signature / QJsonDocument tree, all cores", "BM_Signature" + threads,
                        "BM_QJsonDocumentTree_Baseline" + threads);
    reporter.printRatio("capped nesting fan-out / QJsonDocument tree of the 2000 layers, one thread",
                        "BM_Signature_CappedFanOut/real_time", "BM_QJsonDocumentTree_Baseline/real_time");
    return reporter.anyFailed() ? 1 : 0;
}
