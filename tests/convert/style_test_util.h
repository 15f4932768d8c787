// A fresh index whose style registry is under test, with the diagnostic
// lines captured.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "common/log.h"
#include "convert/style/style_mgr.h"

namespace vantorel::styletest {

// Owns a new index and gives tests its style registry and its log lines. The record helpers create
// objects in the index but do not register them; a test does that by passing them to an add call.
// Members are initialised in declaration order, so lines must stay before index, and index before
// mgr, which refers into it.
struct Styles {
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<DMIndex> index =
      NewDMIndex(Log([l = lines](std::string_view line) { l->emplace_back(line); }));
  StyleMgr& mgr = *index->styleMgr;

  // Counts whole lines equal to the text, so a message that merely contains it is not counted.
  size_t count(std::string_view line) const {
    return static_cast<size_t>(std::count(lines->begin(), lines->end(), line));
  }
  DMObject* font(std::string color, std::string font) {
    DMObject* f = index->NewDMObject("FontStyle");
    f->SetText("color", std::move(color));
    f->SetText("font", std::move(font));
    return f;
  }
  DMObject* lineFill(std::string line, std::string fill, int64_t dash, int64_t mode,
                     std::string end) {
    DMObject* s = index->NewDMObject("LineFillStyle");
    s->SetText("lineColor", std::move(line));
    s->SetText("fillColor", std::move(fill));
    s->SetProperty("dashType", dash);
    s->SetProperty("gradientFillMode", mode);
    s->SetText("gradientEndColor", std::move(end));
    return s;
  }
  DMObject* filter(std::string_view type, std::vector<int64_t> columns) {
    DMObject* s = index->NewDMObject(type);
    std::string_view list = type == "EntityFilterStyle" ? "attributesColumns" : "columnsColumns";
    for (int64_t c : columns) s->AddChildObject(list, c);
    return s;
  }
};

template <class List>
std::vector<int64_t> Ids(const List& l) {
  std::vector<int64_t> r;
  for (const DMObject* o : l) r.push_back(o->ID);
  return r;
}
inline std::vector<int64_t> Ids(std::initializer_list<const DMObject*> l) {
  // The explicit template argument selects the template; a plain Ids(l) would pick this overload
  // again and recurse without end.
  return Ids<std::initializer_list<const DMObject*>>(l);
}

}  // namespace vantorel::styletest
