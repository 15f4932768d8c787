// The upload request's logic (POST /upload): checks the fields, finds or
// makes the model, stores the file under its digest name, opens a progress
// record and queues the conversion. The HTTP layer parses the form, streams
// the file part to disk and adapts the reply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "conversion_pool.h"
#include "model_mgr.h"
#include "upload_task.h"
#include "user_mgr.h"

namespace vantorel {

inline constexpr int64_t kMaxUploadBytes = int64_t{1} << 30;  // 1 GiB

struct UploadRequest {
  int64_t fileid = 0;  // 0: a new model named `modelname`
  std::string modelname;
  std::string version;
  int64_t userid = 0;     // from the userid cookie
  bool hasFile = false;   // whether the form carried the file part
  std::string fileError;  // why the file part could not be taken
  std::string fileName;   // as the browser sent it
  int64_t fileSize = -1;  // bytes; -1 when not known
};

// Puts the file part's bytes at `path`; returns the error text. Called at
// most once, and only when the upload is accepted so far: when it is not
// called the HTTP layer drops what it received.
using StoreFilePart = std::function<std::string(const std::string& path)>;

struct UploadReply {
  int status = 200;  // 503 goes out with an empty body
  std::string body;
};

struct UploadContext {
  DMModelMgr& models;
  UserMgr& users;
  ConversionPool& pool;
  Converter convert;
  int64_t maxUploadBytes = kMaxUploadBytes;
};

UploadReply AcceptUpload(UploadContext& ctx, const UploadRequest& req, const StoreFilePart& store);
// With the process-wide registries, pool and the real converter.
UploadReply AcceptUpload(const UploadRequest& req, const StoreFilePart& store);

// The reply to an upload over the limit (also for the HTTP layer when it
// stops reading a body that grows past it).
std::string UploadTooLargeBody(int64_t maxBytes = kMaxUploadBytes);

// A StoreFilePart that renames a file received in full (best placed in the
// upload directory, see IncomingUploadPath) to the stored name.
StoreFilePart MoveReceivedFile(const std::string& receivedPath);
// A fresh path under the upload directory for receiving a file part; its
// name cannot be taken for a stored name.
std::string IncomingUploadPath(const std::string& uploadDir);
// Removes the file parts a crash left half received; for the start, before
// any upload arrives.
void RemoveIncomingUploads(const std::string& uploadDir);

}  // namespace vantorel
