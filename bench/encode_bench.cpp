// Encoding of a resolved model into paragraphs, against the load and
// resolve of the same file. The target: encoding costs at most half of
// load+resolve.
//
//   encode_bench [benchmark flags] MODEL_FILE...     (or VANTOREL_BENCH_MODEL=a:b)
//
// Models come from bench/gen_model.py or from real files. The encode
// benchmark reports `x_load`, its time as a fraction of load+resolve
// measured beside it, and the number of paragraphs written.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_models.h"
#include "convert/model/dm_index.h"
#include "convert/encode/encode.h"
#include "convert/pipeline.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantorel::ConvertOutput;
using vantorel::Log;

std::string loadAndResolve(const std::string& path, ConvertOutput& out) {
  std::string err = vantorel::LoadModelFile(path, out, Log::Null());
  if (err.empty()) err = vantorel::ResolveModel(out);
  return err;
}

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Best of a few load+resolve runs, freeing included, as an upload pays it.
double loadResolveSeconds(const std::string& path, int times) {
  double best = 1e300;
  for (int i = 0; i < times; ++i) {
    auto t0 = Clock::now();
    ConvertOutput out;
    if (!loadAndResolve(path, out).empty()) return 0;
    out = ConvertOutput{};
    best = std::min(best, seconds(t0));
  }
  return best;
}

void BM_LoadResolve(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    ConvertOutput out;
    std::string err = loadAndResolve(path, out);
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      break;
    }
  }
}

void BM_Encode(benchmark::State& state, const std::string& path) {
  ConvertOutput out;
  if (std::string err = loadAndResolve(path, out); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  // Encoding leaves the index as it was, so one resolved index serves every run.
  double spent = 0;
  size_t paragraphs = 0, bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::vector<std::string> data = out.index->Encode().convertToModelData();
    spent += seconds(t0);
    paragraphs = data.size();
    bytes = 0;
    for (const auto& p : data) bytes += p.size();
    benchmark::DoNotOptimize(data);
  }
  if (state.iterations() == 0) return;
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["encoded_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  double load = loadResolveSeconds(path, 3);
  if (load > 0) state.counters["x_load"] = spent / static_cast<double>(state.iterations()) / load;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> paths = BenchModelPaths(argc, argv);
  if (paths.empty()) {
    std::fprintf(stderr,
                 "usage: encode_bench [benchmark flags] MODEL_FILE...  (or VANTOREL_BENCH_MODEL)\n"
                 "make models with bench/gen_model.py\n");
    return 2;
  }
  for (const std::string& p : paths) {
    std::string name = std::filesystem::path(p).filename().string();
    benchmark::RegisterBenchmark(("LoadResolve/" + name).c_str(), BM_LoadResolve, p)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Encode/" + name).c_str(), BM_Encode, p)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
