/*
 * Translates the tag names of a model file into the names the converter uses, and reads integers
 * from text. Four constant arrays of name pairs hold the vocabulary, and each lookup function
 * wraps its own array in a hash table that is built on the first call and only read afterwards. A
 * lookup passes its argument through the table to the matching row and hands back a pointer to
 * that row's second text, or null when there is no row. The results chain: an attribute tag gives
 * a text property, and that property may in turn give the name of an integer kept beside it.
 * DecimalOrZero stands apart from the tables and turns a text into an integer, with zero for
 * whatever it cannot read.
 */
#include "convert/read/tag_tables.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace vantorel {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Object tags: the type name of the object an o: element becomes.
constexpr Row kObjectTags[] = {
    {"PROCEDURE", "procedure"},
    {"ENTITY", "entity"},
    {"TABLE", "table"},
    {"VIEW", "view"},
    {"RELATIONSHIP", "relationShip"},
    {"REFERENCE", "reference"},
    {"VIEWREFERENCE", "vreference"},
    {"DOMAIN", "domain"},
    {"PHYSICALDOMAIN", "domain"},
    {"USER", "user"},
    {"PACKAGE", "package"},
    {"SEQUENCE", "sequence"},
    {"INHERITANCE", "inheritance"},
    {"INHERITANCELINK", "inheritanceLink"},
    {"EXTENDEDDEPENDENCY", "traceLink"},
    {"SHORTCUT", "shortcut"},
    {"MODEL", "package"},
    {"PHYSICALDIAGRAM", "diagram"},
    {"LOGICALDIAGRAM", "diagram"},
    {"ENTITYSYMBOL", "entitySymbol"},
    {"PACKAGESYMBOL", "packageSymbol"},
    {"INHERITANCESYMBOL", "inheritanceSymbol"},
    {"RELATIONSHIPSYMBOL", "relationShipSymbol"},
    {"EXTENDEDDEPENDENCYSYMBOL", "traceLinkSymbol"},
    {"INHERITANCEROOTLINKSYMBOL", "inheritanceRootLinkSymbol"},
    {"INHERITANCELINKSYMBOL", "inheritanceLinkSymbol"},
    {"TEXTSYMBOL", "textSymbol"},
    {"RECTANGLESYMBOL", "rectSymbol"},
    {"ELLIPSESYMBOL", "ellipseSymbol"},
    {"ROUNDRECTANGLESYMBOL", "roundRectSymbol"},
    {"PREDEFINEDSYMBOL", "predefineSymbol"},
    {"POLYLINESYMBOL", "polylineSymbol"},
    {"ARCSYMBOL", "arcSymbol"},
    {"POLYGONSYMBOL", "polygonSymbol"},
    {"PROCEDURESYMBOL", "procedureSymbol"},
    {"VIEWSYMBOL", "viewSymbol"},
    {"TABLESYMBOL", "tableSymbol"},
    {"REFERENCESYMBOL", "referenceSymbol"},
    {"VIEWREFERENCESYMBOL", "vreferenceSymbol"},
    {"DIAGRAMSYMBOL", "diagramSymbol"},
    {"LINKSYMBOL", "linkSymbol"},
    {"NOTELINKSYMBOL", "noteLinkSymbol"},
    {"NOTESYMBOL", "noteSymbol"},
    {"KEY", "key"},
    {"COLUMN", "column"},
    {"INDEX", "index"},
    {"TRIGGER", "trigger"},
    {"INDEXCOLUMN", "column"},
    {"RELATIONSHIPJOIN", "relationShipJoin"},
    {"IDENTIFIER", "identifier"},
    {"ENTITYATTRIBUTE", "attribute"},
    {"REFERENCEJOIN", "referenceJoin"},
    {"VIEWCOLUMN", "vcolumn"},
    {"VIEWREFERENCEJOIN", "vreferenceJoin"},
};

// Collection tags: the list that receives a c: element's objects. An empty
// name is a known collection whose content is left out.
constexpr Row kCollectionTags[] = {
    {"PROCEDURES", "procedures"},
    {"TABLES", "tables"},
    {"VIEWS", "views"},
    {"ENTITIES", "entities"},
    {"RELATIONSHIPS", "relationShips"},
    {"REFERENCES", "references"},
    {"VIEWREFERENCES", "vreferences"},
    {"USERS", "users"},
    {"PACKAGES", "packages"},
    {"SEQUENCES", "sequences"},
    {"DOMAINS", "domains"},
    {"DOMAIN", "_domain"},
    {"SEQUENCE", "_sequence"},
    {"INHERITANCES", "inheritances"},
    {"INHERITANCELINKS", "inheritanceLinks"},
    {"CHILDTRACEABILITYLINKS", "traceLinks"},
    {"CHILDEXTENDEDDEPENDENCIES", "traceLinks"},
    {"LOGICALDIAGRAMS", "diagrams"},
    {"PHYSICALDIAGRAMS", "diagrams"},
    {"DEFAULTDIAGRAM", "_defaultDiagrams"},
    {"SOURCESYMBOL", "_sourceSymbol"},
    {"DESTINATIONSYMBOL", "_destinationSymbol"},
    {"DBMS", ""},
    {"SYMBOLS", "_symbols"},
    {"OBJECT", "_object"},
    {"CLONEPREDECESSOR", "_cloneSymbol"},
    {"KEYS", "keys"},
    {"COLUMNS", "columns"},
    {"INDEXES", "indexes"},
    {"TRIGGERS", "triggers"},
    {"PRIMARYKEY", "_primaryKey"},
    {"CLUSTEROBJECT", ""},
    {"OWNER", "_owner"},
    {"TABLE.PROCEDURES", "_procedures"},
    {"KEY.COLUMNS", "_columns"},
    {"INDEX.COLUMNS", "_columns"},
    {"BASEINDEX.OWNER", "_owner"},
    {"LINKEDOBJECT", ""},
    {"BASETRIGGER.OWNER", "_owner"},
    {"BASETRIGGER.TRIGGERITEMS", ""},
    {"TRIGGERTEMPLATE", ""},
    {"INDEXCOLUMNS", "_columns"},
    {"COLUMN", "_columns"},
    {"OBJECT1", "_object1"},
    {"OBJECT2", "_object2"},
    {"JOINS", "joins"},
    {"PARENTIDENTIFIER", "_parentIdentifier"},
    {"PARENTTABLE", "_object1"},
    {"CHILDTABLE", "_object2"},
    {"PARENTKEY", "_parentKey"},
    {"ATTRIBUTES", "attributes"},
    {"IDENTIFIERS", "identifiers"},
    {"PRIMARYIDENTIFIER", "_primaryIdentifier"},
    {"INHERITEDFROM", "_inheritFrom"},
    {"IDENTIFIER.ATTRIBUTES", "_attributes"},
    {"VIEW.OWNER", "_owner"},
    {"VIEW.TABLES", ""},
    {"VIEWUSAGE", "_usage"},
    {"VIEWCOLUMN.COLUMNS", ""},
    {"PARENTENTITY", "_parentEntity"},
    {"TABLEVIEW1", "_pvtable"},
    {"TABLEVIEW2", "_pctable"},
    {"VIEWREFERENCE.JOINS", "joins"},
    {"COLUMN1", "_column1"},
    {"COLUMN2", "_column2"},
    {"PROCEDURE.OWNER", "_owner"},
};

// Attribute tags: the property an a: element's text is stored under. An
// empty name is a known attribute that is left out.
constexpr Row kAttributeTags[] = {
    {"MODELOPTIONSTEXT", "optiontext"},
    {"NAME", "name"},
    {"CODE", "code"},
    {"CREATIONDATE", "createDate"},
    {"CREATOR", "creator"},
    {"MODIFICATIONDATE", "modificationDate"},
    {"MODIFIER", "modifier"},
    {"COMMENT", "comment"},
    {"STEREOTYPE", "stereoType"},
    {"OBJECTID", "objectId"},
    {"HISTORY", ""},
    {"AUTHOR", ""},
    {"VERSION", ""},
    {"PACKAGEOPTIONSTEXT", ""},
    {"PAPERSIZE", ""},
    {"PAGEMARGINS", ""},
    {"PAGEORIENTATION", ""},
    {"PAPERSOURCE", ""},
    {"TOTALSAVINGCURRENCY", ""},
    {"EXTENDEDATTRIBUTESTEXT", ""},
    {"KEEPCENTER", ""},
    {"KEEPSIZE", ""},
    {"DESCRIPTION", ""},
    {"CENTERTEXT", "centerText"},
    {"LISTOFPOINTS", "_listOfPoints"},
    {"FONTNAME", "_fontName"},
    {"FONTCOLOR", "_fontColor"},
    {"SOURCETEXT", "sourceText"},
    {"DESTINATIONTEXT", "destText"},
    {"DASHSTYLE", "_dashStyle"},
    {"LINEWIDTH", "_lineWidth"},
    {"TEXTSTYLE", ""},
    {"ARROWSTYLE", "arrowStyle"},
    {"CORNERSTYLE", "cornerStyle"},
    {"CENTERTEXTOFFSET", ""},
    {"ICONMODE", ""},
    {"SHADOWSTYLE", ""},
    {"BRUSHSTYLE", ""},
    {"RECT", "_rect"},
    {"LINECOLOR", "_lineColor"},
    {"SHADOWCOLOR", "_shadowColor"},
    {"FONTLIST", "_fontList"},
    {"SYMBOLCONTENT", "symbolContent"},
    {"DISPLAYPREFERENCES", "_displayReferences"},
    {"TEXT", "text"},
    {"FILLCOLOR", "_fillColor"},
    {"SYMBOLTYPE", "_symbolType"},
    {"GRADIENTFILLMODE", "_gradientFillMode"},
    {"GRADIENTENDCOLOR", "_gradientEndColor"},
    {"KEEPASPECT", ""},
    {"AUTOADJUSTTOTEXT", ""},
    {"MANUALLYRESIZED", ""},
    {"LISTOFVALUES", "_listOfValues"},
    {"DATATYPE", "_dataType"},
    {"LENGTH", "_length"},
    {"PRECISION", "_precision"},
    {"LOWVALUE", "lowValue"},
    {"HIGHVALUE", "highValue"},
    {"DEFAULTVALUE", "defaultValue"},
    {"CHARACTERCASE", "characterCase"},
    {"CANNOTMODIFY", "canNotModify"},
    {"NOSPACE", "noSpace"},
    {"BASELOGICALDOMAIN.MANDATORY", "_mandatory"},
    {"PHYSICALDOMAIN.MANDATORY", "_mandatory"},
    {"MANDATORY", "_mandatory"},
    {"IDENTITY", "_identity"},
    {"NUMBER", "_number"},
    {"PHYSICALOPTIONS", "physicalOptions"},
    {"GENERATED", "_generate"},
    {"DIMENSIONALTYPE", "_dimensionalType"},
    {"ROWGROWTHRATE", "_rowGrowthRate"},
    {"ENDSCRIPT", "endScript"},
    {"BEGINSCRIPT", "beginScript"},
    {"DISPLAYED", "_diaplayed"},
    {"ANNOTATION", ""},
    {"COLUMN.MANDATORY", "_mandatory"},
    {"CONSTRAINTNAME", "constraintName"},
    {"UNIQUE", "_unique"},
    {"TIME", "time"},
    {"EVENT", "eventName"},
    {"ENTITY1TOENTITY2ROLE", "role1"},
    {"ENTITY2TOENTITY1ROLE", "role2"},
    {"ENTITY1TOENTITY2ROLECARDINALITY", "_cardinality1"},
    {"ENTITY2TOENTITY1ROLECARDINALITY", "_cardinality2"},
    {"DOMINANTROLE", "dominant"},
    {"DEPENDENTROLE", "dependcy"},
    {"PARENTROLE", "roleParent"},
    {"CHILDROLE", "roleChild"},
    {"CARDINALITY", "_cardinality"},
    {"UPDATECONSTRAINT", "_updateConstraint"},
    {"DELETECONSTRAINT", "_deleteConstraint"},
    {"FOREIGNKEYCONSTRAINTNAME", "foreignKeyConstraintName"},
    {"TARGETSTEREOTYPE", "targetStereotype"},
    {"TARGETID", "targetId"},
    {"TARGETCLASSID", "targetClassId"},
    {"TARGETPACKAGEPATH", "targetPackagePath"},
    {"LOGICALATTRIBUTE.MANDATORY", "_mandatory"},
    {"VIEW.SQLQUERY", "sql"},
    {"TAGGEDSQLQUERY", "_sql"},
    {"CUSTNAME", "custName"},
    {"INHERITALL", "_inheritAll"},
    {"BASELOGICALINHERITANCE.COMPLETE", "_complete"},
    {"MUTUALLYEXCLUSIVE", "_exclusive"},
    {"PROCEDURE.TEXT", "text"},
    // The body of a procedure, which files of the tool's 16.x versions keep
    // here rather than in Text; it stands in for a missing text.
    {"DEFINITION", "_definition"},
};

// Text properties that are also kept as integers, and the integer's name.
constexpr Row kIntegerProperties[] = {
    {"_number", "number"},
    {"_generate", "generate"},
    {"_length", "length"},
    {"_mandatory", "mandatory"},
    {"_precision", "precision"},
    {"_dimensionalType", "dimensionalType"},
    {"_inheritAll", "inheritAll"},
    {"_complete", "complete"},
    {"_exclusive", "exclusive"},
    {"_dashStyle", "dashType"},
    {"_lineWidth", "lineWidth"},
    {"_symbolType", "ftype"},
    {"_gradientFillMode", "gradientFillMode"},
    {"_gradientEndColor", "gradientEndColor"},
    {"_fontColor", "fontColor"},
    {"_fillColor", "fillColor"},
    {"_shadowColor", "shadowColor"},
    {"_rowGrowthRate", "rowGrowthRate"},
    {"_updateConstraint", "updateConstraint"},
    {"_deleteConstraint", "deleteConstraint"},
};

// A fixed table, looked up by its tags with ASCII letters folded to upper
// case when asked.
class Table {
 public:
  // Taking the array by reference lets N be deduced, so a row added to an array needs no count
  // changed elsewhere. The table keeps pointers into that array, which must therefore outlive it;
  // the constexpr arrays above last for the whole program. fold_ has to be set before the body
  // runs, because key() reads it for every row.
  template <size_t N>
  Table(const Row (&rows)[N], bool foldCase) : fold_(foldCase) {
    // Keys are compared after folding, so in a folding table two rows whose tags differ only in
    // case count as duplicates, and the later one is dropped without notice.
    for (const Row& row : rows) rows_.try_emplace(key(row.first), &row);  // the first row wins
  }

  // Null means that no row has this tag. A row that is found stays valid independently of the map,
  // since it lies in the constant array.
  const Row* find(std::string_view tag) const {
    auto it = rows_.find(key(tag));
    return it == rows_.end() ? nullptr : it->second;
  }

 private:
  // Rows and searched tags both go through here, which is what makes them comparable: with folding
  // on, "Key.Columns" becomes "KEY.COLUMNS" and meets its row. Only a to z change, whatever the
  // locale; dots, digits and bytes of non-ASCII characters stay as they are. Each call builds a
  // string, so each lookup does too.
  std::string key(std::string_view tag) const {
    std::string k(tag);
    if (fold_)
      for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  }

  // Fixed at construction, because the stored keys were made with it; changing it later would
  // leave them out of step with the keys made for a search.
  bool fold_;
  // The keys are owned copies, as folding may alter them, while the values point at the original
  // rows.
  std::unordered_map<std::string, const Row*> rows_;
};

// Keeps two answers apart: null for an unknown tag, and a pointer to an empty text for a tag that
// is known but left out. A caller has to test for null before it looks at the text.
const std::string_view* valueOf(const Row* row) { return row ? &row->second : nullptr; }

}  // namespace

// The argument need not be in upper case, because the table folds it: "Table" gives "table". The
// tag is matched without its prefix, so "o:Table" finds nothing. Several tags may share a type, as
// MODEL and PACKAGE both give "package", so the tag cannot be recovered from the result.
const std::string_view* LookupObjectTag(std::string_view upperTag) {
  static const Table t(kObjectTags, true);
  return valueOf(t.find(upperTag));
}

// Some tags are also object tags with another meaning: DOMAIN gives "_domain" here but "domain" in
// LookupObjectTag, so the caller must choose the function by the kind of element. DBMS gives a
// pointer to an empty text, not null.
const std::string_view* LookupCollectionTag(std::string_view upperTag) {
  static const Table t(kCollectionTags, true);
  return valueOf(t.find(upperTag));
}

// Qualified and plain tags need a row each, since the whole tag is compared: "Mandatory" and
// "Column.Mandatory" both reach "_mandatory" through rows of their own.
const std::string_view* LookupAttributeTag(std::string_view upperTag) {
  static const Table t(kAttributeTags, true);
  return valueOf(t.find(upperTag));
}

// Expects a name as LookupAttributeTag returns it, in exactly that case, as this table does not
// fold. "Length" gives "_length" there, which gives "length" here. The integer's name cannot be
// had by just dropping the underscore: "_dashStyle" gives "dashType". Null means the property has
// no integer form.
const std::string_view* IntegerPropertyFor(std::string_view textProperty) {
  static const Table t(kIntegerProperties, false);
  return valueOf(t.find(textProperty));
}

// The whole text must be an optional sign and decimal digits. Blanks, a decimal point or a value
// outside int64_t give 0, so "12.5" and " 7" both read as 0, and a caller cannot tell these from a
// real "0".
int64_t DecimalOrZero(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  // One sign at most is taken off; in "--5" the second one reaches the digit check and the result
  // is 0.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  // The magnitude is summed as unsigned so that the most negative value
  // fits; nineteen digits never overflow it, more are checked one by one.
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  uint64_t magnitude = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Characters below '0' wrap around to huge unsigned values, so the single comparison with 9
    // rejects those on both sides of the digits.
    auto d = static_cast<unsigned>(static_cast<unsigned char>(digits[i]) - '0');
    if (d > 9) return 0;
    // Keeps the sum at or below 2^63, the largest magnitude a negative value can have. With
    // magnitude 922337203685477580, a next digit of 8 passes and gives exactly 2^63, while 9
    // lowers the bound to 922337203685477579 and ends in 0. Testing by position rather than
    // rejecting long texts lets leading zeros through.
    if (i >= 19 && magnitude > (kMax + 1 - d) / 10) return 0;  // beyond any int64
    magnitude = magnitude * 10 + d;
  }
  // Nineteen digits may already exceed the signed range without having met the check in the loop,
  // so the range is tested again here: "9223372036854775808" gives 0.
  if (!negative) return magnitude <= kMax ? static_cast<int64_t>(magnitude) : 0;
  if (magnitude <= kMax) return -static_cast<int64_t>(magnitude);
  // 2^63 does not fit in int64_t and so cannot be converted first and negated afterwards;
  // "-9223372036854775808" gets its value directly.
  return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : 0;
}

}  // namespace vantorel
