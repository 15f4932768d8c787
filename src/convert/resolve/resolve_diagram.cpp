/*
 * Resolves a diagram in three stages: its styles from the display text, then a kind and number for
 * each symbol, then each symbol according to its kind. The order matters, because the last stage
 * reads the default styles, the link back to the diagram and the type number that the earlier
 * stages store. Entity, link and free symbols share the geometry step and the choice of a default
 * pair, and they get their font styles from the style registry that belongs to the index.
 */
#include "convert/resolve/resolve_diagram.h"

#include "convert/resolve/diagram_geometry.h"
#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/resolve/rich_text.h"
#include "convert/style/style_colors.h"
#include "convert/style/style_mgr.h"
#include "convert/model/text_ops.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

// The number is stored as type for EntitySymbol and LinkSymbol, but as ftype for the two FP kinds,
// whose type is kFreeSymbolType.
struct SymbolKind {
  std::string_view typeName, kind;
  int64_t number;
};
// For each symbol type: the kind that replaces the type
// name, and the type number (the shape, for free symbols).
constexpr SymbolKind kSymbolKinds[] = {
    {"entitySymbol", "EntitySymbol", 2},
    {"packageSymbol", "EntitySymbol", 3},
    {"inheritanceSymbol", "EntitySymbol", 8},
    {"relationShipSymbol", "LinkSymbol", 4},
    {"traceLinkSymbol", "LinkSymbol", 5},
    {"inheritanceRootLinkSymbol", "LinkSymbol", 6},
    {"inheritanceLinkSymbol", "LinkSymbol", 7},
    {"textSymbol", "FPRegionSymbol", 1},
    {"rectSymbol", "FPRegionSymbol", 2},
    {"ellipseSymbol", "FPRegionSymbol", 3},
    {"roundRectSymbol", "FPRegionSymbol", 4},
    {"predefineSymbol", "FPRegionSymbol", 0},
    {"polylineSymbol", "FPLineSymbol", 129},
    {"arcSymbol", "FPLineSymbol", 130},
    {"polygonSymbol", "FPLineSymbol", 131},
    {"procedureSymbol", "EntitySymbol", 9},
    {"viewSymbol", "EntitySymbol", 11},
    {"tableSymbol", "EntitySymbol", 12},
    {"referenceSymbol", "LinkSymbol", 13},
    {"vreferenceSymbol", "LinkSymbol", 16},
    {"diagramSymbol", "EntitySymbol", 17},
    {"linkSymbol", "FPLineSymbol", 129},
    {"noteLinkSymbol", "FPLineSymbol", 129},
    {"noteSymbol", "FPRegionSymbol", 38},
};

// The type of free regions and free lines alike. defaultPair uses the type as an index, so these
// symbols take entry 15 of defaultFCLFStyle when there is one.
constexpr int64_t kFreeSymbolType = 15;
constexpr size_t kMaxFreeText = 1800;

struct ShapeMap {
  int64_t from, to;
};
constexpr ShapeMap kShapes[] = {
    {19, 37}, {20, 5},  {21, 6},  {22, 7},  {23, 8},  {24, 9},  {25, 10}, {26, 11},
    {27, 12}, {28, 13}, {29, 14}, {30, 15}, {32, 27}, {33, 26}, {34, 25}, {35, 28},
    {36, 29}, {37, 21}, {38, 22}, {39, 19}, {40, 20}, {41, 23}, {42, 24}, {44, 16},
    {45, 17}, {52, 18}, {66, 30}, {67, 32}, {68, 33}, {69, 34}, {76, 31}, {77, 35},
    {78, 36},
};

StyleMgr& stylesOf(const DMObject& o) { return *o.OwnerIndex->styleMgr; }

// The diagram's default pair for the symbol's type; entry 0 when the type
// has none.
const DMObject* defaultPair(const DMObject& symbol) {
  // Needs the link set by convertSymbol and the list stored by resolveDiagramStyles; the final
  // at(0) throws if that list is empty.
  const DMObject* diagram = symbol.OneChildNode("diagram");
  const auto& pairs = diagram->ChildNodes("defaultFCLFStyle");
  // An absent type reads as -1 and ends at entry 0. Type 12 takes entry 12 if the list has at
  // least 13 entries and that one is not null.
  int64_t type = symbol.IntProperty("type", -1);
  if (type >= 0 && static_cast<size_t>(type) < pairs.size() && pairs[static_cast<size_t>(type)])
    return pairs[static_cast<size_t>(type)];
  return pairs.at(0);
}

// A reference that cannot be resolved leaves the link unset.
void linkRef(DMObject& symbol, std::string_view list, std::string_view link, bool warn) {
  if (DMObject* o = getRefObject(&symbol, list, warn)) symbol.SetChildObject(link, o);
}

// Steps 1 to 5, shared by free regions and free lines.
void freeSymbolStyles(DMObject& symbol, bool isLine) {
  resolveSymbol(symbol);
  if (isLine) doListOfPoints(symbol);
  StyleMgr& styles = stylesOf(symbol);
  const DMObject* pair = defaultPair(symbol);
  const DMObject* defaultFonts = pair->OneChildNode("symbolFontStyle");
  const DMObject* defaultFont = defaultFonts->ChildNodes("fontStyles").at(kFreeTextSlot);

  // Here -1 stands for not set. The value then comes from the default line style, or is 1 without
  // one, and must be stored before getLineFillStyle2 is given it below.
  if (symbol.IntProperty("dashType", -1) == -1) {
    const DMObject* lineFill = pair->OneChildNode("lineFillStyle");
    symbol.SetProperty("dashType", lineFill ? lineFill->IntProperty("dashType", 1) : int64_t{1});
  }

  std::string_view fontColor = symbol.RawProperty("_fontColor");
  std::string_view fontName = symbol.RawProperty("_fontName");
  // One font line is put together from the symbol's own values, each replaced by the default
  // font's when empty. With a _fontColor of 255 and no _fontName it is "Free Text 255 " followed
  // by the default font. Only the default colour goes through convertToBGR.
  std::string line = "Free Text ";
  line += fontColor.empty() ? convertToBGR(defaultFont->RawProperty("color")) : fontColor;
  line += ' ';
  line += fontName.empty() ? defaultFont->RawProperty("font") : fontName;
  symbol.SetChildObject("fontStyle", styles.getSymbolFontStyle2(line, defaultFonts));
  symbol.SetChildObject(
      "lineFillStyle",
      styles.getLineFillStyle2(symbol.RawProperty("_lineColor"), symbol.RawProperty("_fillColor"),
                               symbol.IntProperty("dashType", 1), 0, "000000"));
}

// The box and line numbers of a diagram's symbols, given in symbol order.
struct SymbolNumbers {
  // Two separate counters, so an id is unique only within its own list. An entity symbol, a link,
  // a free text and another entity symbol get 1, 1, 2 and 2.
  int64_t nextBox = 1, nextLine = 1;
};

}  // namespace

// Shape 52 gives 18, while 31 and 43 have no row and give 0.
int64_t freeShapeNumber(int64_t shape) {
  for (const auto& s : kShapes)
    if (s.from == shape) return s.to;
  return 0;
}

std::string freeRegionText(std::string_view text, bool* cut) {
  // Cleared first, so the caller's flag is valid even when nothing is cut.
  if (cut) *cut = false;
  // Measured as the browser will see it, so the cut lands on a character.
  std::string out = SanitizeUtf8(HTMLEncode(ShownRichText(text)));
  // The limit applies to the escaped text, so a character that HTMLEncode lengthens uses up more
  // of it. A text of exactly 1800 stays whole; a longer one is cut to at most 1800 and gets six
  // dots on top.
  if (Utf8Length(out) > kMaxFreeText) {
    if (cut) *cut = true;
    out.resize(Utf8Prefix(out, kMaxFreeText).size());
    out += "......";
  }
  return out;
}

void resolveDiagramStyles(DMObject& diagram) {
  StyleMgr& styles = stylesOf(diagram);
  // A copy: the properties set below may move the stored text.
  std::string_view text = diagram.RawProperty("_displayReferences");
  // An empty text is only logged; the style calls below still run with it.
  if (text.empty())
    diagram.OwnerIndex->log("WARNING: displayReference is null, diagram:",
                            diagram.RawProperty("cid"));
  // The registry numbers styles in the order they are first asked for, so
  // this order is part of the output.
  diagram.SetChildObject("entityFilterStyle", styles.getEntityFilterStyle(text));
  diagram.SetProperty("packageFilterStyle", styles.getPackageFilterStyle(text));
  diagram.SetProperty("shortcutFilterStyle", styles.getShortcutFilterStyle(text));
  diagram.SetChildObject("tableFilterStyle", styles.getTableFilterStyle(text));
  diagram.SetChildObject("viewFilterStyle", styles.getViewFilterStyle(text));
  diagram.SetProperty("procedureFilterStyle", styles.getProcedureFilterStyle(text));
  diagram.SetChildList("defaultFCLFStyle", styles.getDefaultFCLFStyle(text));
}

namespace {

// The symbol's kind and number, from its type name.
void convertSymbol(DMObject& diagram, DMObject& symbol, SymbolNumbers& numbers) {
  symbol.SetChildObject("diagram", &diagram);
  const SymbolKind* kind = nullptr;
  for (const auto& k : kSymbolKinds)
    if (k.typeName == symbol.Name) kind = &k;
  if (!kind) {
    // The symbol keeps its type name, gets no number and joins neither list, so the second pass in
    // resolveDiagram logs it as unknown.
    diagram.OwnerIndex->log("WARNING, symbol can not convert:", symbol.RawProperty("cid"));
    return;
  }
  // The type name is lost here, so a symbol can be converted only once: a kind such as LinkSymbol
  // matches no row of the table.
  symbol.Name = kind->kind;  // a literal of the table above
  if (kind->kind == "EntitySymbol") {
    symbol.SetProperty("type", kind->number);
    symbol.SetID(numbers.nextBox++);
    diagram.AddChildObject("entitySymbols", &symbol);
    return;
  }
  if (kind->kind == "LinkSymbol") {
    symbol.SetProperty("type", kind->number);
  } else if (kind->kind == "FPLineSymbol") {
    // The ftype of a line comes from the table, whatever value the symbol held before.
    symbol.SetProperty("ftype", kind->number);
    symbol.SetProperty("type", kFreeSymbolType);
  } else {
    // A region keeps an integer ftype it already has; the table's number fills in for an absent or
    // non-integer one. A noteSymbol without one gets 38, which resolveFreeRegionSymbol later turns
    // into 22.
    const Value* ftype = symbol.FindProperty("ftype");
    if (!ftype || !std::holds_alternative<int64_t>(*ftype))
      symbol.SetProperty("ftype", kind->number);
    symbol.SetProperty("type", kFreeSymbolType);
  }
  // Free regions and free lines are numbered and listed together with the links, so entitySymbols
  // holds boxes alone.
  symbol.SetID(numbers.nextLine++);
  diagram.AddChildObject("linkSymbols", &symbol);
}

}  // namespace

// The type set by convertSymbol selects the default pair used for the font. A missing object is
// logged, while a symbol without a clone stub is accepted silently.
void resolveEntitySymbol(DMObject& symbol) {
  resolveSymbol(symbol);
  linkRef(symbol, "_object", "object", true);
  linkRef(symbol, "_cloneSymbol", "cloneSymbol", false);
  StyleMgr& styles = stylesOf(symbol);
  const DMObject* pair = defaultPair(symbol);
  symbol.SetChildObject("fontStyle", styles.getSymbolFontStyle2(symbol.RawProperty("_fontList"),
                                                                pair->OneChildNode("symbolFontStyle")));
  // An absent dash type counts as 1 and an absent gradient mode as 0; neither default is written
  // back to the symbol.
  symbol.SetChildObject(
      "lineFillStyle",
      styles.getLineFillStyle2(symbol.RawProperty("_lineColor"), symbol.RawProperty("_fillColor"),
                               symbol.IntProperty("dashType", 1),
                               symbol.IntProperty("gradientFillMode", 0),
                               symbol.RawProperty("_gradientEndColor")));
}

// Unlike the other kinds, a link gets no lineFillStyle child, only the default pair's dash type
// when it has none of its own.
void resolveLinkSymbol(DMObject& symbol) {
  resolveSymbol(symbol);
  doListOfPoints(symbol);
  linkRef(symbol, "_sourceSymbol", "sourceSymbol", true);
  linkRef(symbol, "_destinationSymbol", "destinationSymbol", true);
  // The warning is off because the message below also gives the symbol's type. A stub whose ref is
  // not found is logged by getRefObject as well.
  if (DMObject* o = getRefObject(&symbol, "_object", false))
    symbol.SetChildObject("object", o);
  else
    symbol.OwnerIndex->log("WARNING, linkSymbole type:", symbol.IntProperty("type", -1),
                           "no _object", symbol.RawProperty("cid"));
  const DMObject* pair = defaultPair(symbol);
  symbol.SetChildObject("fontStyle",
                        stylesOf(symbol).getSymbolFontStyle2(symbol.RawProperty("_fontList"),
                                                             pair->OneChildNode("symbolFontStyle")));
  // Here -2 marks an absent value, so a stored -1 counts as set, unlike in freeSymbolStyles. If
  // the default has none either, dashType stays unset.
  if (symbol.IntProperty("dashType", -2) == -2) {
    if (const DMObject* lineFill = pair->OneChildNode("lineFillStyle")) {
      int64_t dash = lineFill->IntProperty("dashType", -2);
      if (dash != -2) symbol.SetProperty("dashType", dash);
    }
  }
}

void resolveFreeRegionSymbol(DMObject& symbol) {
  freeSymbolStyles(symbol, false);
  int64_t ftype = symbol.IntProperty("ftype", 0);
  // Numbers up to 18 pass unchanged, and 20 becomes 5. This must run once per symbol: 19 becomes
  // 37, which is itself above 18 and would be mapped again to 21.
  if (ftype > 18) symbol.SetProperty("ftype", freeShapeNumber(ftype));
  std::string_view text = symbol.RawProperty("text");
  if (!text.empty()) {
    bool cut = false;
    // The result owns its characters, so SetText below may replace the property that the text view
    // points into.
    std::string shown = freeRegionText(text, &cut);
    if (cut) symbol.OwnerIndex->log("WARNING: text is too long:", symbol.RawProperty("cid"));
    symbol.SetText("text", std::move(shown));
  }
}

void resolveFreeLineSymbol(DMObject& symbol) { freeSymbolStyles(symbol, true); }

void resolveDiagram(DMObject* diagram) {
  resolveDiagramStyles(*diagram);
  // Every symbol gets its kind and number before any is resolved. A copy of
  // the list: appending the new lists may move the stored one.
  const std::vector<DMObject*> symbols = diagram->ChildListCopy("_symbols");
  SymbolNumbers numbers;
  ForEachPrefetching(symbols, [&](DMObject* symbol) { convertSymbol(*diagram, *symbol, numbers); });
  // Uses the same list order as the numbering pass; the order in which symbols ask for styles
  // decides the style numbers.
  ForEachPrefetching(symbols, [&](DMObject* symbol) {
    if (symbol->Name == "EntitySymbol")
      resolveEntitySymbol(*symbol);
    else if (symbol->Name == "LinkSymbol")
      resolveLinkSymbol(*symbol);
    else if (symbol->Name == "FPRegionSymbol")
      resolveFreeRegionSymbol(*symbol);
    else if (symbol->Name == "FPLineSymbol")
      resolveFreeLineSymbol(*symbol);
    else
      diagram->OwnerIndex->log("ERROR:diagram doAfterLoad ,unknow:", symbol->Name,
                               symbol->RawProperty("cid"));
  });
}

}  // namespace vantorel
