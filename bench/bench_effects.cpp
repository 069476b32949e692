// Every built-in video effect on a 1920 × 1080 frame, at values where it
// changes the picture, against plain copies of that frame ("copies"):
//  - on one thread, against a copy on one thread;
//  - on all cores, against a copy shared out over all cores;
//  - the first run in a fresh process (cold caches, the pool's threads not
//    yet started, fresh memory for every buffer), against the first copy in
//    a fresh process. The program runs itself again for each of these, with
//    --cold_first_run=<effect id or "copy">, and reads back the time.
// A summary table of the three ratios follows the benchmarks.

#include "CopyTiming.h"
#include "RatioReporter.h"

#include "effects/EffectCatalog.h"
#include "effects/EffectStack.h"

#include "platform/image/Image.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace benchsupport;
using imaging::Image;

namespace {

// Values for the effects that leave the picture as it is at their defaults;
// the others are measured at their defaults. Each must name a parameter of
// its effect, and every effect must change the frame (both checked before
// the effect is timed).
const std::vector<std::pair<QString, EffectValues>>& overrides()
{
    static const std::vector<std::pair<QString, EffectValues>> table = {
        {QStringLiteral("color.brightness"), {{QStringLiteral("amount"), PropertyValue::fromDouble(0.2)}}},
        {QStringLiteral("color.contrast"), {{QStringLiteral("amount"), PropertyValue::fromDouble(1.4)}}},
        {QStringLiteral("color.exposure"), {{QStringLiteral("ev"), PropertyValue::fromDouble(0.8)}}},
        {QStringLiteral("color.saturation"), {{QStringLiteral("amount"), PropertyValue::fromDouble(1.5)}}},
        {QStringLiteral("color.hue"), {{QStringLiteral("angle"), PropertyValue::fromDouble(40)}}},
        {QStringLiteral("color.temperature"),
         {{QStringLiteral("temperature"), PropertyValue::fromDouble(4800)},
          {QStringLiteral("tint"), PropertyValue::fromDouble(15)}}},
    };
    return table;
}

// The values the effect stack hands the effect for an instance that carries
// the overrides; an error message when an override names no parameter.
std::optional<EffectValues> benchmarkValues(const EffectDescriptor& effect, std::string& error)
{
    EffectInstance instance = effect.makeInstance();
    for (const auto& [id, values] : overrides()) {
        if (id != effect.id)
            continue;
        for (const auto& [parameter, value] : values) {
            if (!effect.parameter(parameter)) {
                error = "no parameter " + parameter.toStdString();
                return std::nullopt;
            }
            instance.parameters[parameter] = AnimatedProperty(value);
        }
    }
    return EffectStack::resolvedValues(instance, effect, QMTime::zero);
}

const EffectRenderContext& renderContext()
{
    static const EffectRenderContext context(QMSize(frameWidth, frameHeight), QMTime::zero, 1);
    return context;
}

// Whether `output` reads exactly like `input` everywhere.
bool unchanged(const Image& output, const Image& input)
{
    return output.extent() == input.extent() && output.toQImage() == input.toQImage();
}

void drawEffect(const EffectDescriptor& effect, const Image& source, const EffectValues& values)
{
    const Image output = effect.apply(source, values, renderContext());
    // Every pixel is computed by now; reading one keeps the work.
    benchmark::DoNotOptimize(output.pixelAt(frameWidth / 2, frameHeight / 2));
}

// Why an effect cannot be timed with its values on `source`, or nothing.
// An effect that returns its input would time nothing, so its output is
// compared with the input, once per effect and untimed.
std::optional<std::string> cannotBeTimed(const EffectDescriptor& effect, const Image& source)
{
    static std::map<const EffectDescriptor*, std::optional<std::string>> checked;
    const auto known = checked.find(&effect);
    if (known != checked.end())
        return known->second;
    std::optional<std::string>& problem = checked[&effect];
    std::string error;
    if (const std::optional<EffectValues> values = benchmarkValues(effect, error)) {
        const Image output = effect.apply(source, *values, renderContext());
        if (output.isEmpty())
            problem = "no output";
        else if (unchanged(output, source))
            problem = "output equals the input: give it values that do work";
    } else {
        problem = error;
    }
    return problem;
}

// One effect as the effect stack draws it, on `cores`.
void BM_Effect(benchmark::State& state, const EffectDescriptor* effect, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    if (const std::optional<std::string> problem = cannotBeTimed(*effect, sources.front())) {
        state.SkipWithError(problem->c_str());
        return;
    }
    std::string error;
    const EffectValues values = *benchmarkValues(*effect, error);
    timeInCopies(state, cores, inputs, [&](size_t i) { drawEffect(*effect, sources[i], values); });
}

// The child's side of a cold run: the seconds of the first draw of `what`
// (an effect id, or "copy") in this process, on all cores, printed on
// standard output. The frame is drawn first and not timed.
int coldFirstRun(const std::string& what)
{
    using Clock = std::chrono::steady_clock;
    const QImage bitmap = frame();
    std::chrono::duration<double> elapsed{};
    if (what == "copy") {
        const auto start = Clock::now();
        const QImage copy = copyFrame(bitmap);
        benchmark::DoNotOptimize(copy.constBits());
        elapsed = Clock::now() - start;
    } else {
        const EffectDescriptor* effect = EffectCatalog::descriptor(QString::fromStdString(what));
        std::string error;
        const std::optional<EffectValues> values = effect ? benchmarkValues(*effect, error) : std::nullopt;
        if (!values)
            return 2;
        const Image source = Image::fromQImage(bitmap);
        const auto start = Clock::now();
        drawEffect(*effect, source, *values);
        elapsed = Clock::now() - start;
    }
    std::printf("%.9f\n", elapsed.count());
    return 0;
}

const char* const coldFlag = "--cold_first_run=";

// Runs this program again to time one cold run of `what`; the seconds, or
// nothing when the child failed.
std::optional<double> coldRunSeconds(const std::string& program, const std::string& what)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on the child's standard output stays open across exec.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::string flag = coldFlag + what;
    std::string name = program;
    char* arguments[] = {name.data(), flag.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    double seconds = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(output.c_str(), "%lf", &seconds) != 1)
        return std::nullopt;
    return seconds;
}

std::string programName;

// The median of a few first runs of an effect in fresh processes, each after
// the first copy in a fresh process.
void BM_ColdFirstRun(benchmark::State& state, const EffectDescriptor* effect)
{
    constexpr size_t processes = 5;
    if (const std::optional<std::string> problem = cannotBeTimed(*effect, Image::fromQImage(frame()))) {
        state.SkipWithError(problem->c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<double> copies;
        std::vector<double> runs;
        for (size_t i = 0; i < processes; ++i) {
            const std::optional<double> copy = coldRunSeconds(programName, "copy");
            const std::optional<double> run = coldRunSeconds(programName, effect->id.toStdString());
            if (!copy || !run)
                break;
            copies.push_back(*copy);
            runs.push_back(*run);
        }
        if (runs.size() < processes) {
            state.SkipWithError("the fresh process failed");
            break;
        }
        const double run = median(runs);
        state.SetIterationTime(run);
        state.counters["copies"] = run / median(copies);
    }
}

std::string rowName(const std::string& benchmark, const std::string& effect, const std::string& variant)
{
    return benchmark + "/" + effect + "/" + variant;
}

void printSummary(const RatioReporter& reporter)
{
    std::printf("\n%-22s %14s %14s %22s\n", "effect (copies)", "one thread", "all cores", "cold first run");
    const auto cell = [&](const std::string& name) {
        const std::optional<double> copies = reporter.counter(name, "copies");
        return copies ? *copies : -1.0;
    };
    for (const EffectDescriptor& effect : EffectCatalog::all()) {
        const std::string id = effect.id.toStdString();
        const double one = cell(rowName("BM_Effect", id, "oneThread/manual_time"));
        const double all = cell(rowName("BM_Effect", id, "allCores/manual_time"));
        const std::string cold = rowName("BM_ColdFirstRun", id, "iterations:1/manual_time");
        const double coldCopies = cell(cold);
        const std::optional<double> coldTime = reporter.time(cold);
        if (one < 0 && all < 0 && coldCopies < 0)
            continue;
        char coldText[64] = "-";
        if (coldTime && coldCopies >= 0)
            std::snprintf(coldText, sizeof coldText, "%.1f ms = %.1f", *coldTime, coldCopies);
        char oneText[32] = "-";
        char allText[32] = "-";
        if (one >= 0)
            std::snprintf(oneText, sizeof oneText, "%.1f", one);
        if (all >= 0)
            std::snprintf(allText, sizeof allText, "%.1f", all);
        std::printf("%-22s %14s %14s %22s\n", id.c_str(), oneText, allText, coldText);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], coldFlag, std::strlen(coldFlag)) == 0)
        return coldFirstRun(argv[1] + std::strlen(coldFlag));
    programName = argv[0];
    for (const auto& entry : overrides()) {
        if (!EffectCatalog::descriptor(entry.first)) {
            std::fprintf(stderr, "values given for an unknown effect: %s\n", qPrintable(entry.first));
            return 1;
        }
    }

    for (const Cores cores : {Cores::one, Cores::all}) {
        const std::string name = std::string("BM_PlainCopy/") + coresName(cores);
        benchmark::RegisterBenchmark(name.c_str(), BM_PlainCopy, cores)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    for (const EffectDescriptor& effect : EffectCatalog::all()) {
        const std::string id = effect.id.toStdString();
        for (const Cores cores : {Cores::one, Cores::all}) {
            benchmark::RegisterBenchmark(rowName("BM_Effect", id, coresName(cores)).c_str(), BM_Effect, &effect, cores)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
        benchmark::RegisterBenchmark(("BM_ColdFirstRun/" + id).c_str(), BM_ColdFirstRun, &effect)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    printSummary(reporter);
    return reporter.anyFailed() ? 1 : 0;
}
