/*
 * Reads a diagram's display preferences, a text of key and value settings, into filter styles and
 * flag numbers. prefValue and prefOn fetch single settings. The entity, table and view readers set
 * the flags of a new record, let readColumns add the column codes, and only then register it,
 * since registration fixes the key. readColumns uses the symbol layout when shown columns are
 * named and older single settings otherwise. Packages, shortcuts and procedures get no record:
 * their flags are returned as a number.
 */
#include "convert/style/style_prefs.h"

#include <algorithm>
#include <cctype>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/style/style_mgr.h"
#include "convert/model/text_ops.h"

namespace vantorel {

namespace {

// Stands for the index's DisplayName in the code tables.
constexpr int64_t kDisplayNameCode = -1;

// Names are in capitals because both the layout and the shown columns are raised to capitals
// before they are compared.
struct ColumnCode {
  std::string_view name;
  int64_t code;
};

// Rows in the order the fallback of an empty layout appends them.
constexpr ColumnCode kEntityCodes[] = {
    {"NAME", 0},      {"DISPLAYNAME", kDisplayNameCode}, {"CODE", 1},  {"STEREOTYPE", 2},
    {"COMMENT", 3},   {"DATATYPE", 4},  {"LENGTH", 5},  {"DOMAIN", 16},
    {"IDENTIFIERINDICATOR", 61}, {"NULLINDICATOR", 62}, {"DOMAINORDATATYPE", 63},
};
// Not interchangeable with the entity table: the data type is 5 here and 4 there, the length 6
// here and 5 there.
constexpr ColumnCode kTableCodes[] = {
    {"NAME", 0},      {"DISPLAYNAME", kDisplayNameCode}, {"CODE", 1},  {"STEREOTYPE", 2},
    {"COMMENT", 3},   {"DATATYPE", 5},  {"LENGTH", 6},  {"DOMAIN", 16},
    {"KEYINDICATOR", 61}, {"NULLSTATUS", 62}, {"DOMAINORDATATYPE", 63},
};

// The same element with its two attributes in either order; the value wanted starts right behind
// the opening quote of Columns.
struct LayoutKeys {
  std::string_view first, second;
};
constexpr LayoutKeys kAttributeKeys = {
    R"(<StandardCollection Name="Attributes" Collection="Attributes" Columns=")",
    R"(<StandardCollection Collection="Attributes" Name="Attributes" Columns=")"};
constexpr LayoutKeys kColumnKeys = {
    R"(<StandardCollection Name="Columns" Collection="Columns" Columns=")",
    R"(<StandardCollection Collection="Columns" Name="Columns" Columns=")"};

// PowerDesigner stores the line breaks of a column list escaped.
constexpr std::string_view kEntrySeparator = "\\r\\n";

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
  // be.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The position of a key decides its bit, so keys may be added at the end but not reordered. With
// only the second and fourth on, the result is 2 + 8 = 10.
int64_t flagsOf(std::string_view text, std::initializer_list<std::string_view> keys) {
  int64_t flags = 0;
  int64_t bit = 1;
  for (std::string_view k : keys) {
    if (prefOn(text, k)) flags += bit;
    bit <<= 1;
  }
  return flags;
}

// For settings that count as on when they are missing, where prefOn would take them as off.
bool emptyOrYes(const std::string& v) { return v.empty() || v == "Yes"; }

using CodeSetting = std::pair<std::string_view, int64_t>;

// Where a filter's column list comes from: the symbol layout when the text
// names the shown columns, else code 0 and the codes of the older settings
// that are on.
struct ColumnSource {
  std::string_view list, columnsKey, layoutKey;
  LayoutCollection collection;
  // The list refers to values that live only until the end of the readColumns call it is written
  // in, so a ColumnSource must not be kept.
  std::initializer_list<CodeSetting> olderSettings;
};

void readColumns(DMObject& style, std::string_view text, const ColumnSource& src,
                 const DMIndex& index) {
  std::string columns = prefValue(text, src.columnsKey);
  if (!columns.empty()) {
    readSymbolLayout(style, src.list, prefValue(text, src.layoutKey), upper(columns), text,
                     src.collection, index.DisplayName, index.log);
    return;
  }
  // Code 0, the name, comes first in any case. The older codes follow in the order given, which
  // becomes part of the style key.
  style.AddChildObject(src.list, int64_t{0});
  // An empty key means the code is added without asking the text, as the view filter does with
  // code 1.
  for (auto [key, code] : src.olderSettings)
    if (key.empty() || prefOn(text, key)) style.AddChildObject(src.list, code);
}

}  // namespace

std::string prefValue(std::string_view text, std::string_view key) {
  return getAssignValue(text, key, "");
}

// The short key is read only when the long one is missing or empty. A long key set to "No"
// therefore wins over a short one set to "Yes".
std::string prefValue(std::string_view text, std::string_view longKey, std::string_view shortKey) {
  std::string v = prefValue(text, longKey);
  if (v.empty()) v = prefValue(text, shortKey);
  return v;
}

// Compares exactly: "yes" or "1" count as off, just like a missing setting.
bool prefOn(std::string_view text, std::string_view key) { return prefValue(text, key) == "Yes"; }

bool prefOn(std::string_view text, std::string_view longKey, std::string_view shortKey) {
  return prefValue(text, longKey, shortKey) == "Yes";
}

// Appends the codes of the visible columns to `listName` in layout order. `columns` must already
// be in capitals, as the names compared with it are.
void readSymbolLayout(DMObject& filter, std::string_view listName, std::string_view layout,
                      std::string_view columns, std::string_view text,
                      LayoutCollection collection, int64_t displayName, const Log& log) {
  const LayoutKeys& keys =
      collection == LayoutCollection::Attributes ? kAttributeKeys : kColumnKeys;
  const auto* table = collection == LayoutCollection::Attributes ? kEntityCodes : kTableCodes;
  const size_t rows = collection == LayoutCollection::Attributes ? std::size(kEntityCodes)
                                                                 : std::size(kTableCodes);
  auto codeOf = [displayName](const ColumnCode& row) {
    return row.code == kDisplayNameCode ? displayName : row.code;
  };

  constexpr std::string_view kEnd = "\" ";
  // The layout is searched before the whole preference text, and both attribute orders are tried
  // in each; the first hit that is not empty is used.
  std::string list = getAssignValue(layout, keys.first, kEnd);
  if (list.empty()) list = getAssignValue(layout, keys.second, kEnd);
  if (list.empty()) list = getAssignValue(text, keys.first, kEnd);
  if (list.empty()) list = getAssignValue(text, keys.second, kEnd);

  // Blanks at both ends let the first and last names match as whole words in the search for a name
  // between blanks.
  std::string shown = " ";
  shown += columns;
  shown += ' ';

  if (list.empty()) {
    // No layout: the name first, then whatever the shown columns mention.
    std::vector<int64_t> added{0};
    filter.AddChildObject(listName, int64_t{0});
    for (size_t i = 0; i < rows; ++i) {
      int64_t code = codeOf(table[i]);
      // Code 0 is in the list already, and two names can share a code: if displayName is 1,
      // DISPLAYNAME and CODE both stand for 1, which is added once.
      if (code == 0 || std::find(added.begin(), added.end(), code) != added.end()) continue;
      if (shown.find(table[i].name) == std::string::npos) continue;
      added.push_back(code);
      filter.AddChildObject(listName, code);
    }
    return;
  }

  std::string_view l = list;
  size_t start = 0;
  // Each entry is a name, a blank and a word that starts with Y when the column is on. In "Name
  // Yes\r\nCode No", with the break written as four characters, NAME adds code 0. CODE is added
  // only if the shown columns name it.
  while (true) {
    size_t blank = l.find(' ', start);
    if (blank == std::string_view::npos) break;
    std::string name = upper(l.substr(start, blank - start));
    // Keeps the read of the next character inside the text when the list ends with a blank.
    if (blank + 1 >= l.size()) break;
    bool on = std::toupper(static_cast<unsigned char>(l[blank + 1])) == 'Y' ||
              shown.find(" " + name + " ") != std::string::npos;
    if (on) {
      const ColumnCode* row = nullptr;
      for (size_t i = 0; i < rows; ++i)
        if (table[i].name == name) row = &table[i];
      if (row)
        filter.AddChildObject(listName, codeOf(*row));
      else
        log("STYLE WARNING: column no define: ", name);
    }
    size_t sep = l.find(kEntrySeparator, blank);
    if (sep == std::string_view::npos) break;
    start = sep + kEntrySeparator.size();
  }
}

DMObject* StyleMgr::getEntityFilterStyle(std::string_view text) {
  // Without preferences an entity uses filter 1 from initDefault. The table and view readers have
  // no such shortcut and build a record from an empty text too.
  if (text.empty()) return mEntityFilterStyles.front();
  DMObject* style = OwnerIndex->NewDMObject("EntityFilterStyle");
  if (prefOn(text, "Entity.Stereotype=", "EnttStrn=")) style->SetProperty("stereotype", int64_t{1});
  if (prefOn(text, "Entity.Attributes=", "EnttAttr=")) style->SetProperty("attributes", int64_t{1});
  if (prefOn(text, "Entity.Identifiers=", "EnttCIdf="))
    style->SetProperty("identifiers", int64_t{1});
  if (prefOn(text, "Entity.Comment=", "EnttCmmt=")) style->SetProperty("comment", int64_t{1});

  readColumns(*style, text,
              {"attributesColumns", "Entity.Attributes._Columns=", "Entity_SymbolLayout=",
               LayoutCollection::Attributes,
               {{"EnttKeyI=", 61}, {"EnttDttp=", 4}, {"EnttDomn=", 16}, {"EnttMand=", 62},
                {"PentStrn=", 2}}},
              *OwnerIndex);
  // All flags and columns must be set by now. The result may be an older equal record, so callers
  // must not go on with `style`.
  return addEntityFilterStyle(style);
}

DMObject* StyleMgr::getTableFilterStyle(std::string_view text) {
  DMObject* style = OwnerIndex->NewDMObject("TableFilterStyle");
  if (prefOn(text, "Table.Stereotype=", "TablStrn=")) style->SetProperty("stereotype", int64_t{1});
  // A missing setting shows the name, so only another value than "Yes" hides it.
  if (emptyOrYes(prefValue(text, "Table.DisplayName=")))
    style->SetProperty("displayName", int64_t{1});
  if (prefOn(text, "Table.OwnerDisplayName=", "TablOwnr="))
    style->SetProperty("ownerDisplayName", int64_t{1});
  // The flag is the reverse of the setting: a missing "Table.Columns=" also sets noColumn.
  if (!prefOn(text, "Table.Columns=", "TablColn=")) style->SetProperty("noColumn", int64_t{1});
  if (prefOn(text, "Table.Comment=", "TablCmmt=")) style->SetProperty("comment", int64_t{1});

  readColumns(*style, text,
              {"columnsColumns", "Table.Columns._Columns=", "Table_SymbolLayout=",
               LayoutCollection::Columns,
               {{"ColnDttp=", 5}, {"ColnDomn=", 16}, {"ColnKey=", 61}, {"ColnMand=", 62},
                {"ColnStrn=", 2}}},
              *OwnerIndex);
  return addTableFilterStyle(style);
}

DMObject* StyleMgr::getViewFilterStyle(std::string_view text) {
  // Views use the table filter type and its registry, so a view and a table with equal settings
  // share one number.
  DMObject* style = OwnerIndex->NewDMObject("TableFilterStyle");
  if (prefOn(text, "View.Stereotype=", "ViewStrn=")) style->SetProperty("stereotype", int64_t{1});
  if (emptyOrYes(prefValue(text, "View.DisplayName=")))
    style->SetProperty("displayName", int64_t{1});
  // Missing under both keys counts as on here, while the table reader takes a missing owner name
  // as off.
  if (emptyOrYes(prefValue(text, "View.OwnerDisplayName=", "ViewOwnr=")))
    style->SetProperty("ownerDisplayName", int64_t{1});
  if (prefOn(text, "View.Comment=", "ViewCmmt=")) style->SetProperty("comment", int64_t{1});

  // A view without a layout shows its columns' names and codes.
  readColumns(*style, text,
              {"columnsColumns", "View.Columns._Columns=", "View_SymbolLayout=",
               LayoutCollection::Columns, {{"", 1}}},
              *OwnerIndex);
  return addTableFilterStyle(style);
}

// Returns 0 to 3: stereotype adds 1 and comment adds 2. Nothing is registered, so the method can
// be const.
int64_t StyleMgr::getPackageFilterStyle(std::string_view text) const {
  int64_t flags = 0;
  if (prefOn(text, "Package.Stereotype=", "PckgStrn=")) flags += 1;
  if (prefOn(text, "Package.Comment=")) flags += 2;
  return flags;
}

int64_t StyleMgr::getShortcutFilterStyle(std::string_view text) const {
  // Five keys give a number from 0 to 31; with only the last one on it is 16.
  return flagsOf(text, {"Shortcut IntFullPath=", "Shortcut IntLastPackage=",
                        "Shortcut ExtFullPath=", "Shortcut ExtLastPackage=",
                        "Shortcut ExtIncludeModl="});
}

int64_t StyleMgr::getProcedureFilterStyle(std::string_view text) const {
  // Missing settings count as off here, the display name included, unlike in the table and view
  // readers. The result runs from 0 to 15.
  return flagsOf(text, {"Procedure.Stereotype=", "Procedure.DisplayName=",
                        "Procedure.OwnerDisplayName=", "Procedure.Comment="});
}

}  // namespace vantorel
