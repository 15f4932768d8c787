/*
 * Builds each JSON text from small per-record helpers and reads it back through matching ones, so
 * a member's name must agree in both. The writers assemble ordered objects and finish in DumpJson.
 * The readers parse, check the kind of the outer value, fill fresh records through JsonFields and
 * return the first error text. Only ModelListAnswerToJson locks the models it reads; the other
 * writers rely on their caller to keep the records still.
 */
#include "model_json.h"

namespace vantorel {

namespace {

// readHistory looks these names up again. A name changed only here raises no error on reading: the
// member counts as missing and the field keeps its initial value.
OrderedJson historyJson(const DMModelHistory& h) {
  OrderedJson j = OrderedJson::object();
  j["id"] = h.ID;
  j["seq"] = h.VerSeq;
  j["user"] = h.User;
  j["userid"] = h.UserID;
  j["version"] = h.Version;
  j["filename"] = h.FileName;
  j["state"] = h.State;
  j["time"] = h.Time;
  j["lfilename"] = h.LocalFileName;
  return j;
}

OrderedJson entityJson(const EntityData& e) {
  OrderedJson j = OrderedJson::object();
  j["ID"] = e.ID;
  j["ObjectType"] = e.ObjectType;
  j["Name"] = e.Name;
  j["Code"] = e.Code;
  j["AttrNames"] = e.AttrNames;
  j["AttrCodes"] = e.AttrCodes;
  return j;
}

void readEntity(JsonFields& f, EntityData& e) {
  f.Int("ID", e.ID)
      .Int("ObjectType", e.ObjectType)
      .Text("Name", e.Name)
      .Text("Code", e.Code)
      .Text("AttrNames", e.AttrNames)
      .Text("AttrCodes", e.AttrCodes);
}

// {"ID":3,"ObjectType":2,"Fields":[[0,1,"ORDERS"],[31,3,"客户编号"]]}:
// each field as [Member, Place, Text].
OrderedJson textRecordJson(const TextRecord& r) {
  OrderedJson fields = OrderedJson::array();
  for (const TextField& f : r.Fields) fields.push_back(OrderedJson::array({f.Member, f.Place, f.Text}));
  OrderedJson j = OrderedJson::object();
  j["ID"] = r.ID;
  j["ObjectType"] = r.ObjectType;
  j["Fields"] = std::move(fields);
  return j;
}

// A missing or null "Fields" is no error and leaves the record without texts. A bad entry stops
// the reading; entries before it are already in `r`, but ReadObjectArray does not add a record
// that has an error.
void readTextRecord(JsonFields& f, TextRecord& r) {
  f.Int("ID", r.ID).Int("ObjectType", r.ObjectType);
  const nlohmann::json* fields = f.Member("Fields");
  if (!fields || fields->is_null()) return;
  if (auto err = ExpectArray(*fields, "Fields"); !err.empty()) return f.Fail(err);
  for (const auto& item : *fields) {
    // The size is tested before the elements are indexed, because indexing a const array past its
    // end is undefined. [31,3,"x"] passes; [31,3] and [31,3.5,"x"] are refused.
    if (!item.is_array() || item.size() != 3 || !item[0].is_number_integer() || !item[1].is_number_integer() ||
        !item[2].is_string())
      return f.Fail("json: cannot read Fields: expected [member, place, text]");
    r.Fields.push_back({item[0].get<int64_t>(), item[1].get<int64_t>(), item[2].get<std::string>()});
  }
}

void readHistory(JsonFields& f, DMModelHistory& h) {
  f.Int("id", h.ID)
      .Int("seq", h.VerSeq)
      .Text("user", h.User)
      .Int("userid", h.UserID)
      .Text("version", h.Version)
      .Text("filename", h.FileName)
      .Int("state", h.State)
      .Text("time", h.Time)
      .Text("lfilename", h.LocalFileName);
}

}  // namespace

namespace {

OrderedJson modelJson(const DMModel& m) {
  OrderedJson j = OrderedJson::object();
  j["id"] = m.ID;
  j["name"] = m.Name;
  j["version"] = m.Version;
  j["state"] = m.State;
  j["seq"] = m.VerSeq;
  return j;
}

// The upload the list names: the version shown, else (nothing converted
// yet) the newest upload.
const DMModelHistory* listedUpload(const DMModel& m) {
  // The result points into m.history, so it holds only while the history cannot change. With
  // VerSeq 2 and a failed third upload this finds record 2; when no record carries VerSeq, the
  // last one is taken.
  for (const auto& h : m.history)
    if (h.VerSeq == m.VerSeq) return &h;
  return m.history.empty() ? nullptr : &m.history.back();
}

}  // namespace

// Takes no model lock: RecordUpload changes version, state and sequence only while it holds the
// registry lock, which the caller must hold here too.
std::string ModelListToJson(const std::vector<std::shared_ptr<DMModel>>& models) {
  OrderedJson arr = OrderedJson::array();
  for (const auto& m : models) arr.push_back(modelJson(*m));
  return DumpJson(arr);
}

std::string ModelListAnswerToJson(const std::vector<std::shared_ptr<DMModel>>& models,
                                  const std::map<int64_t, int64_t>& converting) {
  OrderedJson arr = OrderedJson::array();
  for (const auto& m : models) {
    // Held until the end of this turn of the loop, because `h` points into the model's history
    // until its user and time have been copied into `j`.
    std::shared_lock<std::shared_mutex> r(m->lock);
    OrderedJson j = modelJson(*m);
    const DMModelHistory* h = listedUpload(*m);
    j["user"] = h ? h->User : "";
    j["time"] = h ? h->Time : "";
    // A conversion under way (of the first upload or of a new version): the
    // progress record a client may poll for its percentage.
    if (auto c = converting.find(m->ID); c != converting.end()) j["dealseq"] = c->second;
    arr.push_back(std::move(j));
  }
  return DumpJson(arr);
}

std::string HistoryToJson(const std::vector<DMModelHistory>& history) {
  OrderedJson arr = OrderedJson::array();
  for (const auto& h : history) arr.push_back(historyJson(h));
  return DumpJson(arr);
}

// An absent list and an empty one stay distinct: absent EncodeData or SearchData is written as
// null, an empty one as [].
std::string ModelDataToJson(const DMModelData* data) {
  if (!data) return "null";
  OrderedJson j = OrderedJson::object();
  j["EncodeData"] = data->EncodeData ? OrderedJson(*data->EncodeData) : OrderedJson(nullptr);
  if (data->SearchData) {
    OrderedJson arr = OrderedJson::array();
    for (const auto& e : *data->SearchData) arr.push_back(entityJson(e));
    j["SearchData"] = std::move(arr);
  } else {
    j["SearchData"] = nullptr;
  }
  // Unlike the two members above, absent TextData is left out altogether instead of written as
  // null. ModelDataFromJson takes both forms as absent.
  if (data->TextData) {
    OrderedJson arr = OrderedJson::array();
    for (const auto& r : *data->TextData) arr.push_back(textRecordJson(r));
    j["TextData"] = std::move(arr);
  }
  return DumpJson(j);
}

std::string DealStateToJson(const DealState& s) {
  OrderedJson j = OrderedJson::object();
  j["state"] = s.State;
  j["progress"] = s.Progress;
  j["message"] = s.Message;
  return DumpJson(j);
}

std::string SearchResultToJson(const std::vector<SearchHit>& hits) {
  OrderedJson arr = OrderedJson::array();
  for (const auto& [id, type] : hits) arr.push_back(OrderedJson::array({id, type}));
  return DumpJson(arr);
}

namespace {

const char* placeName(int64_t place) {
  // A place outside the four known ones gives an empty text, so the hit is still reported.
  switch (place) {
    case kPlaceName: return "name";
    case kPlaceCode: return "code";
    case kPlaceComment: return "comment";
    case kPlaceSql: return "sql";
    default: return "";
  }
}

}  // namespace

std::string TextSearchResultToJson(const std::vector<TextHit>& hits) {
  OrderedJson arr = OrderedJson::array();
  for (const TextHit& h : hits) {
    OrderedJson found = OrderedJson::array();
    // The order is turned round here: a hit holds (member, place), the reply gives [where,
    // member], so (31, kPlaceName) becomes ["name",31].
    for (const auto& [member, place] : h.Places) found.push_back(OrderedJson::array({placeName(place), member}));
    OrderedJson j = OrderedJson::object();
    j["id"] = h.ID;
    j["type"] = h.ObjectType;
    j["found"] = std::move(found);
    arr.push_back(std::move(j));
  }
  return DumpJson(arr);
}

// On an error `out` may already hold the models read before the faulty one, so it is to be used
// only when the returned text is empty. LoadFromFiles reads into a local list for that reason and
// moves it over afterwards.
std::string ModelListFromJson(std::string_view text, std::vector<std::shared_ptr<DMModel>>& out) {
  out.clear();
  nlohmann::json doc;
  if (auto err = ParseJson(text, doc); !err.empty()) return err;
  if (auto err = ExpectArray(doc, "the model list"); !err.empty()) return err;
  if (doc.is_null()) return {};
  for (const auto& item : doc) {
    if (auto err = ExpectObject(item, "a model"); !err.empty()) return err;
    // ReadObjectArray would start each element as a null pointer; here the model has to exist
    // before its fields can be read into it.
    auto m = std::make_shared<DMModel>();
    JsonFields f(item);
    f.Int("id", m->ID).Text("name", m->Name).Text("version", m->Version).Int("state", m->State).Int("seq", m->VerSeq);
    if (!f.error().empty()) return f.error();
    out.push_back(std::move(m));
  }
  return {};
}

std::string HistoryFromJson(std::string_view text, std::vector<DMModelHistory>& out) {
  out.clear();
  nlohmann::json doc;
  if (auto err = ParseJson(text, doc); !err.empty()) return err;
  // Records are appended one by one, so after an error `out` can hold those that came before the
  // bad one.
  return ReadObjectArray(doc, "the history", out, readHistory);
}

std::string ModelDataFromJson(std::string_view text, std::shared_ptr<const DMModelData>& out) {
  // Emptied first and set only at the very end, so a failed read never hands out half-filled data.
  // An empty `out` with no error text means the stored text was "null".
  out.reset();
  nlohmann::json doc;
  if (auto err = ParseJson(text, doc); !err.empty()) return err;
  if (auto err = ExpectObject(doc, "the model data"); !err.empty()) return err;
  if (doc.is_null()) return {};
  auto data = std::make_shared<DMModelData>();
  JsonFields f(doc);
  // Missing and null both leave EncodeData absent, while [] sets it to an empty list, which keeps
  // the distinction ModelDataToJson writes.
  if (const nlohmann::json* enc = f.Member("EncodeData"); enc && !enc->is_null()) {
    if (auto err = ExpectArray(*enc, "EncodeData"); !err.empty()) return err;
    std::vector<std::string> paragraphs;
    paragraphs.reserve(enc->size());
    for (const auto& p : *enc) {
      if (!p.is_string()) return std::string("json: cannot read EncodeData: expected a text, found ") + p.type_name();
      paragraphs.push_back(p.get<std::string>());
    }
    data->EncodeData = std::move(paragraphs);
  }
  if (const nlohmann::json* search = f.Member("SearchData"); search && !search->is_null()) {
    std::vector<EntityData> records;
    if (auto err = ReadObjectArray(*search, "SearchData", records, readEntity); !err.empty()) return err;
    data->SearchData = std::move(records);
  }
  // Data stored without this member still loads; TextData then stays absent and is left out again
  // at the next writing.
  if (const nlohmann::json* text = f.Member("TextData"); text && !text->is_null()) {
    std::vector<TextRecord> records;
    if (auto err = ReadObjectArray(*text, "TextData", records, readTextRecord); !err.empty()) return err;
    data->TextData = std::move(records);
  }
  out = std::move(data);
  return {};
}

}  // namespace vantorel
