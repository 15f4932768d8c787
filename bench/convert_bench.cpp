// The whole conversion of a model file (load, resolve with diagrams and
// styles, encode into paragraphs), against pugixml's bare parse of the same
// file.
//
//   convert_bench [benchmark flags] MODEL_FILE...   (or VANTOREL_BENCH_MODEL=a:b)
//
// Models come from bench/gen_model.py (bench/widen_diagrams.py makes their
// diagrams large; a model of 100 MB made by gen_model.py alone numbers more
// columns than the format holds) or from real files:
//
//   gen_model.py --mb 10 -o m10.pdm && widen_diagrams.py --mb 100 m10.pdm -o w100.pdm
//
// Each conversion
// reports the file's bytes per second, `x_bare` (its time as a multiple of
// pugixml's bare parse of the file, timed right after each conversion) and
// the share of each stage. The BareParse rows time the parse alone, each
// in a heap it has just given back.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/encode/encode.h"
#include "convert/resolve/resolve.h"
#include "convert/read/xml_reader.h"
#include "bench_models.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantorel::LoadedModel;
using vantorel::Log;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

int64_t fileSize(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

double bareParseSeconds(const std::string& path, int times) {
  double best = 1e300;
  for (int i = 0; i < times; ++i) {
    auto t0 = Clock::now();
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    best = std::min(best, since(t0));
  }
  return best;
}

struct StageTimes {
  double load = 0, resolve = 0, encode = 0, total = 0, bare = 0;
  size_t paragraphs = 0;
};

// One conversion as an upload runs it, freeing included; the error, if any.
std::string convertOnce(const std::string& path, StageTimes& t) {
  auto t0 = Clock::now();
  LoadedModel model;
  std::string err = vantorel::ReadModelFile(path, model, Log::Null());
  if (!err.empty()) return err;
  auto t1 = Clock::now();
  t.load += std::chrono::duration<double>(t1 - t0).count();
  err = vantorel::ResolveObject(model.root);
  if (!err.empty()) return err;
  auto t2 = Clock::now();
  t.resolve += std::chrono::duration<double>(t2 - t1).count();
  std::vector<std::string> data = model.index->Encode().convertToModelData();
  t.paragraphs = data.size();
  model = LoadedModel{};
  data.clear();
  t.encode += since(t2);
  t.total += since(t0);
  return {};
}

void BM_BareParse(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) state.SkipWithError("the file does not parse");
  }
  state.SetBytesProcessed(state.iterations() * fileSize(path));
}

void BM_Convert(benchmark::State& state, const std::string& path) {
  StageTimes t;
  for (auto _ : state) {
    std::string err;
    try {
      err = convertOnce(path, t);
    } catch (const std::exception& e) {
      err = e.what();
    }
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      break;
    }
    // pugixml's parse of the same file right after each conversion: both
    // then find the heap in the same state, which matters more than the
    // parse itself where fresh pages are expensive.
    state.PauseTiming();
    t.bare += bareParseSeconds(path, 1);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * fileSize(path));
  if (state.iterations() > 0 && t.total > 0) {
    state.counters["x_bare"] = t.total / t.bare;
    state.counters["load%"] = 100 * t.load / t.total;
    state.counters["resolve%"] = 100 * t.resolve / t.total;
    state.counters["encode%"] = 100 * t.encode / t.total;
    state.counters["paragraphs"] = static_cast<double>(t.paragraphs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> paths = BenchModelPaths(argc, argv);
  if (paths.empty()) {
    std::fprintf(stderr,
                 "usage: convert_bench [benchmark flags] MODEL_FILE...  (or VANTOREL_BENCH_MODEL)\n"
                 "make models with bench/gen_model.py and bench/widen_diagrams.py\n");
    return 2;
  }
  for (const std::string& p : paths) {
    std::string name = std::filesystem::path(p).filename().string();
    benchmark::RegisterBenchmark(("BareParse/" + name).c_str(), BM_BareParse, p)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Convert/" + name).c_str(), BM_Convert, p)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
