#include "convert/compare/compare_json.h"

#include <nlohmann/json.hpp>

namespace vantorel {

std::string CompareJson(const CompareResult& result) {
  // Ordered: the members come out in the order written, as documented.
  using Json = nlohmann::ordered_json;
  Json summary = Json::object();
  for (const auto& [kind, n] : result.countsByKind())
    summary[kind] = {{"added", n.added}, {"removed", n.removed}, {"changed", n.changed}};
  Json changes = Json::array();
  for (const ObjectChange& c : result.changes) {
    Json properties = Json::object();
    for (const PropertyChange& p : c.properties) properties[p.name] = {p.oldValue, p.newValue};
    changes.push_back({{"change", ChangeTypeName(c.change)},
                       {"kind", c.kind},
                       {"path", c.path},
                       {"objectId", c.objectId},
                       {"properties", std::move(properties)}});
  }
  // Texts cut in the middle of a character by the converter's limits must
  // not stop the report: such bytes are replaced.
  return Json{{"summary", std::move(summary)}, {"changes", std::move(changes)}}.dump(
      -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vantorel
