#pragma once

// A console reporter that also remembers each benchmark's time per
// iteration and its counters (the median when it was repeated), so that a
// program can print how its measured benchmarks compare with their
// baselines, and whether any benchmark failed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { real, cpu };

    // Coloured on a terminal only, so that a log piped to a file stays plain
    // text (a program's own reporter does not read --benchmark_color).
    explicit RatioReporter(Clock clock)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), m_clock(clock)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            std::string name = run.benchmark_name();
            const std::string median = "_median";
            const bool isMedian =
                name.size() > median.size() && name.compare(name.size() - median.size(), median.size(), median) == 0;
            if (isMedian)
                name.resize(name.size() - median.size());
            else if (run.run_type == Run::RT_Aggregate)
                continue;
            if (isMedian || !m_times.count(name)) {
                m_times[name] = m_clock == Clock::real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                for (const auto& [key, counter] : run.counters)
                    m_counters[name][key] = counter.value;
            }
        }
    }

    // Prints "<label>: <measured / baseline>x" when both have run.
    void printRatio(const std::string& label, const std::string& measured, const std::string& baseline) const
    {
        const auto m = m_times.find(measured);
        const auto b = m_times.find(baseline);
        if (m != m_times.end() && b != m_times.end() && b->second > 0)
            std::printf("%s: %.2fx\n", label.c_str(), m->second / b->second);
    }

    // The time per iteration of a benchmark that has run, in its unit.
    std::optional<double> time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it != m_times.end() ? std::optional<double>(it->second) : std::nullopt;
    }

    // A counter of a benchmark that has run.
    std::optional<double> counter(const std::string& name, const std::string& key) const
    {
        const auto it = m_counters.find(name);
        if (it == m_counters.end() || !it->second.count(key))
            return std::nullopt;
        return it->second.at(key);
    }

    // Whether any benchmark reported an error.
    bool anyFailed() const { return m_failed; }

private:
    Clock m_clock;
    std::map<std::string, double> m_times;
    std::map<std::string, std::map<std::string, double>> m_counters;
    bool m_failed = false;
};

// The one-minute load average now, 0 when it cannot be read.
inline double oneMinuteLoad()
{
    double one = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &one) != 1)
            one = 0;
        std::fclose(file);
    }
    return one;
}

// The machine's load averages over 1, 5 and 15 minutes, as uptime shows
// them: the machines benchmarks run on are shared, and a figure means little
// without the load it was measured under.
inline std::string loadAverage()
{
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file)
        return "unknown";
    double one = 0, five = 0, fifteen = 0;
    const int read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen);
    std::fclose(file);
    if (read != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f, %.2f, %.2f", one, five, fifteen);
    return text;
}

// Runs the benchmarks the command line selects, reporting through
// `reporter`, with the load before and after; false when an argument is not
// understood.
inline bool runBenchmarks(int* argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    std::printf("load average before: %s (%ld cores)\n", loadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("load average after: %s\n", loadAverage().c_str());
    return true;
}

} // namespace benchsupport
