/*
 * Runs one queued conversion and provides the names stored copies get. RunConversion calls the
 * converter on the stored file, passes its progress on to the registry's progress record, hands
 * the results to the registry and closes the record as done or failed. The naming functions serve
 * the step before that, when the upload is first stored.
 */
#include "upload_task.h"

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "common/log.h"
#include "password.h"

namespace vantorel {

namespace {
// Atomic because pool threads read it while another thread may set it.
std::atomic<int64_t> pauseMs{0};
}  // namespace

void SetConversionPauseForTest(int64_t ms) { pauseMs = ms; }

Converter RealConverter() {
  return [](const std::string& path, const ConvertOptions& options) {
    const int64_t ms = pauseMs.load();
    if (ms <= 0) return ConvertFile(path, options);
    ConvertOptions slowed = options;
    // Works on a copy of the options and wraps the caller's callback. The report goes out before
    // the sleep, so a watcher sees 30 for the whole pause.
    slowed.onProgress = [ms, report = options.onProgress](int progress) {
      if (report) report(progress);
      if (progress == 30) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    return ConvertFile(path, slowed);
  };
}

void RunConversion(DMModelMgr& mgr, const Converter& convert, const ConversionJob& job) {
  auto fail = [&](const std::string& msg) { mgr.UpdateDealState(job.dealSeq, kDealFailed, 100, msg); };
  try {
    ConvertOptions options;
    options.fileName = job.fileName;
    // The server prints the converter's diagnostic lines as they come.
    options.onLine = [out = Log::Stdout()](std::string_view line) { out(line); };
    // Captures by reference, so the converter may call it only until convert returns.
    options.onProgress = [&](int progress) { mgr.UpdateDealState(job.dealSeq, kDealRunning, progress, ""); };
    ConvertResult result = convert(job.storedPath, options);
    if (result.failure == ConvertFailure::Read) {
      // The upload is recorded as failed; the registry's own answer does not
      // change what the user is told.
      mgr.RecordUpload(job.modelId, nullptr, job.fileName, job.storedName, job.version, job.userId, job.userName);
      fail(result.error);
      return;
    }
    // Unlike a read failure, these leave no upload in the registry; only the progress record tells
    // of them.
    if (!result.ok()) {
      fail(result.error);
      return;
    }
    auto data = std::make_shared<DMModelData>();
    data->EncodeData = std::move(result.paragraphs);
    data->SearchData = std::move(result.searchRecords);
    data->TextData = std::move(result.textRecords);
    if (auto err = mgr.RecordUpload(job.modelId, std::move(data), job.fileName, job.storedName, job.version,
                                    job.userId, job.userName);
        !err.empty()) {
      fail(job.fileName + "进行编码转换失败: " + err);
      return;
    }
    // Set only after RecordUpload has succeeded, so a client that sees "done" can already ask for
    // the converted data.
    mgr.UpdateDealState(job.dealSeq, kDealDone, 100, "");
  } catch (const std::exception& e) {
    fail(job.fileName + "处理失败: " + e.what());
  } catch (...) {
    fail(job.fileName + "处理失败: unknown error");
  }
}

// For model 7, version sequence 3, random number 1234 and file "a.md", the hashed text ends in
// "7_3_1234_a.md" after the time stamp. The browser's file name enters only the digest, so a slash
// or odd character in it never reaches the path.
std::string StoredUploadName(TimePoint now, int64_t modelId, int64_t verSeq, int random,
                             const std::string& fileName) {
  std::string text = LocalStampUnderscored(now) + std::to_string(modelId) + "_" + std::to_string(verSeq) +
                     "_" + std::to_string(random) + "_" + fileName;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), md, &len, EVP_md5(), nullptr);
  return ToHex(md, len);
}

int StoredNameRandom() {
  // One generator per thread, since std::mt19937 must not be shared without a lock. Both ends of
  // the range can be drawn.
  thread_local std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int>(1000, 10998)(gen);
}

}  // namespace vantorel
