#include "server/upload_controller.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "server/cookies.h"
#include "server/download.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "server/upload_form.h"
#include "store/model_mgr.h"
#include "store/upload_accept.h"

namespace vantorel {

namespace {

std::atomic<int64_t> maxUploadBytes{kMaxUploadBytes};

// What the streamed form gave, with the query as the fallback for fields.
UploadRequest uploadRequest(const httplib::Request& req, const UploadForm& form) {
  auto value = [&](const std::string& name) {
    auto it = form.fields.find(name);
    return it != form.fields.end() ? it->second : FormValue(req, name);
  };
  UploadRequest r;
  r.fileid = ParseDecimal(value("fileid"));
  r.modelname = value("modelname");
  r.version = value("version");
  r.userid = ParseDecimal(GetCookie(req, "userid"));
  r.hasFile = form.hasFile && form.formError.empty();
  r.fileError = !form.formError.empty() ? form.formError : form.hasFile ? "" : "no file part";
  r.fileName = form.fileName;
  r.fileSize = form.fileSize;
  return r;
}

StoreFilePart storeReceived(const UploadForm& form, const std::string& receivedPath) {
  if (!form.saveError.empty())
    return [err = form.saveError](const std::string&) { return err; };
  return MoveReceivedFile(receivedPath);
}

}  // namespace

void SetMaxUploadBytes(int64_t bytes) { maxUploadBytes = bytes; }
int64_t MaxUploadBytes() { return maxUploadBytes; }

void UploadController::Get(Context& c) {
  DMModelMgr& mgr = GetMgr();
  auto record = mgr.FindHistoryRecord(FormInt(c.req, "fileid"), FormInt(c.req, "verseq"));
  if (!record) return WriteStatus(c.res, 503);
  SendDownload(c, mgr.GetUploadDir(), record->LocalFileName, record->FileName);
}

void UploadController::Post(Context& c) {
  if (!c.reader) return WriteStatus(c.res, 503);
  const int64_t limit = MaxUploadBytes();
  const UploadFormLimits limits{limit};

  // A body declared far past the limit is refused before a byte of it is
  // read; the HTTP layer then ends the connection.
  if (DeclaredLength(c.req) > limit + limits.maxFieldBytes + limits.drainBytes)
    return WriteText(c.res, UploadTooLargeBody(limit));

  // The file part lands beside the stored uploads and is renamed into place
  // once the upload is accepted; otherwise it is removed below.
  const std::string received = IncomingUploadPath(GetMgr().GetUploadDir());
  UploadForm form = ReadUploadForm(c.req, *c.reader, received, limits);
  UploadReply reply = form.fileSize > limit ? UploadReply{200, UploadTooLargeBody(limit)}
                                            : AcceptUpload(uploadRequest(c.req, form), storeReceived(form, received));
  std::remove(received.c_str());

  if (reply.status != 200)
    WriteStatus(c.res, reply.status);
  else
    WriteText(c.res, std::move(reply.body));
  if (form.bodyLeftUnread) CloseAfterReply(c.res);
}

}  // namespace vantorel
