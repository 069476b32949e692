#pragma once

// A console reporter that also remembers each benchmark's time per
// iteration (the median when it was repeated), so that a program can print
// how its measured benchmarks compare with their baselines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { real, cpu };

    explicit RatioReporter(Clock clock) : m_clock(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.benchmark_name();
            const std::string median = "_median";
            const bool isMedian = name.size() > median.size()
                && name.compare(name.size() - median.size(), median.size(), median) == 0;
            if (isMedian)
                name.resize(name.size() - median.size());
            else if (run.run_type == Run::RT_Aggregate)
                continue;
            if (isMedian || !m_times.count(name))
                m_times[name] = m_clock == Clock::real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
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

private:
    Clock m_clock;
    std::map<std::string, double> m_times;
};

} // namespace benchsupport
