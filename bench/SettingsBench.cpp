// How long one changed value takes to reach the settings file at the end of a tick.
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_SettingsCommitOneKey(benchmark::State& state) {
    char pattern[] = "/tmp/torqal-settings-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = pattern;
    {
        engine::SettingsStore store;
        store.open(dir);
        for (int i = 0; i < 40; ++i) store.setInt("progress.slot" + std::to_string(i), 1000 * i + 7);
        if (!store.commit()) {
            state.SkipWithError("first commit failed");
        } else {
            int value = 0;
            for (auto _ : state) {
                store.setInt("progress.slot17", ++value);
                if (!store.commit()) {
                    state.SkipWithError("commit failed");
                    break;
                }
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_SettingsCommitOneKey)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
