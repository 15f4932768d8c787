// Stored and replied JSON texts of the model registry's records.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json_conventions.h"
#include "model_types.h"

namespace vantorel {

// The model list: id, name, version, state, seq of every model. The caller
// holds the registry lock.
std::string ModelListToJson(const std::vector<std::shared_ptr<DMModel>>& models);
// The list as the server answers it: the stored members, and who uploaded
// the version listed and when ("user", "time"; empty before any upload).
std::string ModelListAnswerToJson(const std::vector<std::shared_ptr<DMModel>>& models,
                                  const std::map<int64_t, int64_t>& converting = {});
std::string HistoryToJson(const std::vector<DMModelHistory>& history);
// "null" when there is no data.
std::string ModelDataToJson(const DMModelData* data);
// {"state":1,"progress":30,"message":""}
std::string DealStateToJson(const DealState& s);
// [[12,2],[7,1]]
std::string SearchResultToJson(const std::vector<SearchHit>& hits);
// The wider search's answer, in record order:
// [{"id":12,"type":2,"found":[["comment",0],["name",31]]}], each place as
// [where, member]: where "name", "code", "comment" or "sql"; member 0 for
// the object itself, else the attribute's, column's, trigger's or view
// column's id, -1 for an attribute or column that old records do not name.
std::string TextSearchResultToJson(const std::vector<TextHit>& hits);

// Readers: the error text, empty on success; "null" reads as nothing.
std::string ModelListFromJson(std::string_view text, std::vector<std::shared_ptr<DMModel>>& out);
std::string HistoryFromJson(std::string_view text, std::vector<DMModelHistory>& out);
// `out` stays empty for "null".
std::string ModelDataFromJson(std::string_view text, std::shared_ptr<const DMModelData>& out);

}  // namespace vantorel
