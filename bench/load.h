#pragma once
// The machine's load beside a benchmark's figures. The machine is shared: a
// ratio to a yardstick measured in the same run holds under some load, an
// absolute time does not, and neither holds when the processors are all
// taken. A case that states a goal reports the 1-minute load average as
// `load_1min`, the larger of its values when the case started and when it
// ended, so that each figure says under which load it was taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace benchload {

// The 1-minute load average (/proc/loadavg), or -1 when it cannot be read.
inline double OneMinute() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

// Reads the load when made and again when the case ends, and reports the
// larger beside the case's figures.
class Beside {
public:
    explicit Beside(benchmark::State& state) : state_(state), start_(OneMinute()) {}
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;
    ~Beside() { state_.counters["load_1min"] = std::max(start_, OneMinute()); }

private:
    benchmark::State& state_;
    double start_;
};

} // namespace benchload
