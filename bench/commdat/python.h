#pragma once
// The python interpreter that runs the python peer (bench/commdat/commdat_peer.py).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace benchpython {

// The interpreter that `python3` in PATH runs (a launcher's shim resolved, so
// that its start is not counted); empty without one.
inline std::string Python() {
    static const std::string path = [] {
        std::string found;
        std::FILE* p = popen("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", "r");
        if (p == nullptr)
            return found;
        char line[4096];
        if (std::fgets(line, sizeof(line), p) != nullptr) {
            found = line;
            while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
                found.pop_back();
        }
        if (pclose(p) != 0)
            found.clear();
        return found;
    }();
    return path;
}

// Python(), the case skipped without one.
inline std::string PythonOrSkip(benchmark::State& state) {
    const std::string python = Python();
    if (python.empty())
        state.SkipWithError("no python3");
    return python;
}

} // namespace benchpython
