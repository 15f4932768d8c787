// A search request on a converted model, as the server answers POST /g:
// the records scanned under the key and the answer written as JSON. The
// model is converted once; its records are what the registry keeps.
//
//   search_bench [benchmark flags] MODEL_FILE...   (or VANTOREL_BENCH_MODEL)
//
// For example:
//   python3 bench/gen_model.py --kind pdm --tables 2000 -o /tmp/g2000.pdm
//   build/bench/search_bench /tmp/g2000.pdm
// Keys: one that is nowhere (the whole scan, no answer), a table code that
// a few tables hold, and a word of every generated comment (the largest
// answer). NameCode is the name/code search; Wider the default wider one;
// WithSql adds the SQL and body texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_models.h"
#include "convert/convert.h"
#include "store/model_json.h"
#include "store/search.h"

namespace {

using namespace vantorel;

enum class Kind { NameCode, Wider, WithSql };

void BM_Search(benchmark::State& state, const ConvertResult* model, Kind kind, std::string key) {
  const std::string upper = UpperCase(key);
  size_t hits = 0, bytes = 0;
  for (auto _ : state) {
    std::string answer;
    if (kind == Kind::NameCode) {
      auto found = SearchRecords(model->searchRecords, upper);
      hits = found.size();
      answer = SearchResultToJson(found);
    } else {
      auto found = SearchTextRecords(model->textRecords, upper, kind == Kind::WithSql);
      hits = found.size();
      answer = TextSearchResultToJson(found);
    }
    bytes = answer.size();
    benchmark::DoNotOptimize(answer);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  // What the wider records hold: their number of texts and bytes of text.
  size_t texts = 0, textBytes = 0;
  for (const TextRecord& r : model->textRecords) {
    texts += r.Fields.size();
    for (const TextField& f : r.Fields) textBytes += f.Text.size();
  }
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["text_bytes"] = static_cast<double>(textBytes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KeepFreedMemory();
  const std::vector<std::string> paths = BenchModelPaths(argc, argv);
  if (paths.empty()) {
    std::fprintf(stderr, "usage: search_bench [benchmark flags] MODEL_FILE...\n");
    return 2;
  }
  std::vector<ConvertResult> models;
  models.reserve(paths.size());
  for (const auto& path : paths) {
    ConvertOptions options;
    options.fileName = path;
    options.onLine = [](std::string_view) {};
    models.push_back(ConvertFile(path, options));
    if (!models.back().ok()) {
      std::fprintf(stderr, "%s\n", models.back().error.c_str());
      return 1;
    }
  }
  const std::pair<const char*, Kind> kinds[] = {
      {"NameCode", Kind::NameCode}, {"Wider", Kind::Wider}, {"WithSql", Kind::WithSql}};
  const char* keys[] = {"nowhere_at_all", "t1_17", "synthetic"};
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string file = paths[i].substr(paths[i].rfind('/') + 1);
    for (const auto& [label, kind] : kinds)
      for (const char* key : keys)
        benchmark::RegisterBenchmark((std::string(label) + "/" + key + "/" + file).c_str(), BM_Search, &models[i],
                                     kind, key)
            ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
