#include "convert/encode/encode_diagram.h"

#include <algorithm>

#include "convert/encode/format_table.h"
#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/encode/encode_hooks.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

namespace symbolType = format::symbol;

constexpr int64_t kMaxBoxSize = 0xFFF;
constexpr int64_t kMaxPoint = 32767;

// `value` in `width` hex digits; what does not fit fails the conversion,
// naming the object. The message is only built then: this runs for every
// symbol.
std::string fitHex(int64_t value, int width, std::string_view what, const DMObject& owner) {
  if (value >= 0 && value < (int64_t{1} << (4 * width))) return SignedHex(value, width);
  return CheckedHex(value, width, std::string(what) + " of " + describeObject(owner));
}

// fitHex written into the record.
void putHex(EncodedRecord& rec, int64_t value, int width, std::string_view what,
            const DMObject& owner) {
  rec.ascii(fitHex(value, width, what, owner));
}

// The id of a linked object in `width` digits, `absent` without a link.
void childId(const DMObject& symbol, std::string_view key, int width, std::string_view absent,
             EncodedRecord& rec) {
  const DMObject* child = symbol.OneChildNode(key);
  if (!child)
    rec.ascii(absent);
  else if (width == 4)
    encodeHeadID(child->ID, symbol, key, rec);
  else if (child->ID < 0)
    rec.ascii(std::string(static_cast<size_t>(width), '0'));
  else
    putHex(rec, child->ID, width, key, symbol);
}

// A diagram field: 4 digits of length × 32 + type, then the value.
void diagramField(int64_t type, std::string_view value, int64_t length, const DMObject& owner,
                  EncodedRecord& block) {
  putHex(block, length * 32 + type, 4, "a diagram field of", owner);
  block.append(value, length);
}

// A sub-field of a line or free symbol: 4 digits of length × 16 + code.
void subField(int code, std::string_view text, const DMObject& symbol, EncodedRecord& rec) {
  std::string storage;
  int64_t n = 0;
  std::string_view s = validText(text, storage, n);
  putHex(rec, n * 16 + code, 4, "a sub-field of", symbol);
  rec.append(s, n);
}

// Four digits a coordinate: the length is known before any is written.
void pointsSubField(int code, const DMObject& symbol, EncodedRecord& rec) {
  const IntArray points = symbol.IntArrayProperty("listOfPoints");
  putHex(rec, static_cast<int64_t>(points.size()) * 4 * 16 + code, 4, "a sub-field of", symbol);
  for (int64_t v : points) {
    v = std::clamp(v, -kMaxPoint, kMaxPoint);
    rec.hex(static_cast<uint64_t>(v < 0 ? 0x8000 - v : v), 4);
  }
}

const DMObject* rectOf(const DMObject& symbol) { return symbol.OneChildNode("rect"); }

// The one-digit dash type; `absent` stands in for none and for the
// negative values that only a broken file holds.
void putDashDigit(const DMObject& symbol, int64_t absent, EncodedRecord& rec) {
  int64_t dash = symbol.IntProperty("dashType", absent);
  if (dash < 0) dash = absent;
  putHex(rec, dash, 1, "the dash type of", symbol);
}

// A style number in two digits; what does not fit fails the conversion.
// The message names `what`, and is only built then.
void putStyleNumber(EncodedRecord& rec, int64_t value, std::string_view what,
                    std::string_view suffix) {
  rec.ascii(value >= 0 && value <= 0xFF ? UpperHex(static_cast<uint64_t>(value), 2)
                                        : CheckedHex(value, 2, std::string(what) + std::string(suffix)));
}

// Position and size of a free symbol: x, y, then width and height in 4
// digits each.
void freePlacement(const DMObject& symbol, const DMObject& rect, EncodedRecord& rec) {
  encodeHeadID(symbol.ID, symbol, "symbol id", rec);
  rec.ascii(rect.RawProperty("encodeX"));
  rec.ascii(rect.RawProperty("encodeY"));
  putHex(rec, rect.IntProperty("w", 0), 4, "the width of", symbol);
  putHex(rec, rect.IntProperty("h", 0), 4, "the height of", symbol);
}

}  // namespace

std::string encodeDiagramObject_DefaultStyle(const DMObject& diagram) {
  const Log& log = diagram.OwnerIndex->log;
  std::string out;
  struct Filter {
    std::string_view key, fallback;
  };
  for (const Filter& f : {Filter{"entityFilterStyle", "01"}, Filter{"tableFilterStyle", "02"},
                          Filter{"viewFilterStyle", "02"}}) {
    if (const DMObject* style = diagram.OneChildNode(f.key)) {
      out += fitHex(style->ID, 2, f.key, diagram);
    } else {
      log("WARNING: diagram no filterStyle:", f.key, diagram.RawProperty("cid"));
      out += f.fallback;
    }
  }
  out += CheckedHex(diagram.IntProperty("shortcutFilterStyle", 0), 2, "shortcut flags");
  for (const DMObject* pair : diagram.ChildNodes("defaultFCLFStyle")) {
    if (!pair) {
      out += "00000";
      continue;
    }
    const DMObject* fonts = pair->OneChildNode("symbolFontStyle");
    const DMObject* lineFill = pair->OneChildNode("lineFillStyle");
    out += fonts ? CheckedHex(fonts->ID, 3, "symbol font style number") : "000";
    out += lineFill ? CheckedHex(lineFill->ID, 2, "line/fill style number") : "00";
  }
  return out;
}

void encodeDiagramObject_EntitySymbol(DMObject& symbol, EncodedRecord& rec) {
  const Log& log = symbol.OwnerIndex->log;
  DMObject* object = symbol.OneChildNode("object");
  DMObject* rect = symbol.OneChildNode("rect");
  if (!object || object->ID == 0 || !rect) {
    log("WARNING: symbol has no object", symbol.RawProperty("cid"), FormatValue(object),
        FormatValue(rect));
    return;
  }
  int64_t w = rect->IntProperty("w", 0), h = rect->IntProperty("h", 0);
  if (w > kMaxBoxSize) {
    log("WARNING:symbol width too big", symbol.RawProperty("cid"));
    rect->SetProperty("w", w = kMaxBoxSize);
  }
  if (h > kMaxBoxSize) {
    log("WARNING:symbol height too big", symbol.RawProperty("cid"));
    rect->SetProperty("h", h = kMaxBoxSize);
  }
  encodeHeadID(symbol.ID, symbol, "symbol id", rec);
  encodeHeadID(object->ID, symbol, "object", rec);
  rec.ascii(rect->RawProperty("encodeX"));
  rec.ascii(rect->RawProperty("encodeY"));
  putHex(rec, w, 3, "the width of", symbol);
  putHex(rec, h, 3, "the height of", symbol);
  rec.hex(static_cast<uint64_t>(flagBits(symbol, {"autoAdjustText", "manuallyResize", "keepSize"})),
          1);
  childId(symbol, "cloneSymbol", 4, "0000", rec);

  // What the box shows comes from its diagram's filters, by symbol type.
  const DMObject* diagram = symbol.OneChildNode("diagram");
  int64_t type = symbol.IntProperty("type", 0);
  auto filterOf = [&](std::string_view key) {
    if (const DMObject* f = diagram ? diagram->OneChildNode(key) : nullptr)
      putStyleNumber(rec, f->ID, key, " number");
    else
      rec.ascii("01");
  };
  if (type == symbolType::entity)
    filterOf("entityFilterStyle");
  else if (type == symbolType::table)
    filterOf("tableFilterStyle");
  else if (type == symbolType::view)
    filterOf("viewFilterStyle");
  else if (type == symbolType::package && diagram)
    putStyleNumber(rec, diagram->IntProperty("packageFilterStyle", 0), "package flags", "");
  else if (type == symbolType::procedure && diagram)
    putStyleNumber(rec, diagram->IntProperty("procedureFilterStyle", 0), "procedure flags", "");
  else
    rec.ascii("01");
  childId(symbol, "fontStyle", 2, "01", rec);
  childId(symbol, "lineFillStyle", 2, "01", rec);
}

void encodeDiagramObject_LinkSymbol(const DMObject& symbol, EncodedRecord& rec) {
  encodeHeadID(symbol.ID, symbol, "symbol id", rec);
  childId(symbol, "fontStyle", 3, "000", rec);
  childId(symbol, "sourceSymbol", 4, "0000", rec);
  childId(symbol, "destinationSymbol", 4, "0000", rec);
  childId(symbol, "object", 4, "0000", rec);
  putDashDigit(symbol, 1, rec);
  using namespace format::linkPart;
  subField(cornerStyle, symbol.RawProperty("cornerStyle"), symbol, rec);
  subField(arrowStyle, symbol.RawProperty("arrowStyle"), symbol, rec);
  subField(lineColor, symbol.RawProperty("lineColor"), symbol, rec);
  if (symbol.HasProperty("listOfPoints")) pointsSubField(points, symbol, rec);
}

void encodeDiagramObject_FPRegionSymbol(const DMObject& symbol, EncodedRecord& rec) {
  const DMObject* rect = rectOf(symbol);
  if (!rect) {
    symbol.OwnerIndex->log("WARNING: fpregionSymbol, rect is null", symbol.RawProperty("cid"));
    return;
  }
  putHex(rec, symbol.IntProperty("ftype", 0), 2, "the shape of", symbol);
  freePlacement(symbol, *rect, rec);
  putDashDigit(symbol, 0, rec);
  childId(symbol, "fontStyle", 2, "01", rec);
  childId(symbol, "lineFillStyle", 2, "01", rec);
  std::string_view text = symbol.RawProperty("text");
  if (text.empty()) {
    rec.ascii("0000");
  } else {
    std::string storage;
    int64_t n = 0;
    std::string_view s = validText(text, storage, n);
    putHex(rec, n, 4, "the text of", symbol);
    rec.append(s, n);
  }
}

void encodeDiagramObject_FPLineSymbol(const DMObject& symbol, EncodedRecord& rec) {
  const DMObject* rect = rectOf(symbol);
  if (!rect) {
    symbol.OwnerIndex->log("WARNING: fplineSymbol, rect is null", symbol.RawProperty("cid"));
    symbol.Print();
    return;
  }
  putHex(rec, symbol.IntProperty("ftype", 0), 2, "the shape of", symbol);
  freePlacement(symbol, *rect, rec);
  putDashDigit(symbol, 0, rec);
  putHex(rec, symbol.IntProperty("rd", 0), 1, "the direction of", symbol);
  childId(symbol, "fontStyle", 2, "01", rec);
  using namespace format::freeLinePart;
  struct Part {
    std::string_view key;
    int code;
  };
  for (const Part& part : {Part{"sourceText", sourceText}, Part{"centerText", centerText},
                           Part{"destText", destText}, Part{"lineColor", lineColor}}) {
    std::string_view text = symbol.RawProperty(part.key);
    if (!text.empty()) subField(part.code, text, symbol, rec);
  }
  if (symbol.HasProperty("listOfPoints")) pointsSubField(points, symbol, rec);
}

void encodeDiagramObject_Symbol(DMObject& symbol, EncodedRecord& rec) {
  if (symbol.Name == "EntitySymbol") return encodeDiagramObject_EntitySymbol(symbol, rec);
  if (symbol.Name == "LinkSymbol") return encodeDiagramObject_LinkSymbol(symbol, rec);
  if (symbol.Name == "FPRegionSymbol") return encodeDiagramObject_FPRegionSymbol(symbol, rec);
  if (symbol.Name == "FPLineSymbol") return encodeDiagramObject_FPLineSymbol(symbol, rec);
  symbol.OwnerIndex->log("ERROR: unknown symbol.Name:", symbol.Name, symbol.RawProperty("cid"));
}

EncodedRecord encodeDiagramObject_Symbol(DMObject& symbol) {
  EncodedRecord rec;
  encodeDiagramObject_Symbol(symbol, rec);
  return rec;
}

void encodeDiagramObject(DMObject& diagram, EncodeResult& result) {
  const std::string id = headIDText(diagram.ID, diagram, "diagram id");
  // The block being written, which starts with the diagram's id.
  EncodedRecord block;
  block.ascii(id);

  namespace field = format::diagramField;
  std::string styles = encodeDiagramObject_DefaultStyle(diagram);
  diagramField(field::defaults, styles, static_cast<int64_t>(styles.size()), diagram, block);
  for (auto [key, tag] :
       {std::pair<std::string_view, int>{"name", field::name}, {"code", field::code}}) {
    std::string storage;
    std::string_view text = validText(diagram.RawProperty(key), storage);
    diagramField(tag, text, static_cast<int64_t>(Utf8Length(text)), diagram, block);
  }

  // A diagram may outgrow any paragraph: whenever the pending blocks would
  // fill the current one, write them and go on in a new block of the same
  // diagram.
  auto continuation = [&] {
    if (block.length + result.currentSpaceLen() < EncodeResult::kParagraphLimit) return;
    result.addResult(block.length, format::block::diagram, Pieces{std::move(block.text)});
    block = EncodedRecord{};
    block.ascii(id);
  };
  continuation();

  for (std::string_view list : {"entitySymbols", "linkSymbols"}) {
    // A symbol's record holds the ids of the objects it links to, which
    // lie anywhere in memory.
    ForEachPrefetching<true>(diagram.ChildNodes(list), [&](DMObject* symbol) {
      // Written in place, behind a header filled in once its length is known.
      const size_t header = block.reserveHeader(4);
      const int64_t start = block.length;
      encodeDiagramObject_Symbol(*symbol, block);
      const int64_t length = block.length - start;
      if (length == 0) {  // nothing to draw, not even its header
        block.text.resize(header);
        block.length = start - 4;
        return;
      }
      const int64_t value = length * 32 + symbol->IntProperty("type", 0);
      if (value < 0 || value > 0xFFFF) fitHex(value, 4, "a diagram field of", *symbol);  // throws
      block.patchHex(header, static_cast<uint64_t>(value), 4);
      continuation();
    });
  }
  // The end mark: an empty field of its own type.
  diagramField(field::end, "", 0, diagram, block);
  result.addResult(block.length, format::block::diagram, Pieces{std::move(block.text)});
}

}  // namespace vantorel
