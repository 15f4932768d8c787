// A model as it was at one of its uploads, read only: the upload record's
// stored file is converted again when someone opens that version, and the
// paragraphs of the last few versions opened are kept for the requests
// that follow (the client fetches a version paragraph by paragraph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "conversion_pool.h"
#include "model_mgr.h"
#include "version_cache.h"

namespace vantorel {

// At most this many older versions are kept converted: a reader compares a
// handful of versions at a time, and each kept one holds its paragraphs in
// memory; opening a further one costs a conversion again, no more.
inline constexpr size_t kOldVersionsKept = 4;
// ... and together at most this much paragraph text, so that a few large
// models cannot take the server's memory. Paragraphs are about a seventh of
// the XML (the largest corpus model, 2 MB, makes 0.3 MB), so four versions
// of a model of about 100 MB fit. A version whose paragraphs alone are
// larger is served but not kept: each of its requests converts it again.
inline constexpr size_t kOldVersionBytes = size_t{64} << 20;

// What a request about older versions is answered.
struct OldVersionAnswer {
  enum Outcome {
    Found,     // `text` is the answer: a paragraph (empty past the last one), a comparison
    NotFound,  // no such model or upload record, or its stored file has gone
    Failed,    // the stored file did not convert
  };
  Outcome outcome = NotFound;
  std::string text;  // the answer, or the message for the user
};

class OldVersions {
 public:
  // Conversions run on `pool`'s workers, beside the uploads' conversions.
  OldVersions(DMModelMgr& mgr, ConversionPool& pool, size_t maxEntries = kOldVersionsKept,
              size_t maxBytes = kOldVersionBytes);

  // Paragraph `seq` of the model `modelId` as converted from its upload
  // record `histSeq`. Messages: "没找到对应的数据" (no such model),
  // "没找到对应的版本" (no such record), "该版本上传的文件不存在" (its stored
  // file has gone), or the converter's own message, the same the upload's
  // progress showed when that file failed.
  OldVersionAnswer Paragraph(int64_t modelId, int64_t histSeq, int64_t seq);

  // The comparison of the uploads `olderSeq` and `newerSeq` of a model, as
  // the JSON document vantorel-diff --json prints; `newerSeq` 0 is the
  // newest upload that converted. Messages as Paragraph's; both files are
  // read afresh (a comparison is asked for once, then browsed).
  OldVersionAnswer Compare(int64_t modelId, int64_t olderSeq, int64_t newerSeq);

 private:
  // The stored file of an upload record, or why there is none.
  struct StoredUpload {
    std::string path, fileName, problem;
  };
  StoredUpload storedUpload(int64_t modelId, int64_t histSeq);
  // Runs `work` on the conversion workers (on this thread once they have stopped).
  template <typename T>
  T onWorkers(std::function<T()> work);

  DMModelMgr& mgr_;
  ConversionPool& pool_;
  VersionCache cache_;
};

// The process-wide reader on GetMgr() and GetConversionPool(), created on
// first use.
OldVersions& GetOldVersions();

}  // namespace vantorel
