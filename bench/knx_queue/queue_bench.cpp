// Queueing a read whose key is already queued, with queues of growing length:
// the duplicate test uses a count per key, so its time must not grow with the
// queue.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "knxmanager/commands.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/variable.h"

namespace {

void QueueDuplicateRead(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    knx::CFalconInterface iface("If1", knx::CFalconInterface::NoWorker{});
    std::vector<std::unique_ptr<knx::CVariable>> vars;
    for (size_t i = 0; i < length; ++i) {
        auto v = std::make_unique<knx::CVariable>();
        v->key = "If1#" + std::to_string(i);
        iface.QueueCommand(new knx::CPendingReadCommand(v.get()));
        vars.push_back(std::move(v));
    }
    knx::CVariable* queued = vars[length / 2].get();
    for (auto _ : state) {
        knx::CPendingReadCommand read(queued);
        bool accepted = iface.QueueCommand(&read);
        benchmark::DoNotOptimize(accepted);
    }
}

} // namespace

BENCHMARK(QueueDuplicateRead)->Arg(10)->Arg(1000)->Arg(100000);
