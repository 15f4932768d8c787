// The comparison of two versions of a model, as the server answers a
// compare request: both files loaded and resolved (on two threads),
// compared, and the JSON document written.
//
//   compare_bench [benchmark flags] OLD_FILE NEW_FILE [OLD_FILE NEW_FILE...]
//       (or VANTOREL_BENCH_MODEL=old:new)
//
// For example two versions of a generated model, the second edited:
//   python3 bench/gen_model.py --kind pdm --tables 2000 -o /tmp/g2000.pdm
//   sed 's|<a:Name>Column 5</a:Name>|<a:Name>Column five</a:Name>|' /tmp/g2000.pdm
//       > /tmp/g2000-edited.pdm       (one line)
// Request is the whole request; Compare is the comparison of two models
// already loaded, the part that loading does not include.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench_models.h"
#include "convert/compare/compare.h"
#include "convert/compare/compare_json.h"
#include "convert/read/xml_reader.h"
#include "convert/resolve/resolve.h"

namespace {

using vantorel::CompareResult;

void BM_Request(benchmark::State& state, const std::string& older, const std::string& newer) {
  size_t changes = 0;
  for (auto _ : state) {
    CompareResult r = vantorel::CompareModelSources({older, older, {}}, {newer, newer, {}});
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(vantorel::CompareJson(r));
    changes = r.changes.size();
  }
  state.counters["changes"] = static_cast<double>(changes);
}

void BM_Compare(benchmark::State& state, const std::string& older, const std::string& newer) {
  vantorel::LoadedModel a, b;
  for (const auto& [path, model] : {std::pair{&older, &a}, std::pair{&newer, &b}}) {
    std::string err = vantorel::ReadModelFile(*path, *model, vantorel::Log::Null());
    if (err.empty()) err = vantorel::ResolveObject(model->root);
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(vantorel::CompareModels(*a.root, *b.root));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KeepFreedMemory();
  const std::vector<std::string> paths = BenchModelPaths(argc, argv);
  if (paths.size() < 2 || paths.size() % 2 != 0) {
    std::fprintf(stderr, "usage: compare_bench [benchmark flags] OLD_FILE NEW_FILE...\n");
    return 2;
  }
  for (size_t i = 0; i + 1 < paths.size(); i += 2) {
    const std::string name = paths[i + 1].substr(paths[i + 1].rfind('/') + 1);
    benchmark::RegisterBenchmark(("Request/" + name).c_str(), BM_Request, paths[i], paths[i + 1])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Compare/" + name).c_str(), BM_Compare, paths[i], paths[i + 1])
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
