#include "old_versions.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string_view>
#include <utility>

#include "convert/convert.h"

namespace vantorel {

namespace {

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

OldParagraph OldVersions::Paragraph(int64_t modelId, int64_t histSeq, int64_t seq) {
  if (!mgr_.FindModel(modelId)) return {OldParagraph::NotFound, "没找到对应的数据"};
  std::optional<DMModelHistory> record = mgr_.FindHistoryRecord(modelId, histSeq);
  if (!record) return {OldParagraph::NotFound, "没找到对应的版本"};
  const std::string path = mgr_.GetUploadDir() + "/" + record->LocalFileName;
  std::error_code ec;
  if (record->LocalFileName.empty() || !std::filesystem::is_regular_file(path, ec))
    return {OldParagraph::NotFound, "该版本上传的文件不存在"};

  // Stored names are unique per upload, so the name is the key.
  ConvertedVersion version = cache_.Get(record->LocalFileName, [&] {
    // On the conversion workers, which bound how many conversions hold
    // their memory at once; on this thread once they have stopped.
    auto task = std::make_shared<std::packaged_task<ConvertedVersion()>>(
        [path, fileName = record->FileName] { return convertStored(path, fileName); });
    std::future<ConvertedVersion> result = task->get_future();
    if (!pool_.Submit([task] { (*task)(); })) (*task)();
    return result.get();
  });
  if (!version.paragraphs) return {OldParagraph::Failed, std::move(version.error)};
  const auto& paragraphs = *version.paragraphs;
  if (seq < 0 || static_cast<uint64_t>(seq) >= paragraphs.size()) return {OldParagraph::Found, {}};
  return {OldParagraph::Found, paragraphs[static_cast<size_t>(seq)]};
}

OldVersions& GetOldVersions() {
  // Never destroyed, like the registry it reads.
  static OldVersions* versions = new OldVersions(GetMgr(), GetConversionPool());
  return *versions;
}

}  // namespace vantorel
