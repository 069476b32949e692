// Reading and writing a project file of 200 layers, each with ten keyframed
// properties of ten keyframes. Reading is compared with QJsonDocument::fromJson
// alone on the same bytes (parsing without building the model); writing with
// QJsonDocument::toJson(Compact) of the same JSON tree (writing without
// sorting keys, escaping slashes or building the tree from the model). The
// ratios are printed after the table.

#include "RatioReporter.h"

#include "document/ProjectCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QMProject generatedProject()
{
    Composition comp = Composition::make({.name = QStringLiteral("Generated")});
    std::vector<Layer> layers;
    for (int i = 0; i < 200; ++i) {
        Layer layer(QStringLiteral("Layer %1").arg(i), LayerContent::solid(SolidContent(QMSize{1920, 1080})),
                    QMTimeRange(QMTime::fromSeconds(i * 0.05), QMTime::fromSeconds(10)));
        auto animate = [&](AnimatedProperty& p, bool point) {
            for (int k = 0; k < 10; ++k) {
                const double v = i * 1.25 + k * 7.3;
                p.keyframes.push_back(
                    Keyframe(QMTime::fromSeconds(k * 0.75),
                             point ? PropertyValue::fromPoint({v, v / 3}) : PropertyValue::fromDouble(v),
                             k % 2 ? InterpolationMode::bezier : InterpolationMode::linear,
                             k % 2 ? std::optional(BezierHandles::smooth) : std::nullopt));
            }
        };
        LayerTransform& t = layer.transform;
        animate(t.position, true);
        animate(t.scale, true);
        animate(t.anchorPoint, true);
        animate(t.rotation, false);
        animate(t.opacity, false);
        animate(t.skew, false);
        animate(layer.crop.left, false);
        animate(layer.crop.top, false);
        animate(layer.crop.right, false);
        animate(layer.crop.bottom, false);
        layers.push_back(layer);
    }
    comp.layers = CowVector<Layer>(std::move(layers));
    return QMProject::make({.name = QStringLiteral("Bench"), .compositions = CowVector<Composition>({comp})});
}

const QMProject& project()
{
    static const QMProject p = generatedProject();
    return p;
}

const QByteArray& fileBytes()
{
    static const QByteArray bytes = ProjectCodec::encode(project());
    return bytes;
}

const QJsonObject& tree()
{
    static const QJsonObject t = toJson(project()).toObject();
    return t;
}

void BM_Decode_ProjectCodec(benchmark::State& state)
{
    const QByteArray& bytes = fileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectCodec::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Decode_QJsonDocumentFromJson_Baseline(benchmark::State& state)
{
    const QByteArray& bytes = fileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Encode_ProjectCodec(benchmark::State& state)
{
    const QMProject& p = project();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectCodec::encode(p));
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

// Building the JSON tree from the model, the part of encoding before the writer.
void BM_Encode_ModelToJsonTree(benchmark::State& state)
{
    const QMProject& p = project();
    for (auto _ : state)
        benchmark::DoNotOptimize(toJson(p));
}

// The writer alone on the tree, without building the tree from the model.
void BM_Encode_JsonWriterOnTree(benchmark::State& state)
{
    const QJsonObject& t = tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonWriter::write(t));
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

void BM_Encode_QJsonDocumentToJsonCompact_Baseline(benchmark::State& state)
{
    const QJsonObject& t = tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(t).toJson(QJsonDocument::Compact));
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

BENCHMARK(BM_Decode_ProjectCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_QJsonDocumentFromJson_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_ProjectCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_ModelToJsonTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_JsonWriterOnTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_QJsonDocumentToJsonCompact_Baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = [&](const char* label, const char* measured, const char* baseline) {
        reporter.printRatio(label, measured, baseline);
    };
    std::printf("\nFile of %lld bytes.\n", static_cast<long long>(fileBytes().size()));
    ratio("decode / QJsonDocument::fromJson", "BM_Decode_ProjectCodec", "BM_Decode_QJsonDocumentFromJson_Baseline");
    ratio("encode / QJsonDocument::toJson(Compact)", "BM_Encode_ProjectCodec",
          "BM_Encode_QJsonDocumentToJsonCompact_Baseline");
    ratio("model to tree alone / QJsonDocument::toJson(Compact)", "BM_Encode_ModelToJsonTree",
          "BM_Encode_QJsonDocumentToJsonCompact_Baseline");
    ratio("writer alone / QJsonDocument::toJson(Compact)", "BM_Encode_JsonWriterOnTree",
          "BM_Encode_QJsonDocumentToJsonCompact_Baseline");
    return 0;
}
