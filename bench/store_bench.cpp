// The store's costs inside a frame: reads and writes served by the cache, and the flush at the
// end of a frame that changed ten keys, on a real file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;

// A store file of its own in /tmp, filled like a player's store after some play.
class BenchStore {
public:
    BenchStore() : folder_("/tmp/bf-store-bench-" + std::to_string(getpid())) {
        fs::remove_all(folder_);
        store_ = engine::SqliteStore::open(folder_ + "/progress.db", log_);
        for (int i = 0; i < 40; ++i)
            store_->set_int("key" + std::to_string(i), i);
        store_->set_string("coi", "123456789");
        store_->flush();
    }
    ~BenchStore() {
        store_.reset();
        fs::remove_all(folder_);
    }
    engine::SqliteStore& operator*() { return *store_; }

private:
    std::string folder_;
    engine::Log log_;
    std::unique_ptr<engine::SqliteStore> store_;
};

void CacheReadInt(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize((*store).get_int("key17"));
}
BENCHMARK(CacheReadInt);

void CacheReadString(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize((*store).get_string("coi"));
}
BENCHMARK(CacheReadString);

void CacheWriteInt(benchmark::State& state) {
    BenchStore store;
    std::int32_t value = 0;
    for (auto _ : state)
        (*store).set_int("key17", ++value);
    (*store).flush();
}
BENCHMARK(CacheWriteInt);

void FlushNothingChanged(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        (*store).flush();
}
BENCHMARK(FlushNothingChanged);

void FlushTenChangedKeys(benchmark::State& state) {
    BenchStore store;
    std::array<std::string, 10> keys;
    for (int i = 0; i < 10; ++i)
        keys[i] = "key" + std::to_string(i * 3);
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const auto& k : keys)
            (*store).set_int(k, frame);
        (*store).flush();
    }
}
BENCHMARK(FlushTenChangedKeys);

}  // namespace

BENCHMARK_MAIN();
