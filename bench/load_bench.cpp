// Load and resolve of a model file, against pugixml's bare parse of the
// same file.
//
//   load_bench [benchmark flags] MODEL_FILE...     (or VANTOREL_BENCH_MODEL=a:b)
//   load_bench --peak-memory MODEL_FILE            peak memory of one load+resolve
//
// Models come from bench/gen_model.py or from real files. Each benchmark
// reports the file's bytes per second; the load benchmark also reports
// `x_bare`, its time as a multiple of the best bare parse measured beside
// it, and `x_bare_user`, the same for user CPU time alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/read/xml_reader.h"
#include "bench_models.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantorel::LoadedModel;
using vantorel::Log;

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

// The baseline: pugixml's parse of the file with its default options.
bool BareParse(const std::string& path) {
  pugi::xml_document doc;
  return static_cast<bool>(doc.load_file(path.c_str()));
}

// The converter's first half as an upload runs it; the error, if any.
std::string loadAndResolve(const std::string& path, LoadedModel& model) {
  std::string err = vantorel::ReadModelFile(path, model, Log::Null());
  if (err.empty()) err = vantorel::ResolveObject(model.root);
  return err;
}

// Wall time and the thread's user CPU time. The user time leaves out the
// kernel's page faults, whose cost swings widely on virtual machines.
struct Spent {
  double wall = 0, user = 0;
};

Spent now() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {std::chrono::duration<double>(Clock::now().time_since_epoch()).count(),
          static_cast<double>(u.ru_utime.tv_sec) + u.ru_utime.tv_usec / 1e6};
}

Spent since(const Spent& start) {
  Spent end = now();
  return {end.wall - start.wall, end.user - start.user};
}

// The best of a few bare parses.
Spent bareParseTime(const std::string& path) {
  Spent best{1e300, 1e300};
  for (int i = 0; i < 5; ++i) {
    Spent start = now();
    BareParse(path);
    Spent s = since(start);
    best.wall = std::min(best.wall, s.wall);
    best.user = std::min(best.user, s.user);
  }
  return best;
}

void BM_BareParse(benchmark::State& state, const std::string& path) {
  for (auto _ : state)
    if (!BareParse(path)) state.SkipWithError("the file does not parse");
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_LoadResolve(benchmark::State& state, const std::string& path) {
  Spent total;
  for (auto _ : state) {
    Spent start = now();
    LoadedModel model;
    std::string err = loadAndResolve(path, model);
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      break;
    }
    model = LoadedModel{};  // freeing the tree is part of an upload's cost
    Spent s = since(start);
    total.wall += s.wall;
    total.user += s.user;
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  if (state.iterations() > 0) {
    double n = static_cast<double>(state.iterations());
    Spent bare = bareParseTime(path);
    state.counters["x_bare"] = total.wall / n / bare.wall;
    if (bare.user > 0) state.counters["x_bare_user"] = total.user / n / bare.user;
  }
}

long maxRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int peakMemory(const std::string& path) {
  long before = maxRssKiB();
  LoadedModel model;
  std::string err = loadAndResolve(path, model);
  if (!err.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
    return 1;
  }
  long after = maxRssKiB();
  double mib = 1024.0 * 1024.0;
  double size = static_cast<double>(FileSize(path));
  std::printf("%s: file %.1f MiB, %zu objects, peak RSS %.1f MiB (%.1f MiB before loading), "
              "peak/file %.2f, growth/file %.2f\n",
              path.c_str(), size / mib, model.index->ObjectCount(), after / 1024.0,
              before / 1024.0, after * 1024.0 / size, (after - before) * 1024.0 / size);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return peakMemory(argv[2]);

  KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> paths = BenchModelPaths(argc, argv);
  if (paths.empty()) {
    std::fprintf(stderr,
                 "usage: load_bench [benchmark flags] MODEL_FILE...  (or VANTOREL_BENCH_MODEL)\n"
                 "       load_bench --peak-memory MODEL_FILE\n"
                 "make models with bench/gen_model.py\n");
    return 2;
  }
  for (const std::string& p : paths) {
    std::string name = std::filesystem::path(p).filename().string();
    benchmark::RegisterBenchmark(("BareParse/" + name).c_str(), BM_BareParse, p)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LoadResolve/" + name).c_str(), BM_LoadResolve, p)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
