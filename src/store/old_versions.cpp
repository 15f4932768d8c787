/*
 * Answers requests for one paragraph of an earlier upload, or for a comparison of two, from the
 * stored upload files. Both paths first resolve a sequence number to a file through
 * `storedUpload`, and a non-empty `problem` ends the request as `NotFound`. `Paragraph` then goes
 * through `cache_` to `convertStored`, while `Compare` bypasses the cache. The heavy work of both
 * passes through `onWorkers`, which blocks the calling thread until the result is there.
 */
#include "old_versions.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string_view>
#include <utility>

#include "convert/compare/compare.h"
#include "convert/compare/compare_json.h"
#include "convert/convert.h"

namespace vantorel {

namespace {

// A null `paragraphs` pointer is the failure mark that `Paragraph` tests; a conversion yielding no
// paragraphs still returns a non-null, empty list.
ConvertedVersion convertStored(const std::string& path, const std::string& fileName) {
  ConvertOptions options;
  options.fileName = fileName;
  // The upload printed these lines already.
  options.onLine = [](std::string_view) {};
  ConvertResult result = ConvertFile(path, options);
  if (!result.ok()) return {nullptr, std::move(result.error)};
  return {std::make_shared<const std::vector<std::string>>(std::move(result.paragraphs)), {}};
}

}  // namespace

OldVersions::OldVersions(DMModelMgr& mgr, ConversionPool& pool, size_t maxEntries, size_t maxBytes)
    : mgr_(mgr), pool_(pool), cache_(maxEntries, maxBytes) {}

// `histSeq` 0 selects the newest converted upload, so a model whose uploads all failed gets the
// missing-version message.
OldVersions::StoredUpload OldVersions::storedUpload(int64_t modelId, int64_t histSeq) {
  if (!mgr_.FindModel(modelId)) return {{}, {}, "没找到对应的数据"};
  std::optional<DMModelHistory> record =
      histSeq == 0 ? mgr_.NewestConvertedRecord(modelId) : mgr_.FindHistoryRecord(modelId, histSeq);
  if (!record) return {{}, {}, "没找到对应的版本"};
  std::string path = mgr_.GetUploadDir() + "/" + record->LocalFileName;
  std::error_code ec;
  // With the `error_code` overload an unreadable path counts as missing instead of throwing.
  if (record->LocalFileName.empty() || !std::filesystem::is_regular_file(path, ec))
    return {{}, {}, "该版本上传的文件不存在"};
  return {std::move(path), record->FileName, {}};
}

template <typename T>
T OldVersions::onWorkers(std::function<T()> work) {
  // The workers bound how many conversions hold their memory at once.
  auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
  std::future<T> result = task->get_future();
  // When `Submit` refuses the task it must run here, or `get` would wait forever. An exception
  // thrown by `work` is kept in the task and rethrown by `get` on the calling thread.
  if (!pool_.Submit([task] { (*task)(); })) (*task)();
  return result.get();
}

OldVersionAnswer OldVersions::Paragraph(int64_t modelId, int64_t histSeq, int64_t seq) {
  StoredUpload upload = storedUpload(modelId, histSeq);
  if (!upload.problem.empty()) return {OldVersionAnswer::NotFound, std::move(upload.problem)};
  // Stored names are unique per upload, so the path is the key.
  ConvertedVersion version = cache_.Get(upload.path, [&] {
    // Capturing `upload` by reference is sound only because `onWorkers` doesn't return before the
    // work has ended.
    return onWorkers<ConvertedVersion>([&upload] { return convertStored(upload.path, upload.fileName); });
  });
  if (!version.paragraphs) return {OldVersionAnswer::Failed, std::move(version.error)};
  const auto& paragraphs = *version.paragraphs;
  // With three paragraphs, `seq` 2 gives the last one, while 3 and -1 give `Found` with empty
  // text.
  if (seq < 0 || static_cast<uint64_t>(seq) >= paragraphs.size()) return {OldVersionAnswer::Found, {}};
  return {OldVersionAnswer::Found, paragraphs[static_cast<size_t>(seq)]};
}

OldVersionAnswer OldVersions::Compare(int64_t modelId, int64_t olderSeq, int64_t newerSeq) {
  StoredUpload older = storedUpload(modelId, olderSeq);
  if (!older.problem.empty()) return {OldVersionAnswer::NotFound, std::move(older.problem)};
  StoredUpload newer = storedUpload(modelId, newerSeq);
  if (!newer.problem.empty()) return {OldVersionAnswer::NotFound, std::move(newer.problem)};
  // Both sources are handled in one task, so a comparison occupies a single worker.
  CompareResult result = onWorkers<CompareResult>([&] {
    return CompareModelSources({older.fileName, older.path, {}}, {newer.fileName, newer.path, {}});
  });
  if (!result.ok()) return {OldVersionAnswer::Failed, std::move(result.error)};
  return {OldVersionAnswer::Found, CompareJson(result)};
}

OldVersions& GetOldVersions() {
  // Never destroyed, like the registry it reads.
  static OldVersions* versions = new OldVersions(GetMgr(), GetConversionPool());
  return *versions;
}

}  // namespace vantorel
