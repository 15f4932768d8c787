#include "server/model_controller.h"

#include "common/log.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "store/json_conventions.h"
#include "store/model_json.h"
#include "store/model_mgr.h"
#include "store/old_versions.h"

namespace vantorel {

namespace {

// An answer about older versions; one the client cannot go on with gets a
// status and the message to show: 404 when there is no such version to
// read, 422 when its file does not convert.
void writeOldVersionAnswer(Context& c, OldVersionAnswer a) {
  if (a.outcome == OldVersionAnswer::Found) return WriteText(c.res, std::move(a.text));
  const int status = a.outcome == OldVersionAnswer::NotFound ? 404 : 422;
  WriteText(c.res, DumpJson(OrderedJson{{"result", -1}, {"message", a.text}}), status);
}

// Paragraph `seq` of an older version, converted from the upload record `hist`.
void writeOldParagraph(Context& c, int64_t fileid, int64_t hist) {
  const int64_t seq = FormInt(c.req, "seq");
  OldVersionAnswer a = GetOldVersions().Paragraph(fileid, hist, seq);
  if (a.outcome != OldVersionAnswer::Found) Log::Stdout()("error:", a.text, fileid, seq, "hist", hist);
  writeOldVersionAnswer(c, std::move(a));
}

// The changes from upload `cmp` to upload `hist` (0: the newest that converted).
void writeComparison(Context& c, int64_t fileid, int64_t cmp) {
  const int64_t hist = FormInt(c.req, "hist");
  OldVersionAnswer a = GetOldVersions().Compare(fileid, cmp, hist);
  if (a.outcome != OldVersionAnswer::Found) Log::Stdout()("error:", a.text, fileid, "cmp", cmp, "hist", hist);
  writeOldVersionAnswer(c, std::move(a));
}

}  // namespace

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
  if (fileid == 0) return WriteText(c.res, mgr.GetModelListAnswer());
  // Older versions, read only: compared by `cmp`, read by `hist` alone, so
  // every other request is answered as before.
  if (const int64_t cmp = FormInt(c.req, "cmp"); cmp != 0) return writeComparison(c, fileid, cmp);
  if (const int64_t hist = FormInt(c.req, "hist"); hist != 0) return writeOldParagraph(c, fileid, hist);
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
    return WriteText(c.res, mgr.GetModelListAnswer());
  }
  // `scope` asks for the wider search: "all" for names, codes and comments,
  // "sql" for SQL and body texts as well. Without it the answer is the
  // name/code search's list of pairs.
  const std::string scope = FormValue(c.req, "scope");
  if (scope == "all" || scope == "sql")
    return WriteText(c.res, TextSearchResultToJson(mgr.SearchModelText(fileid, FormValue(c.req, "key"), scope == "sql")));
  WriteText(c.res, SearchResultToJson(mgr.SearchModel(fileid, FormValue(c.req, "key"))));
}

}  // namespace vantorel
