// Records of the wider search made from the object tree: which texts of
// which objects, where each comes from, and what is left out.
#include <gtest/gtest.h>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/text_records.h"

namespace vantorel {
namespace {

class TextRecordsOfATree : public ::testing::Test {
 protected:
  // An empty name or code leaves the property unset instead of storing an empty text, so a test
  // can make an object that lacks it.
  DMObject* make(const std::string& type, int64_t id, const std::string& name, const std::string& code) {
    DMObject* o = index_->NewDMObject(type);
    o->SetID(id);
    if (!name.empty()) o->SetText("name", name);
    if (!code.empty()) o->SetText("code", code);
    return o;
  }

  // The fixture is built anew for each test, so ids such as 1 and 20 can be used again without
  // meeting objects of another test.
  std::unique_ptr<DMIndex> index_ = NewDMIndex(Log::Null());
};

// In a field the first number is 0 for the object's own text and the member's id otherwise: the
// attribute's name is filed as 11 under record 10. Texts are expected in upper case, with
// characters that have no case left alone, as in 用户 NAME.
TEST_F(TextRecordsOfATree, EveryKindWithItsMembersTextsAndPlaces) {
  DMObject* model = make("package", 1, "m", "M");
  DMObject* sub = make("package", 2, "p", "P");
  index_->AddPackage(model);
  index_->AddPackage(sub);

  DMObject* entity = make("entity", 10, "Client", "CLI");
  entity->SetText("comment", "who buys");
  DMObject* attr = make("attribute", 11, "Name", "");
  attr->SetText("comment", "用户 name");
  entity->AddChildObject("attributes", attr);
  DMObject* table = make("table", 20, "t", "T");
  DMObject* trigger = make("trigger", 21, "", "TR");
  trigger->SetText("text", "begin end");
  table->AddChildObject("triggers", trigger);
  DMObject* view = make("view", 30, "v", "V");
  view->SetText("sql", "select x");
  view->AddChildObject("columns", make("vcolumn", 31, "x", "X"));
  DMObject* proc = make("procedure", 40, "", "P1");
  proc->SetText("text", "return");
  // Added in another order than the records come in, and a shortcut that
  // stands in a view list without being a view.
  sub->AddChildObject("procedures", proc);
  sub->AddChildObject("views", view);
  sub->AddChildObject("views", make("shortcut", 32, "s", "S"));
  model->AddChildObject("tables", table);
  model->AddChildObject("entities", entity);

  using F = TextField;
  // Whole vectors are compared, so the order of records and of fields counts too. The packages 1
  // and 2 and the shortcut 32 must leave no record, and a missing name or code leaves no empty
  // field. Trigger text, view sql and procedure text all land in kPlaceSql.
  EXPECT_EQ(MakeTextRecords(*index_),
            (std::vector<TextRecord>{
                {10, kTextEntity,
                 {F{0, kPlaceName, "CLIENT"}, F{0, kPlaceCode, "CLI"}, F{0, kPlaceComment, "WHO BUYS"},
                  F{11, kPlaceName, "NAME"}, F{11, kPlaceComment, "用户 NAME"}}},
                {20, kTextTable,
                 {F{0, kPlaceName, "T"}, F{0, kPlaceCode, "T"}, F{21, kPlaceCode, "TR"}, F{21, kPlaceSql, "BEGIN END"}}},
                {30, kTextView,
                 {F{0, kPlaceName, "V"}, F{0, kPlaceCode, "V"}, F{0, kPlaceSql, "SELECT X"}, F{31, kPlaceName, "X"},
                  F{31, kPlaceCode, "X"}}},
                {40, kTextProcedure, {F{0, kPlaceCode, "P1"}, F{0, kPlaceSql, "RETURN"}}},
            }));
}

TEST_F(TextRecordsOfATree, ATextOfAnotherKindIsLeftOutWithoutFailing) {
  DMObject* model = make("package", 1, "m", "M");
  index_->AddPackage(model);
  DMObject* table = make("table", 20, "t", "");
  // An integer under a key that normally holds text; the table and its column each get one, so
  // both the owner's and the member's path are tried.
  table->SetProperty("comment", int64_t{7});
  DMObject* column = make("column", 21, "c", "");
  column->SetProperty("comment", int64_t{8});
  table->AddChildObject("columns", column);
  model->AddChildObject("tables", table);
  // Only the comments drop out; the names beside them are still recorded.
  EXPECT_EQ(MakeTextRecords(*index_),
            (std::vector<TextRecord>{{20, kTextTable, {{0, kPlaceName, "T"}, {21, kPlaceName, "C"}}}}));
}

}  // namespace
}  // namespace vantorel
