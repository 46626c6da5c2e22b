// Cost of the tree's dotted look-up against the tree's size. BM_DottedLookUp
// looks up 64 names spread evenly over the tree, so that the count measured is
// the look-up's own work: it stays flat between 1,000 and 100,000 elements (a
// walk of the siblings would grow a hundredfold). BM_DottedLookUpRandom visits
// every name in a scattered order; at 100,000 elements it also pays the
// memory's cache misses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/qxkrnl/arbre.h"

namespace {

class Node : public Earbre {
public:
    explicit Node(const std::string& name) : Earbre(20) { eaName = name.c_str(); }
};

// One environment, 10 networks, equipment of 10 frames each, `total` elements.
void Build(Arbre& tree, long total, std::vector<std::string>& names) {
    auto* env = new Node("1");
    tree.LinkEltEnd(env, &tree.GetRoot());
    long count = 1;
    for (int n = 0; n < 10 && count < total; ++n) {
        auto* net = new Node("NET" + std::to_string(n));
        tree.LinkEltEnd(net, &env->GetChildren());
        ++count;
        for (int e = 0; count < total && e < (total / 10 + 10) / 11 + 1; ++e) {
            auto* eqt = new Node("EQ" + std::to_string(e));
            tree.LinkEltEnd(eqt, &net->GetChildren());
            ++count;
            for (int f = 0; f < 10 && count < total; ++f) {
                auto* frame = new Node("F" + std::to_string(f));
                tree.LinkEltEnd(frame, &eqt->GetChildren());
                ++count;
                names.push_back("1.NET" + std::to_string(n) + ".EQ" + std::to_string(e) + ".F" +
                                std::to_string(f));
            }
        }
    }
}

void BM_DottedLookUp(benchmark::State& state) {
    Arbre tree(4, 20);
    std::vector<std::string> names;
    Build(tree, state.range(0), names);
    std::vector<std::string> spread;
    for (size_t k = 0; k < 64; ++k)
        spread.push_back(names[k * names.size() / 64]);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.Get(spread[i].c_str()));
        i = (i + 1) % spread.size();
    }
    state.counters["elements"] = static_cast<double>(tree.IndexSize());
}

void BM_DottedLookUpRandom(benchmark::State& state) {
    Arbre tree(4, 20);
    std::vector<std::string> names;
    Build(tree, state.range(0), names);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.Get(names[i].c_str()));
        i = (i + 7919) % names.size();
    }
    state.counters["elements"] = static_cast<double>(tree.IndexSize());
}

BENCHMARK(BM_DottedLookUp)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DottedLookUpRandom)->Arg(1000)->Arg(100000);

} // namespace
