#include "server/model_controller.h"

#include "common/log.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "store/model_json.h"
#include "store/model_mgr.h"

namespace vantorel {

void ModelController::Get(Context& c) {
  DMModelMgr& mgr = GetMgr();
  const int64_t fileid = FormInt(c.req, "fileid");
  const int64_t dealseq = FormInt(c.req, "dealseq");
  const int64_t verseq = FormInt(c.req, "verseq");

  if (dealseq > 0) {
    DealState state = mgr.GetDealState(dealseq);
    WriteText(c.res, DealStateToJson(state));
    // The first poll that sees the end is the last one the client makes.
    if (state.Progress == 100) mgr.ReleaseDealState(dealseq);
    return;
  }
  if (dealseq < 0) return WriteText(c.res, mgr.GetHistory(fileid));
  if (fileid == 0) return WriteText(c.res, mgr.GetModelList());
  if (verseq != 0) {
    const int64_t seq = FormInt(c.req, "seq");
    std::string text;
    if (auto err = mgr.GetModelData(fileid, verseq, seq, text); !err.empty()) {
      Log::Stdout()("error:", err, fileid, seq, verseq);
      return WriteStatus(c.res, text == "updated" ? 449 : 503);
    }
    return WriteText(c.res, std::move(text));
  }
  auto model = mgr.FindModel(fileid);
  if (!model) return WriteStatus(c.res, 503);
  WriteText(c.res, "{\"verseq\":" + std::to_string(model->ReadVerSeq()) + "}");
}

void ModelController::Post(Context& c) {
  DMModelMgr& mgr = GetMgr();
  const int64_t fileid = FormInt(c.req, "fileid");
  if (FormInt(c.req, "isdelete") == 1) {
    mgr.DeleteModel(fileid);
    return WriteText(c.res, mgr.GetModelList());
  }
  WriteText(c.res, SearchResultToJson(mgr.SearchModel(fileid, FormValue(c.req, "key"))));
}

}  // namespace vantorel
