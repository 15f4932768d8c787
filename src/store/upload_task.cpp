#include "upload_task.h"

#include <openssl/evp.h>

#include <exception>
#include <random>

#include "password.h"

namespace vantorel {

void RunConversion(DMModelMgr& mgr, const ConversionSteps& steps, const ConversionJob& job) {
  auto fail = [&](const std::string& msg) { mgr.UpdateDealState(job.dealSeq, kDealFailed, 100, msg); };
  try {
    LoadedModel loaded;
    if (auto err = steps.load(job.storedPath, loaded); !err.empty()) {
      // The upload is recorded as failed; the registry's own answer does not
      // change what the user is told.
      mgr.UpdateModelData(job.modelId, nullptr, job.fileName, job.storedName, job.version, job.userId,
                           job.userName);
      fail("读取" + job.fileName + "到XML解析器失败:" + err);
      return;
    }
    if (!loaded.root || !loaded.index) throw std::runtime_error("no model element");
    mgr.UpdateDealState(job.dealSeq, kDealRunning, 30, "");
    if (auto err = steps.resolve(loaded.root); !err.empty()) {
      fail(err);
      return;
    }
    mgr.UpdateDealState(job.dealSeq, kDealRunning, 60, "");
    EncodeResult result = steps.encode(*loaded.index);
    if (auto err = mgr.UpdateModelData(job.modelId, &result, job.fileName, job.storedName, job.version,
                                        job.userId, job.userName);
        !err.empty()) {
      fail(job.fileName + "进行编码转换失败: " + err);
      return;
    }
    mgr.UpdateDealState(job.dealSeq, kDealDone, 100, "");
  } catch (const std::exception& e) {
    fail(job.fileName + "处理失败: " + e.what());
  } catch (...) {
    fail(job.fileName + "处理失败: unknown error");
  }
}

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
  thread_local std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int>(1000, 10998)(gen);
}

}  // namespace vantorel
