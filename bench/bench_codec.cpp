// Reading and writing a project file of 200 layers, each with ten keyframed
// properties of ten keyframes. Reading is compared with QJsonDocument::fromJson
// alone on the same bytes (parsing without building the model); writing with
// QJsonDocument::toJson(Compact) of the same JSON tree (writing without
// sorting keys, escaping slashes or building the tree from the model). The
// ratios are printed after the table.
//
// Opening a project of 20,000 plain layers is timed against QJsonDocument
// reading and parsing the same file: warm, in this process, and in a fresh
// process, where the allocator has to find all its memory anew as it does
// when a user opens a project after starting the program. In a fresh
// process both sides are this program run again with only the open to do,
// alternating, and timed from inside (reading the file to the parsed
// result) and as a whole process (start-up included). Its peak memory is
// measured in a fresh child process as well (the peak resident size less
// the size before reading), reported per layer beside the layer's bytes in
// the file.
//
// Every time is wall-clock time, and the allocator runs as it does in the
// program: no tuning that a user's process does not have.

#include "ChildProcess.h"
#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/ProjectCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using benchsupport::ChildRun;
using benchsupport::CoreLimit;
using benchsupport::Cores;
using benchsupport::runMeasured;
using benchsupport::thisProgram;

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

constexpr int manyLayers = 20000;

// Plain layers as a user adds them: solids with their default properties.
QMProject manyLayerProject()
{
    Composition comp = Composition::make({.name = QStringLiteral("Many")});
    std::vector<Layer> layers;
    layers.reserve(manyLayers);
    for (int i = 0; i < manyLayers; ++i)
        layers.emplace_back(QStringLiteral("Solid %1").arg(i), LayerContent::solid(SolidContent(QMSize{1920, 1080})),
                            QMTimeRange(QMTime::fromSeconds(i % 50), QMTime::fromSeconds(10)));
    comp.layers = CowVector<Layer>(std::move(layers));
    return QMProject::make({.name = QStringLiteral("Many"), .compositions = CowVector<Composition>({comp})});
}

struct ManyLayerFile {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

const ManyLayerFile& manyLayerFile()
{
    static ManyLayerFile* file = [] {
        auto* f = new ManyLayerFile;
        f->path = f->dir.filePath(QStringLiteral("many.quillmoor"));
        f->bytes = ProjectCodec::encode(manyLayerProject());
        QFile out(f->path);
        if (!out.open(QIODevice::WriteOnly) || out.write(f->bytes) != f->bytes.size())
            std::abort();
        return f;
    }();
    return *file;
}

// A line of /proc/self/status, in bytes.
long long statusBytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long kib = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::atoll(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kib * 1024;
}

struct OpenMemory {
    long long peakGrowth = -1; // peak resident size less the size before reading
    long long kept = -1;       // resident growth still held once open
};

// Runs this program again as `<exe> --open-memory=<mode> <path>`, which opens
// the file in a fresh process and prints its memory figures.
OpenMemory measureOpenInChild(const char* mode, const QString& path)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    OpenMemory result;
    if (n <= 0)
        return result;
    exe[n] = 0;
    const std::string command = std::string("'") + exe + "' --open-memory=" + mode + " '" + path.toStdString() + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return result;
    if (std::fscanf(child, "%lld %lld", &result.peakGrowth, &result.kept) != 2)
        result = {};
    pclose(child);
    return result;
}

// The child's side of measureOpenInChild.
int openMemoryChild(const char* mode, const char* path)
{
    const long long before = statusBytes("VmRSS");
    QByteArray bytes;
    {
        QFile in(QString::fromLocal8Bit(path));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        bytes = in.readAll();
    }
    long long kept = 0;
    if (std::strcmp(mode, "codec") == 0) {
        const QMProject p = ProjectCodec::decode(bytes);
        bytes = QByteArray();
        // Freed memory the allocator still holds is not the model's.
        malloc_trim(0);
        kept = statusBytes("VmRSS") - before;
        benchmark::DoNotOptimize(p);
    } else {
        const QJsonDocument d = QJsonDocument::fromJson(bytes);
        bytes = QByteArray();
        malloc_trim(0);
        kept = statusBytes("VmRSS") - before;
        benchmark::DoNotOptimize(d);
    }
    std::printf("%lld %lld\n", statusBytes("VmHWM") - before, kept);
    return 0;
}

void reportOpen(benchmark::State& state, const char* mode)
{
    const ManyLayerFile& file = manyLayerFile();
    const OpenMemory memory = measureOpenInChild(mode, file.path);
    state.counters["file_B_per_layer"] = double(file.bytes.size()) / manyLayers;
    state.counters["peak_B_per_layer"] = double(memory.peakGrowth) / manyLayers;
    state.counters["kept_B_per_layer"] = double(memory.kept) / manyLayers;
}

void BM_Open_20000Layers_ProjectCodec(benchmark::State& state, Cores cores)
{
    const ManyLayerFile& file = manyLayerFile();
    const CoreLimit limit(cores);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectCodec::read(file.path));
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
    reportOpen(state, "codec");
}

// Reading the file and parsing it, without building the model.
void BM_Open_20000Layers_QJsonDocument_Baseline(benchmark::State& state, Cores cores)
{
    const ManyLayerFile& file = manyLayerFile();
    const CoreLimit limit(cores);
    for (auto _ : state) {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(in.readAll()));
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
    reportOpen(state, "qjson");
}

// The child's side of the fresh-process timing: prints the seconds from
// reading the file to the parsed result.
int openTimeChild(const char* mode, const char* path)
{
    QElapsedTimer clock;
    clock.start();
    const QString file = QString::fromLocal8Bit(path);
    if (std::strcmp(mode, "codec") == 0) {
        const QMProject p = ProjectCodec::read(file);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(p);
        std::printf("%.9f\n", seconds);
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        const QJsonDocument d = QJsonDocument::fromJson(in.readAll());
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(d);
        std::printf("%.9f\n", seconds);
    }
    std::fflush(stdout);
    // The process ends without tearing down what it read, as the timing
    // stops before that on both sides.
    _exit(0);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Both sides in fresh processes, taking turns so that a change of load
// falls on both: the time inside the child from reading to the parsed
// result (the benchmark's time, the codec's) and that of the whole process.
void BM_Open_20000Layers_FreshProcess(benchmark::State& state)
{
    const ManyLayerFile& file = manyLayerFile();
    constexpr int rounds = 11;
    for (auto _ : state) {
        std::vector<double> inside[2], whole[2];
        for (int round = 0; round < rounds; ++round) {
            for (int side = 0; side < 2; ++side) {
                const int which = (round + side) % 2; // 0 codec, 1 QJsonDocument
                const ChildRun run = runMeasured(
                    thisProgram(),
                    {which == 0 ? QStringLiteral("--open-time=codec") : QStringLiteral("--open-time=qjson"),
                     file.path},
                    120000);
                bool parsed = false;
                const double seconds = run.output.trimmed().toDouble(&parsed);
                if (!run.ok || !parsed) {
                    state.SkipWithError("the child process failed");
                    return;
                }
                inside[which].push_back(seconds);
                whole[which].push_back(run.wallSeconds);
            }
        }
        state.SetIterationTime(medianOf(inside[0]));
        state.counters["codec_ms"] = medianOf(inside[0]) * 1000;
        state.counters["qjson_ms"] = medianOf(inside[1]) * 1000;
        state.counters["codec_process_ms"] = medianOf(whole[0]) * 1000;
        state.counters["qjson_process_ms"] = medianOf(whole[1]) * 1000;
    }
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
// Pinned to one core, then on all: the reading itself runs on one thread,
// but the allocator and the page cache may not behave alike.
BENCHMARK_CAPTURE(BM_Open_20000Layers_ProjectCodec, oneCore, Cores::one)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open_20000Layers_QJsonDocument_Baseline, oneCore, Cores::one)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open_20000Layers_ProjectCodec, allCores, Cores::all)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open_20000Layers_QJsonDocument_Baseline, allCores, Cores::all)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_20000Layers_FreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strncmp(argv[1], "--open-memory=", 14) == 0)
        return openMemoryChild(argv[1] + 14, argv[2]);
    if (argc == 3 && std::strncmp(argv[1], "--open-time=", 12) == 0)
        return openTimeChild(argv[1] + 12, argv[2]);
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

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
    ratio("open 20,000 layers / QJsonDocument read and parse, warm, one core",
          "BM_Open_20000Layers_ProjectCodec/oneCore", "BM_Open_20000Layers_QJsonDocument_Baseline/oneCore");
    ratio("open 20,000 layers / QJsonDocument read and parse, warm, all cores",
          "BM_Open_20000Layers_ProjectCodec/allCores", "BM_Open_20000Layers_QJsonDocument_Baseline/allCores");
    const std::string fresh = "BM_Open_20000Layers_FreshProcess/iterations:1/manual_time";
    const auto codec = reporter.counter(fresh, "codec_ms"), qjson = reporter.counter(fresh, "qjson_ms");
    const auto codecProcess = reporter.counter(fresh, "codec_process_ms"),
               qjsonProcess = reporter.counter(fresh, "qjson_process_ms");
    if (codec && qjson && *qjson > 0)
        std::printf("open 20,000 layers / QJsonDocument read and parse, fresh process: %.2fx (%.1f ms vs %.1f ms)\n",
                    *codec / *qjson, *codec, *qjson);
    if (codecProcess && qjsonProcess && *qjsonProcess > 0)
        std::printf("the same as whole processes, start-up included: %.2fx (%.1f ms vs %.1f ms)\n",
                    *codecProcess / *qjsonProcess, *codecProcess, *qjsonProcess);
    return reporter.anyFailed() ? 1 : 0;
}
