// Paragraph, block, record and field framing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "convert/encode/encode.h"
#include "convert/encode/encode_test_util.h"
#include "convert/frame_reader.h"

namespace vantorel {
namespace {

using testing::F;
using testing::Hex;
using testing::I;
using testing::R;
using testing::T;
using testing::TestModel;

// The model data of one list written as blocks of `kind`.
std::vector<std::string> encodeList(TestModel& m, const std::vector<DMObject*>& objs, int kind,
                                    std::string_view target) {
  EncodeResult r;
  r.OwnerIndex = m.index.get();
  // Passed as splittable, so a long list can come back as several paragraphs.
  encodeObjectArray(objs, kind, true, target, r);
  return r.convertToModelData();
}

// For SignedHex the width is a minimum, for CheckedHex a hard limit. Positions in a frame are
// counted, so a fifth digit in a four-digit place would shift whatever follows; CheckedHex throws
// for that and for a negative value.
TEST(EncodeFraming, Int216SPadsAndWidens) {
  EXPECT_EQ(SignedHex(0, 4), "0000");
  EXPECT_EQ(SignedHex(0xABC, 4), "0ABC");
  EXPECT_EQ(SignedHex(0x12345, 4), "12345");  // a value wider than asked keeps its digits
  EXPECT_EQ(CheckedHex(0xFFFF, 4, "id"), "FFFF");
  EXPECT_THROW(CheckedHex(0x10000, 4, "id"), ModelTooLarge);
  EXPECT_THROW(CheckedHex(-1, 4, "id"), ModelTooLarge);

  // The width counts digits without the sign, so -0xAB at width 4 takes five characters. INT64_MIN
  // has no positive int64_t counterpart, which makes it the case where a plain negation would
  // overflow. Width 40 goes well past the 16 digits a 64-bit value can have.
  struct Case {
    int64_t value;
    int width;
    std::string want;
  } cases[] = {
      {-0xAB, 4, "-00AB"},  // the zeros follow the sign
      {INT64_MIN, 1, "-8000000000000000"},
      {-1, 40, "-" + std::string(39, '0') + "1"},
      {0x1F, 40, std::string(38, '0') + "1F"},
      {INT64_MAX, 0, "7FFFFFFFFFFFFFFF"},
      // Around the common case of digits that fill their width exactly.
      {0, 1, "0"},
      {0xFFFF, 4, "FFFF"},
      {0x10000, 4, "10000"},
      {0xF, 16, std::string(15, '0') + "F"},
      {INT64_MAX, 16, "7FFFFFFFFFFFFFFF"},
      {INT64_MAX, 15, "7FFFFFFFFFFFFFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignedHex(c.value, c.width), c.want) << c.value << " " << c.width;
    // UpperHex takes an unsigned value, so the two functions can be compared from zero upwards
    // only.
    if (c.value < 0) continue;
    EXPECT_EQ(UpperHex(static_cast<uint64_t>(c.value), c.width), c.want);
  }
}

TEST(EncodeFraming, WorkedExampleOfOneDomain) {
  TestModel m;
  DMObject* d = m.make("domain", 3, {{"name", T("Money")}, {"code", T("MNY")}});
  auto data = encodeList(m, {d}, 0, "domain");
  ASSERT_EQ(data.size(), 1u);
  // Read as 0001 paragraph, block head 000001B0 (27 characters, kind 0), record head 00016 (22
  // characters), id 0003, then two fields. Their heads are length * 32 + tag: 000A0 is 5
  // characters of tag 0, 00061 is 3 characters of tag 1.
  EXPECT_EQ(data[0], "0001000001B0000160003000A0Money00061MNY");
  EXPECT_EQ(CheckModelFrames(data), "");
}

// How single values come out as fields of a user record (tags 0 and 1).
TEST(EncodeFraming, FieldValues) {
  // The longest text one field can hold: 32767 * 32 = 1048544 is FFFE0, and one character more
  // would need a sixth digit. Longer text therefore goes on in a second field with the same tag.
  const std::string a32767(32767, 'a');
  struct Case {
    const char* what;
    Value name;
    std::string fields;
  } cases[] = {
      {"empty text writes no field", T(""), ""},
      {"integer 0 is the text 0", I(0), "000200"},
      {"negative integer", I(-42), "00060-42"},
      {"character outside the BMP counts one", T("\xF0\x9F\x98\x80"), "00020\xF0\x9F\x98\x80"},
      {"CJK text counts characters", T("客户"), "00040客户"},
      {"32767 code points are one field", T(a32767), "FFFE0" + a32767},
      {"32768 are two fields of one tag", T(a32767 + "b"), "FFFE0" + a32767 + "00020b"},
      {"32768 with a wide last character", T(a32767 + "\xF0\x9F\x98\x80"),
       "FFFE0" + a32767 + "00020\xF0\x9F\x98\x80"},
      {"invalid UTF-8 is written as the browser decodes it",
       T("a\xFF"
         "b"),
       "00060a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : cases) {
    TestModel m;
    DMObject* u = m.make("user", 1, {{"name", c.name}});
    EncodedRecord rec = encodeAObject(*u);
    EXPECT_EQ(rec.text, "0001" + c.fields) << c.what;
    // The length counts code points, not bytes. The record for 客户 has 4 + 5 + 2 = 11 of them but
    // takes 15 bytes.
    EXPECT_EQ(rec.length, static_cast<int64_t>(testing::CodePoints(rec.text))) << c.what;
    auto data = encodeList(m, {u}, 10, "user");
    EXPECT_EQ(CheckModelFrames(data), "") << c.what;
  }
}

TEST(EncodeFraming, IdZeroAndNegativeIdsInHeads) {
  TestModel m;
  DMObject* unnamed = m.make("user", 0);
  EXPECT_EQ(encodeAObject(*unnamed).text, "0000");

  // A shortcut whose target is of a type without counter: the head never
  // carries "-001", which would shift every later frame.
  DMObject* target = m.make("model", -1, {{"name", T("Other")}});
  DMObject* sc = m.make("shortcut", 5, {{"name", T("S")}});
  sc->SetChildObject("object", target);
  // 0005 is the shortcut's own id and 0000 the place of its target. The place stays four digits
  // wide, so the name field starts where a reader expects it.
  EXPECT_EQ(encodeAObject(*sc).text, "00050000" + F(0, "S"));
  EXPECT_TRUE(m.loggedPrefix("WARNING: id without number written as 0000: object of shortcut"));
}

TEST(EncodeFraming, ValuesThatDoNotFitFailTheConversion) {
  struct Case {
    const char* what;
    // Builds the object inside the TestModel of its own case, so no numbers or log lines carry
    // over from one case to the next.
    std::function<DMObject*(TestModel&)> build;
    // Text the message has to contain, so that a user can find the object or the limit that
    // stopped the conversion.
    const char* names;
  } cases[] = {
      {"id above 65535",
       [](TestModel& m) {
         // The first id that needs five hex digits.
         return m.make("user", 0x10000, {{"name", T("Big")}});
       },
       "id of user \"Big\" is 65536"},
      {"parent id above 65535",
       [](TestModel& m) {
         DMObject* p = m.make("procedure", 1, {{"name", T("P")}});
         p->SetPID(70000);
         return p;
       },
       "parent id of procedure \"P\" is 70000"},
      {"id in a run above 65535",
       [](TestModel& m) {
         DMObject* k = m.make("key", 1, {{"name", T("K")}});
         k->AddChildObject("columns", m.make("column", 0x10000));
         DMObject* t = m.make("table", 1, {{"name", T("T")}});
         t->AddChildObject("keys", k);
         return t;
       },
       "columns of key \"K\""},
      {"nested record over 32767 characters",
       [](TestModel& m) {
         DMObject* t = m.make("table", 1, {{"name", T("T")}});
         // A column is nested in its table's record as a field, so it has the 32767 limit of a
         // field. Unlike long text it is not continued in a second field but refused.
         t->AddChildObject("columns",
                           m.make("column", 1, {{"comment", T(std::string(40000, 'c'))}}));
         return t;
       },
       "in table \"T\" has"},
      {"record over 1048575 characters",
       [](TestModel& m) {
         // A record head has five hex digits, so FFFFF, or 1048575, is the longest record.
         return m.make("user", 1, {{"name", T(std::string(1100000, 'n'))}});
       },
       "more than 1048575"},
  };
  for (const auto& c : cases) {
    TestModel m;
    DMObject* o = c.build(m);
    EncodeResult r;
    r.OwnerIndex = m.index.get();
    try {
      encodeObjectArray(std::vector<DMObject*>{o}, 2, true, o->Name, r);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const ModelTooLarge& e) {
      std::string msg = e.what();
      EXPECT_EQ(msg.rfind("model too large: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.names), std::string::npos) << c.what << ": " << msg;
    }
  }
}

TEST(EncodeFraming, ABlockThatReachesTheLimitClosesItsParagraph) {
  struct Case {
    int64_t before;  // body length of a first block
    size_t paragraphsAfterFirst;
  } cases[] = {{40951, 1}, {40952, 2}, {50000, 2}};
  // The limit of 40960 includes the 8-digit block head. A body of 40951 ends at 40959 and leaves
  // the paragraph open; 40952 reaches the limit exactly, which closes it and opens an empty one.
  for (const auto& c : cases) {
    EncodeResult r;
    r.addResult(c.before, 2, {std::string(static_cast<size_t>(c.before), 'x')});
    EXPECT_EQ(r.Result.size(), c.paragraphsAfterFirst) << c.before;
    r.addResult(3, 2, {"yyy"});
    // The second block goes to the last paragraph, never back; below the
    // limit it is the one that crosses it and closes the paragraph.
    ASSERT_EQ(r.Result.size(), 2u) << c.before;
    EXPECT_EQ(r.Result[c.paragraphsAfterFirst - 1].Result.back(), "yyy");
    // Either the second block crossed the limit and a new paragraph is waiting, or it is alone in
    // the second one with 8 + 3 characters.
    EXPECT_EQ(r.currentSpaceLen(), c.paragraphsAfterFirst == 1 ? 0 : 11);
  }
  EncodeResult r;
  r.addResult(40000, 2, {std::string(40000, 'x')});
  // The filler takes 40008 with its head, and the argument is added as it stands: 951 gives 40959,
  // 952 gives 40960.
  EXPECT_FALSE(r.willNewParagraph(951));
  EXPECT_TRUE(r.willNewParagraph(952));
}

// A user record of `n` name characters: 4 + fields, so that block sizes
// can be steered exactly.
TEST(EncodeFraming, LastBlockClosingAParagraphLeavesAnEmptyOne) {
  // 8 (block) + 5 (record) + 4 (id) + 5 + 32767 + 5 + rest = 40960 for a name of 40933.
  for (size_t n : {size_t{40932}, size_t{40933}}) {
    TestModel m;
    DMObject* u = m.make("user", 1, {{"name", T(std::string(n, 'u'))}});
    auto data = encodeList(m, {u}, 10, "user");
    bool full = n == 40933;
    ASSERT_EQ(data.size(), full ? 2u : 1u) << n;
    // The count at the start includes the empty last paragraph, so a reader must accept one
    // without blocks.
    EXPECT_EQ(data[0].substr(0, 4), full ? "0002" : "0001");
    if (full) {
      EXPECT_EQ(data[1], "");
    }
    EXPECT_EQ(CheckModelFrames(data), "") << n;
  }
}

TEST(EncodeFraming, SplittableListsFillParagraphsNonSplittableStayWhole) {
  for (bool splittable : {true, false}) {
    TestModel m;
    std::vector<DMObject*> users;
    for (int i = 1; i <= 150; ++i)
      users.push_back(m.make("user", i, {{"name", T(std::string(1000, 'a' + i % 26))}}));
    EncodeResult r;
    r.OwnerIndex = m.index.get();
    encodeObjectArray(users, 10, splittable, "user", r);
    auto data = r.convertToModelData();
    FrameSummary sum;
    ASSERT_EQ(CheckModelFrames(data, &sum), "") << splittable;
    EXPECT_EQ(sum.records[10], 150);
    if (splittable) {
      // A record is 5 + 4 + 5 + 1000 characters. Forty of them with the block head make 40568,
      // still below the limit, and the 41st passes it, so 150 records spread over four paragraphs.
      EXPECT_EQ(sum.paragraphs, 4);  // 150 × 1014 characters over 40960
      // Each full paragraph holds exactly one block: the one that filled it.
      EXPECT_EQ(sum.blocks[10], 4);
    } else {
      EXPECT_EQ(sum.blocks[10], 1);
      // The single block is far over the limit but is not cut. It closes its paragraph afterwards,
      // which leaves the empty second one.
      EXPECT_EQ(sum.paragraphs, 2);
      EXPECT_EQ(data[1], "");
    }
  }
}

TEST(EncodeFraming, ListsWithoutRecordsWriteAnEmptyBlockOrNothing) {
  TestModel m;
  EncodeResult r;
  r.OwnerIndex = m.index.get();
  encodeObjectArray({}, 10, true, "user", r);                        // no list: nothing
  DMObject* lonely = m.make("relationShip", 4, {{"name", T("R")}});  // no entities: no record
  encodeObjectArray(std::vector<DMObject*>{lonely}, 4, true, "relationShip", r);
  auto data = r.convertToModelData();
  // One paragraph with one block head: length 0, kind 4. A list whose objects are all left out
  // still opens its block, while the empty list before it left no trace.
  EXPECT_EQ(data, std::vector<std::string>{"000100000004"});
}

}  // namespace
}  // namespace vantorel
