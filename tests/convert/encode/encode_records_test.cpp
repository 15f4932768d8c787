// The record writers: heads, flag digits, fields, nested records, id runs
// and value lists, and when they write nothing.
#include <gtest/gtest.h>

#include "convert/encode/encode.h"
#include "convert/encode/encode_test_util.h"

namespace vantorel {
namespace {

using testing::F;
using testing::Hex;
using testing::I;
using testing::T;
using testing::TestModel;

// Hand-builds one object at a time, encodes it with encodeAObject and compares the text with an
// expected string put together from hex heads and F() fields. Properties become fields, links
// become ids, and child lists become nested records or runs of ids. An absent value leaves out its
// field, while a zero is written. Records that depend on linked ends come back empty when one is
// missing, in some cases with a warning in the captured log. Ids in heads and runs are four hex
// digits, but an id that is the value of a field is decimal text.
TEST(EncodeRecords, RelationshipFlagsAndEnds) {
  // The three digits after the id pack the flags. In the first case cardinality1 gives 3 and
  // cardinality2 gives 1 * 4, which makes the last digit 7; the dependent and dominant sides
  // together add hex 60, giving 067.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Value>> props;
    bool end1, end2;
    std::string head;  // empty: nothing written
  } cases[] = {
      {"cardinalities 3 and 1, dependent B, dominant A",
       {{"cardinality1", I(3)}, {"cardinality2", I(1)}, {"dependcy", T("B")}, {"dominant", T("A")}},
       true,
       true,
       "0007"
       "067"
       "000A"
       "000B"},
      {"dependent A, dominant B",
       {{"cardinality1", I(0)}, {"cardinality2", I(2)}, {"dependcy", T("A")}, {"dominant", T("B")}},
       true,
       true,
       "0007"
       "098"
       "000A"
       "000B"},
      {"empty dependent adds nothing",
       {{"cardinality1", I(2)}, {"dependcy", T("")}},
       true,
       true,
       "0007"
       "002"
       "000A"
       "000B"},
      {"no properties",
       {},
       true,
       true,
       "0007"
       "000"
       "000A"
       "000B"},
      {"without its second entity", {}, true, false, ""},
      {"without its first entity", {}, false, true, ""},
  };
  for (auto& c : cases) {
    TestModel m;
    // Moving the properties out empties the case, which is fine because each case is visited once.
    DMObject* r = m.make("relationShip", 7, std::move(c.props));
    // Every case has a name, so the empty results show that a missing end suppresses the whole
    // record and not just the ids.
    r->SetProperty("name", T("R"));
    if (c.end1) r->SetChildObject("entity1", m.make("entity", 10));
    if (c.end2) r->SetChildObject("entity2", m.make("entity", 11));
    EncodedRecord rec = encodeAObject(*r);
    EXPECT_EQ(rec.text, c.head.empty() ? "" : c.head + F(0, "R")) << c.what;
    // The texts are plain ASCII, so bytes and characters agree and this check does not tell which
    // of the two the length counts.
    EXPECT_EQ(rec.length, static_cast<int64_t>(rec.text.size())) << c.what;
  }
}

TEST(EncodeRecords, RelationshipJoinsThenParentIdentifier) {
  TestModel m;
  DMObject* r = m.make("relationShip", 7, {{"cardinality1", I(2)}, {"cardinality2", I(3)}});
  r->SetChildObject("entity1", m.make("entity", 1));
  r->SetChildObject("entity2", m.make("entity", 2));
  // A join is nested without a head, so its id 1 does not appear in the output. Its two fields
  // take 7 and 12 characters, and the enclosing header is 19 * 32 + 16 = 624, hex 00270.
  r->AddChildObject("joins", m.make("relationShipJoin", 1,
                                    {{"attrname1", T("id")}, {"attrname2", T("cust_id")}}));
  // The parent identifier is written by name, not by id. Its field has tag 6 but follows the joins
  // with tag 16, so fields are not sorted by tag.
  r->SetChildObject("parentIdentifier", m.make("identifier", 3, {{"name", T("PK")}}));
  std::string join = F(0, "id") + F(1, "cust_id");
  // The flags are 2 + 3 * 4 = 14, hex 00E.
  EXPECT_EQ(encodeAObject(*r).text,
            "0007"
            "00E"
            "0001"
            "0002" +
                F(16, join) + F(6, "PK"));
}

TEST(EncodeRecords, InheritanceFlagDigit) {
  // The digit is a sum of three bits: exclusive is worth 2, and inheritAll and complete share 1
  // and 4 between them. With no properties those two give 5, and setting exclusive as well gives
  // 7.
  struct Case {
    std::vector<std::pair<std::string, Value>> props;
    std::string digit;
  } cases[] = {
      {{}, "5"},  // inheritAll and complete count as set when absent
      {{{"inheritAll", I(0)}, {"exclusive", I(1)}, {"complete", I(0)}}, "2"},
      {{{"inheritAll", I(1)}, {"exclusive", I(1)}, {"complete", I(1)}}, "7"},
      {{{"inheritAll", I(0)}, {"complete", I(0)}}, "0"},
      {{{"exclusive", I(16)}}, "5"},  // not the integer 1: the bit stays clear
  };
  for (auto& c : cases) {
    TestModel m;
    DMObject* inh = m.make("inheritance", 4, std::move(c.props));
    // The entity is needed to see the digit at all, since an inheritance without one encodes to
    // empty text.
    inh->SetChildObject("entity", m.make("entity", 2));
    EXPECT_EQ(encodeAObject(*inh).text, "0004" + c.digit + "0002") << c.digit;
  }
  TestModel m;
  EXPECT_EQ(encodeAObject(*m.make("inheritance", 4, {{"name", T("I")}})).text, "");
}

TEST(EncodeRecords, LinksWithoutAnEndWriteNothing) {
  TestModel m;
  DMObject* e1 = m.make("entity", 1);
  DMObject* e2 = m.make("entity", 2);
  DMObject* inh = m.make("inheritance", 3);

  DMObject* link = m.make("inheritanceLink", 5, {{"cid", T("o5")}});
  link->SetChildObject("inheritance", inh);
  link->SetChildObject("entity", e2);
  // The record is only three ids: the link itself, then the inheritance, then the entity.
  EXPECT_EQ(encodeAObject(*link).text, "000500030002");
  DMObject* halfLink = m.make("inheritanceLink", 6, {{"cid", T("o6")}});
  halfLink->SetChildObject("inheritance", inh);
  EXPECT_EQ(encodeAObject(*halfLink).text, "");
  EXPECT_TRUE(m.logged("WARNING: inheritance, entity is null o6"));

  // A trace link has no field for its name, so the property leaves no mark on the record.
  DMObject* trace = m.make("traceLink", 7, {{"name", T("ignored")}});
  trace->SetChildObject("entity1", e1);
  trace->SetChildObject("entity2", e2);
  EXPECT_EQ(encodeAObject(*trace).text, "000700010002");
  DMObject* halfTrace = m.make("traceLink", 8);
  halfTrace->SetChildObject("entity2", e2);
  // The half link above has already logged a warning, so silence is measured as an unchanged line
  // count, not as an empty log.
  size_t lines = m.lines->size();
  EXPECT_EQ(encodeAObject(*halfTrace).text, "");
  EXPECT_EQ(m.lines->size(), lines);  // silently

  // Both kinds of reference follow the same rule and differ in the digit that leads the record and
  // in the tags of their two tables.
  for (auto [type, one, two] : {std::tuple{"reference", "ptable", "ctable"},
                                std::tuple{"vreference", "pvtable", "pctable"}}) {
    DMObject* t1 = m.make("table", 20);
    DMObject* ref = m.make(type, 9, {{"name", T("FK")}});
    ref->SetChildObject(one, t1);
    EXPECT_EQ(encodeAObject(*ref).text, "") << type;
    // The second end is a view in both rounds, and a plain reference accepts it too: the writer
    // uses the id of whatever is linked.
    ref->SetChildObject(two, m.make("view", 21));
    // The type is a C string here, so it is wrapped in std::string to compare the characters
    // instead of the pointers.
    std::string lead = std::string(type) == "reference" ? "1" : "2";
    // The table ids are decimal field values, 20 and 21, although the record's own id in the head
    // is hex.
    std::string tables =
        std::string(type) == "reference" ? F(9, "20") + F(10, "21") : F(6, "20") + F(7, "21");
    EXPECT_EQ(encodeAObject(*ref).text, lead + "0009" + F(0, "FK") + tables) << type;
  }
}

TEST(EncodeRecords, ShortcutTarget) {
  TestModel m;
  // The second half of a shortcut's head is the id of its target, not of a parent. It is 0000
  // until an object is linked.
  DMObject* sc = m.make("shortcut", 12, {{"name", T("Ext")}, {"targetPackagePath", T("<Model>")}});
  EXPECT_EQ(encodeAObject(*sc).text, "000C0000" + F(0, "Ext") + F(2, "<Model>"));
  // The target is read at encoding time, so linking it later changes the next result: 0x2A appears
  // as 002A.
  sc->SetChildObject("object", m.make("table", 0x2A));
  EXPECT_EQ(encodeAObject(*sc).text, "000C002A" + F(0, "Ext") + F(2, "<Model>"));
}

TEST(EncodeRecords, AttributeDomainOrOwnDataType) {
  TestModel m;
  // Each call builds a fresh attribute, so the link to a domain added to the second one cannot
  // affect the first.
  auto attribute = [&] {
    DMObject* a = m.make("attribute", 3,
                         {{"name", T("Amount")},
                          {"mandatory", I(1)},
                          {"primaryKey", I(1)},
                          {"inherited", I(0)},
                          {"dataType", T("Decimal(10,2)")},
                          {"length", I(10)},
                          {"precision", I(2)},
                          {"noSpace", I(0)}});
    // Each pair becomes a field of its own with tag 17. The second pair has an empty label, and
    // its separator is still written.
    a->SetProperty("listOfValues", std::vector<TextPair>{{"1", "one"}, {"2", ""}});
    return a;
  };
  DMObject* own = attribute();
  // Mandatory and primaryKey together make the flags 05; inherited is 0 and adds nothing. The
  // noSpace value of 0, by contrast, is written as a field with tag 12.
  EXPECT_EQ(encodeAObject(*own).text,
            "0003"
            "05" +
                F(0, "Amount") + F(4, "Decimal(10,2)") + F(5, "10") + F(6, "2") + F(12, "0") +
                F(17, "1$1%F#one") + F(17, "2$1%F#"));
  DMObject* withDomain = attribute();
  // Even a shortcut standing for the domain is written by its own id.
  withDomain->SetChildObject("domain", m.make("shortcut", 40));
  // A linked domain replaces the data type, length, precision, noSpace and value list with one
  // field holding the domain's id, even though those properties are still set on the attribute.
  EXPECT_EQ(encodeAObject(*withDomain).text,
            "0003"
            "05" +
                F(0, "Amount") + F(16, "40"));
}

TEST(EncodeRecords, ColumnDomainOrOwnDataType) {
  TestModel m;
  auto column = [&] {
    DMObject* c = m.make("column", 2,
                         {{"name", T("Price")},
                          {"foreignKey", I(1)},
                          {"identity", I(1)},
                          {"dataType", T("numeric(8)")},
                          {"length", I(8)}});
    c->SetProperty("listOfValues", std::vector<TextPair>{{"a", "A"}});
    c->SetChildObject("sequence", m.make("sequence", 30));
    return c;
  };
  // This part is the same with or without a domain. The foreignKey and identity flags add up to
  // 0A, and the linked sequence is written as its decimal id.
  std::string head =
      "0002"
      "0A" +
      F(0, "Price") + F(4, "30");
  EXPECT_EQ(encodeAObject(*column()).text,
            head + F(5, "numeric(8)") + F(6, "8") + F(17, "a$1%F#A"));

  DMObject* domain = m.make("domain", 6, {{"name", T("Money")}});
  DMObject* direct = column();
  direct->SetChildObject("domain", domain);
  EXPECT_EQ(encodeAObject(*direct).text, head + F(16, "6"));
  EXPECT_TRUE(m.logged("DEBUG:::"));
  EXPECT_TRUE(m.logged("==DMOBJECT: domain"));

  // A shortcut to a domain stands for its target; one without target is no domain.
  DMObject* sc = m.make("shortcut", 50);
  // While the shortcut has no target, the column falls back to its own data type, as if no domain
  // were linked.
  DMObject* viaShortcut = column();
  viaShortcut->SetChildObject("domain", sc);
  EXPECT_EQ(encodeAObject(*viaShortcut).text,
            head + F(5, "numeric(8)") + F(6, "8") + F(17, "a$1%F#A"));
  // Giving the shortcut a target is enough to change the result. The column then writes 6, the id
  // of the domain, and not 50, the id of the shortcut; an attribute would write the shortcut's own
  // id.
  sc->SetChildObject("object", domain);
  EXPECT_EQ(encodeAObject(*viaShortcut).text, head + F(16, "6"));
}

TEST(EncodeRecords, EntityNestsAttributesBeforeIdentifiers) {
  TestModel m;
  DMObject* e =
      m.make("entity", 9, {{"name", T("Customer")}, {"code", T("CUST")}, {"number", I(0)}});
  e->SetPID(1);
  DMObject* a1 = m.make("attribute", 1, {{"name", T("id")}});
  DMObject* a2 = m.make("attribute", 0x1F, {{"name", T("nm")}});
  DMObject* pk = m.make("identifier", 1, {{"name", T("PK")}, {"isPrimary", I(1)}});
  pk->AddChildObject("attrs", a1);
  pk->AddChildObject("attrs", a2);
  DMObject* empty = m.make("identifier", 2, {{"name", T("AK")}});
  // Identifiers are added before attributes so that the expected order must come from the writer
  // and not from the order of insertion.
  e->AddChildObject("identifiers", pk);
  e->AddChildObject("identifiers", empty);
  e->AddChildObject("attributes", a1);
  e->AddChildObject("attributes", a2);
  std::string attr1 =
      "0001"
      "00" +
      F(0, "id");
  std::string attr2 =
      "001F"
      "00" +
      F(0, "nm");
  // The digit after the id is isPrimary. Members are a run of four-digit hex ids without
  // separators, so 1 and 0x1F become 0001001F.
  std::string ident1 =
      "0001"
      "1" +
      F(0, "PK") + F(16, "0001001F");
  std::string ident2 =
      "0002"
      "0" +
      F(0, "AK");  // no members: no id run
  // A nested record is the value of a field and its header counts the whole text: attr1 has 4 + 2
  // + 7 = 13 characters, so its header is 13 * 32 + 16 = 432, hex 001B0. The number property is 0
  // and still gets its field.
  EXPECT_EQ(encodeAObject(*e).text, "00090001" + F(0, "Customer") + F(1, "CUST") + F(4, "0") +
                                        F(16, attr1) + F(16, attr2) + F(17, ident1) +
                                        F(17, ident2));
  DMObject* bare = m.make("entity", 10, {{"name", T("E")}});
  EXPECT_EQ(encodeAObject(*bare).text, "000A0000" + F(0, "E"));
}

TEST(EncodeRecords, TableNestsColumnsKeysIndexesTriggersThenProcedures) {
  TestModel m;
  DMObject* t =
      m.make("table", 3, {{"name", T("ORDERS")}, {"comment", T("x\ny")}, {"generate", I(1)}});
  t->SetPID(2);
  DMObject* user = m.make("user", 4, {{"name", T("dbo")}});
  t->SetChildObject("owner", user);
  DMObject* c1 =
      m.make("column", 1, {{"code", T("ID")}, {"mandatory", I(1)}, {"primaryKey", I(1)}});
  DMObject* c2 = m.make("column", 2, {{"code", T("CUST")}});
  DMObject* key = m.make(
      "key", 1, {{"code", T("PK_ORDERS")}, {"isPrimary", I(1)}, {"constraintName", T("PK1")}});
  key->AddChildObject("columns", c1);
  DMObject* idx = m.make("index", 1, {{"code", T("IX1")}});
  // The user is linked to both the table and the index, and each writes its decimal id, but under
  // different tags: 10 in the table and 4 in the index.
  idx->SetChildObject("user", user);
  DMObject* trg = m.make("trigger", 1, {{"code", T("TR1")}, {"text", T("begin end")}});
  for (DMObject* c : {c1, c2}) t->AddChildObject("columns", c);
  t->AddChildObject("keys", key);
  t->AddChildObject("indexes", idx);
  t->AddChildObject("triggers", trg);
  // Unlike the other children, a procedure is not nested; the table only refers to it by id, and
  // 0x11 is written as decimal 17.
  t->AddChildObject("procedures", m.make("procedure", 0x11));
  // The nested lists take tags 11 to 15 in turn, after the table's own fields. The line break in
  // the comment passes through unchanged and counts as one character.
  std::string expected = "00030002" + F(0, "ORDERS") + F(3, "x\ny") + F(8, "1") + F(10, "4") +
                         F(11,
                           "0001"
                           "05" +
                               F(1, "ID")) +
                         F(11,
                           "0002"
                           "00" +
                               F(1, "CUST")) +
                         F(12,
                           "0001"
                           "1" +
                               F(1, "PK_ORDERS") + F(5, "PK1") + F(16, "0001")) +
                         F(13, "0001" + F(1, "IX1") + F(4, "4")) +
                         F(14, "0001" + F(1, "TR1") + F(4, "begin end")) + F(15, "17");
  EXPECT_EQ(encodeAObject(*t).text, expected);
}

TEST(EncodeRecords, PackageListsItsDiagramsPackagesAndDefaultDiagram) {
  TestModel m;
  DMObject* p = m.make(
      "package", 0x20,
      {{"name", T("Model")}, {"entityCount", I(2)}, {"tableCount", I(0)}, {"displayName", I(1)}});
  DMObject* d1 = m.make("diagram", 0x21, {{"name", T("图一")}});
  DMObject* d2 = m.make("diagram", 0x22);
  p->AddChildObject("diagrams", d1);
  // This shortcut stands between the two diagrams and must leave no entry and no gap in the list.
  p->AddChildObject("diagrams", m.make("shortcut", 0x23));
  p->AddChildObject("diagrams", d2);
  p->AddChildObject("packages", m.make("package", 0x1A));
  p->SetChildObject("defaultDiagram", d1);
  // A diagram entry is its hex id followed directly by its name, so the unnamed one is just 0022.
  // Lengths count characters: the first entry has 6 characters in 10 bytes, and its header is 6 *
  // 32 + 20 = 212, hex 000D4. The default diagram repeats the same form under tag 22.
  EXPECT_EQ(encodeAObject(*p).text, "00200000" + F(0, "Model") + F(4, "2") + F(15, "0") +
                                        F(17, "1") + F(20, "0021图一") + F(20, "0022") +
                                        "00095"
                                        "001A" +
                                        F(22, "0021图一"));
}

// The writers whose record is a head and a plain list of fields.
TEST(EncodeRecords, PlainFieldLists) {
  // The position of a key in the list is its tag. A pid of -2 marks the join records, which have
  // no head at all, not even their own id.
  struct Case {
    std::string type;
    int64_t pid;  // -1: no parent id in the head
    std::vector<std::string> keys;
  } cases[] = {
      {"procedure", 2, {"name", "code", "text", "stereoType", "comment"}},
      {"sequence", 2, {"name", "code", "stereoType", "physicalOptions"}},
      {"view",
       2,
       {"name", "code", "stereoType", "comment", "dimensionalType", "generate", "usage", "owner",
        "sql"}},
      {"vcolumn", -1, {"name", "code"}},
      {"index", -1, {"name", "code", "stereoType", "comment", "user", "physicalOptions"}},
      {"trigger", -1, {"name", "code", "stereoType", "comment", "text", "user"}},
      {"user", -1, {"name", "code"}},
      {"domain",
       -1,
       {"name", "code", "dataType", "length", "precision", "lowValue", "highValue", "defaultValue",
        "characterCase", "canNotModify", "noSpace", "mandatory"}},
      {"referenceJoin", -2, {"columncode1", "columncode2"}},
      {"vreferenceJoin", -2, {"columncode1", "columncode2"}},
      {"relationShipJoin", -2, {"attrname1", "attrname2"}},
  };
  for (const auto& c : cases) {
    TestModel m;
    DMObject* o = m.make(c.type, 0x1234);
    if (c.pid >= 0) o->SetPID(c.pid);
    std::string expected = c.pid == -2 ? "" : c.pid == -1 ? "1234" : "1234" + Hex(c.pid, 4);
    for (size_t tag = 0; tag < c.keys.size(); ++tag) {
      // The object does not copy the property name, so it refers to the string in the case table,
      // which outlives the model. Each value carries its tag number, so two swapped fields would
      // show up in the comparison.
      o->SetProperty(c.keys[tag], T("v" + std::to_string(tag)));
      expected += F(static_cast<int>(tag), "v" + std::to_string(tag));
    }
    EXPECT_EQ(encodeAObject(*o).text, expected) << c.type;
  }
}

TEST(EncodeRecords, DispatcherAndFieldWriterDiagnostics) {
  TestModel m;
  DMObject* odd = m.make("note", 1, {{"name", T("N")}});
  // An object of an unknown type gives an empty record and an error line instead of stopping the
  // encoder.
  EncodedRecord rec = encodeAObject(*odd);
  EXPECT_EQ(rec.text, "");
  EXPECT_EQ(rec.length, 0);
  EXPECT_TRUE(m.logged("ERROR: unknown encode object: note"));

  // A value of an unsupported kind loses its field, not the record.
  DMObject* u = m.make(
      "user", 2,
      {{"cid", T("o2")}, {"name", Value(std::vector<TextPair>{{"1", "one"}})}, {"code", T("U")}});
  EXPECT_EQ(encodeAObject(*u).text, "0002" + F(1, "U"));
  EXPECT_TRUE(m.logged("WARNING: property type not right, o2 name"));

  // A property shadows a link of the same name; a link alone is its id.
  DMObject* seq = m.make("sequence", 3);
  seq->SetChildObject("owner", m.make("user", 9));
  EXPECT_EQ(encodeAObject(*seq).text, "00030000" + F(4, "9"));
  // The link to the user is still in place, so this shows which of the two wins when both exist.
  seq->SetProperty("owner", T("sys"));
  EXPECT_EQ(encodeAObject(*seq).text, "00030000" + F(4, "sys"));
}

}  // namespace
}  // namespace vantorel
