/*
 * Takes an upload from its parsed form fields to a queued conversion. AcceptUpload refuses bad
 * requests first, then settles the model, has the store callback put the file under a digest name,
 * opens a progress record and hands a job to the pool; the reply carries the progress id, so the
 * client can follow work that outlives the request. File parts are received under a prefixed name
 * in the same directory, renamed into place once accepted, and swept away at start if left over.
 */
#include "upload_accept.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/log.h"
#include "password.h"

namespace vantorel {

namespace {

std::string failedReply(const std::string& message) {
  return "{\"result\":-1, \"message\":\"" + message + "\"}";
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// The largest unit that divides the limit evenly is used: 1 GiB gives "1024 MiB", 1572864 gives
// "1536 KiB" and 1536 gives "1536 bytes".
std::string UploadTooLargeBody(int64_t maxBytes) {
  // A limit of whole MiB reads as ever; a smaller or uneven one (set by
  // option) is told exactly rather than rounded down, to "0 MiB" say.
  std::string limit = maxBytes % (int64_t{1} << 20) == 0   ? std::to_string(maxBytes >> 20) + " MiB"
                      : maxBytes % (int64_t{1} << 10) == 0 ? std::to_string(maxBytes >> 10) + " KiB"
                                                           : std::to_string(maxBytes) + " bytes";
  return failedReply("file too large: the limit is " + limit);
}

UploadReply AcceptUpload(UploadContext& ctx, const UploadRequest& req, const StoreFilePart& store) {
  Log out = Log::Stdout();
  std::string userName;
  if (auto user = ctx.users.GetUser(req.userid)) userName = user->Name;

  if (!req.hasFile) {
    out("ERROR:upload file failed:", req.fileError, ", name:", req.modelname, "version:", req.version);
    return {503, {}};
  }
  if (req.modelname.empty() || req.version.empty()) {
    out("ERROR:upload file failed:", ", name:", req.modelname, "version:", req.version);
    return {503, {}};
  }
  // Tested before the model is looked up or made, so an oversized upload leaves no new, empty
  // model behind.
  if (req.fileSize > ctx.maxUploadBytes) return {200, UploadTooLargeBody(ctx.maxUploadBytes)};

  std::shared_ptr<DMModel> model;
  if (req.fileid != 0) {
    model = ctx.models.FindModel(req.fileid);
    if (!model) return {200, failedReply("model id " + std::to_string(req.fileid) + " not exist")};
  } else if (auto err = ctx.models.NewModel(req.modelname, model); !err.empty()) {
    return {200, failedReply(err)};
  }

  // Stored copies are never changed: a name already taken (same second,
  // same file, same random number) is drawn again.
  std::string uploadDir = ctx.models.GetUploadDir();
  if (uploadDir.empty()) return {200, failedReply("save file failed: upload directory not set")};
  std::string storedName, storedPath;
  for (int attempt = 0; attempt < 16; ++attempt) {
    storedName = StoredUploadName(SystemNow(), model->ID, model->ReadVerSeq(), StoredNameRandom(), req.fileName);
    storedPath = uploadDir + "/" + storedName;
    if (!exists(storedPath)) break;
  }
  // A store that fails part way may leave some bytes at the path, so the path is cleared before
  // the error is returned.
  if (auto err = store(storedPath); !err.empty()) {
    std::remove(storedPath.c_str());
    return {200, failedReply("save file failed: " + err)};
  }

  // Opened before the job is queued, because the job reports under this id from its first step and
  // the reply has to name it.
  int64_t dealSeq = ctx.models.NewDealState(model->ID);
  ConversionJob job{req.fileName, dealSeq, storedPath, model->ID, storedName, req.version, req.userid, userName};
  // The task runs after this call has returned, so it holds copies of the job and converter. The
  // registry is captured by reference through this alias, not through ctx, which may be gone by
  // then; the registry itself must outlive the pool's tasks.
  DMModelMgr& models = ctx.models;
  Converter convert = ctx.convert;
  // A refused job would never move its progress record, so the record is closed as failed here.
  // The reply still has result 0, and the client learns of the failure by asking for the progress.
  if (!ctx.pool.Submit([&models, convert, job] { RunConversion(models, convert, job); }))
    models.UpdateDealState(dealSeq, kDealFailed, 100, req.fileName + "处理失败: server is stopping");

  return {200, "{\"result\":0, \"fileid\":" + std::to_string(model->ID) + ", \"dealseq\":" +
                   std::to_string(dealSeq) + "}"};
}

UploadReply AcceptUpload(const UploadRequest& req, const StoreFilePart& store) {
  // Built once, on the first upload, and shared by later ones; it holds references to the
  // process-wide objects, not copies.
  static UploadContext ctx{GetMgr(), GetUserMgr(), GetConversionPool(), RealConverter()};
  return AcceptUpload(ctx, req, store);
}

StoreFilePart MoveReceivedFile(const std::string& receivedPath) {
  return [receivedPath](const std::string& path) -> std::string {
    // rename works only within one filesystem, which is why the received file belongs in the
    // upload directory.
    if (::rename(receivedPath.c_str(), path.c_str()) != 0) return std::strerror(errno);
    return {};
  };
}

namespace {
// Stored names consist of hex digits, so none can start with this prefix and the sweep below
// cannot hit a stored copy.
constexpr std::string_view kIncomingPrefix = ".incoming-";
}  // namespace

std::string IncomingUploadPath(const std::string& uploadDir) {
  return uploadDir + "/" + std::string(kIncomingPrefix) + RandomKeyHex();
}

void RemoveIncomingUploads(const std::string& uploadDir) {
  std::error_code ec;
  // With the error_code form a missing or unreadable directory gives an end iterator, and the loop
  // does nothing. A file that cannot be removed is passed over.
  for (const auto& entry : std::filesystem::directory_iterator(uploadDir, ec))
    if (entry.path().filename().string().starts_with(kIncomingPrefix)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace vantorel
