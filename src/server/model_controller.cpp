#include "server/model_controller.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/log.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "store/json_conventions.h"
#include "store/model_json.h"
#include "store/model_mgr.h"
#include "store/old_versions.h"

namespace vantorel {

namespace {

// A paragraph of a given model, version and number never changes: a new
// upload is a new version, whose paragraphs are asked for by other URLs. So
// a browser may keep it for good, when its URL also carries the version's
// tag (which tells this model's upload from one of another model that had
// the same numbers); otherwise, as for older versions, whose URLs carry no
// tag, it asks again with the validator. The validator is weak because the
// body may go out compressed or not.
std::string paragraphTag(std::string_view text) {
  const uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(text.data()), text.size());
  char tag[48];
  std::snprintf(tag, sizeof tag, "W/\"%zx-%08lx\"", text.size(), crc);
  return tag;
}

// Whether an If-None-Match list names `tag` (compared weakly) or is "*".
bool tagMatches(std::string_view list, std::string_view tag) {
  auto opaque = [](std::string_view t) { return t.starts_with("W/") ? t.substr(2) : t; };
  for (size_t start = 0; start < list.size();) {
    size_t comma = std::min(list.find(',', start), list.size());
    std::string_view one = list.substr(start, comma - start);
    while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
    while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
    if (one == "*" || opaque(one) == opaque(tag)) return true;
    start = comma + 1;
  }
  return false;
}

void writeParagraph(Context& c, std::string text, bool keepForGood) {
  std::string tag = paragraphTag(text);
  c.res.set_header("ETag", tag);
  c.res.set_header("Cache-Control", keepForGood ? "private, max-age=31536000, immutable" : "private, no-cache");
  if (tagMatches(c.req.get_header_value("If-None-Match"), tag)) return WriteStatus(c.res, 304);
  WriteText(c.res, std::move(text));
}

// An answer about older versions; one the client cannot go on with gets a
// status and the message to show: 404 when there is no such version to
// read, 422 when its file does not convert.
void writeOldVersionAnswer(Context& c, OldVersionAnswer a, bool paragraph) {
  if (a.outcome == OldVersionAnswer::Found)
    return paragraph ? writeParagraph(c, std::move(a.text), false) : WriteText(c.res, std::move(a.text));
  const int status = a.outcome == OldVersionAnswer::NotFound ? 404 : 422;
  WriteText(c.res, DumpJson(OrderedJson{{"result", -1}, {"message", a.text}}), status);
}

// Paragraph `seq` of an older version, converted from the upload record `hist`.
void writeOldParagraph(Context& c, int64_t fileid, int64_t hist) {
  const int64_t seq = FormInt(c.req, "seq");
  OldVersionAnswer a = GetOldVersions().Paragraph(fileid, hist, seq);
  if (a.outcome != OldVersionAnswer::Found) Log::Stdout()("error:", a.text, fileid, seq, "hist", hist);
  writeOldVersionAnswer(c, std::move(a), true);
}

// The changes from upload `cmp` to upload `hist` (0: the newest that converted).
void writeComparison(Context& c, int64_t fileid, int64_t cmp) {
  const int64_t hist = FormInt(c.req, "hist");
  OldVersionAnswer a = GetOldVersions().Compare(fileid, cmp, hist);
  if (a.outcome != OldVersionAnswer::Found) Log::Stdout()("error:", a.text, fileid, "cmp", cmp, "hist", hist);
  writeOldVersionAnswer(c, std::move(a), false);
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
    const std::string tag = FormValue(c.req, "tag");
    return writeParagraph(c, std::move(text), !tag.empty() && tag == mgr.VersionTag(fileid, verseq));
  }
  auto model = mgr.FindModel(fileid);
  if (!model) return WriteStatus(c.res, 503);
  // The tag goes beside the version the client holds; a model with nothing
  // converted is answered {"verseq":0} as ever.
  const int64_t current = model->ReadVerSeq();
  OrderedJson answer{{"verseq", current}};
  if (std::string tag = mgr.VersionTag(fileid, current); !tag.empty()) answer["tag"] = std::move(tag);
  WriteText(c.res, DumpJson(answer));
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
