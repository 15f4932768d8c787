// Texts shown as the model file has them: a procedure's Definition as its
// text, and comments and free texts in rich-text form as their plain text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/load_helpers.h"
#include "convert/pipeline.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

class WrittenContent : public test::ResolvedModelTest {
 protected:
  WrittenContent() : ResolvedModelTest("load/written_content.xml") {}
};

// The expected text keeps %FUNC% and %PROCPRMS% as written: macros are not expanded at this stage.
TEST_F(WrittenContent, ProcedureDefinitionIsTheTextOnlyWhenThereIsNoOther) {
  EXPECT_EQ(at("p1")->RawProperty("text"),
            "create or replace function %FUNC%([%PROCPRMS%])\nRETURNS trigger\n    AS $import$\n"
            "    begin\n        return new;\n    end;\n    $import$ language plpgsql;\n;");
  EXPECT_EQ(at("p2")->RawProperty("text"), "begin export(); end");
}

TEST_F(WrittenContent, RichTextsShowTheirPlainText) {
  EXPECT_EQ(at("m")->RawProperty("comment"), "Modèle");
  EXPECT_EQ(at("t1")->RawProperty("comment"), "商品");
  // A comment keeps its bare < here, unlike the free text below, where it becomes &lt;.
  EXPECT_EQ(at("v1")->RawProperty("comment"), "价格<10");
  EXPECT_EQ(at("c1")->RawProperty("comment"), "sorry,not support RTF format");
  // The RTF mark does not open this text, so it is shown as written and not replaced by the
  // placeholder.
  EXPECT_EQ(at("c2")->RawProperty("comment"), "plain, with {\\rtf1 inside");
  // A free text is then escaped for the page, as any other.
  EXPECT_EQ(at("s1")->RawProperty("text"),
            "&lt;!-- dataType的值: string, 默认值为string --&gt;\n&lt;column name=\"id\" /&gt;");
}

// In code page 1251 the bytes C4 and E0 are Д and а, and \par between two words becomes a line
// feed.
TEST(WrittenContentLogical, RichCommentsOfEntitiesAndAttributes) {
  auto r = test::ResolveBody(
      "<c:Entities><o:Entity Id=\"e1\"><a:Name>E</a:Name><a:Comment>{\\rtf1 one\\par two}</a:Comment>"
      "<c:Attributes><o:EntityAttribute Id=\"a1\"><a:Name>A</a:Name>"
      "<a:Comment>{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}</a:Comment></o:EntityAttribute>"
      "</c:Attributes></o:Entity></c:Entities>");
  // The lookups by id below make sense only for a body that resolved without an error.
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->byCid("e1")->RawProperty("comment"), "one\ntwo");
  EXPECT_EQ(r->byCid("a1")->RawProperty("comment"), "Да");
}

// The corpus models: their paragraphs carry the procedure bodies and the
// free text's words.
TEST(WrittenContentCorpus, ProcedureBodiesAndRichFreeText) {
  const fs::path dir(VANTOREL_CORPUS_DIR);
  const struct {
    const char* file;
    std::vector<std::string> shown;
  } cases[] = {
      {"20-pg-views-procedures-triggers-sequences-cjk.pdm",
       {"create or replace function %FUNC%([%PROCPRMS%])", "$import$ language plpgsql;",
        "$export$ language plpgsql;"}},
      {"24-oracle-39-tables-7-symbols-cjk.pdm",
       {"&lt;!-- dataType的值包括: string, nstring,", "默认值为string --&gt;\n&lt;column name=\"id\""}},
  };
  // Counts the models present, so that a run with none is reported as skipped and not as passed.
  int found = 0;
  for (const auto& c : cases) {
    const fs::path path = dir / c.file;
    if (!fs::exists(path)) continue;
    ++found;
    ConvertOutput out;
    ASSERT_EQ(ConvertModel(path.string(), out, Log::Null()), "") << c.file;
    // Joined into one string, because the test does not depend on which paragraph carries a text.
    std::string all;
    for (const std::string& p : out.paragraphs) all += p;
    for (const std::string& s : c.shown) EXPECT_NE(all.find(s), std::string::npos) << c.file << ": " << s;
    // Looks at the whole output, so one unreadable rich text anywhere in the paragraphs fails the
    // model, even if it is not listed above.
    EXPECT_EQ(all.find("sorry,not support RTF format"), std::string::npos) << c.file;
  }
  // One model present is enough to count as a run.
  if (found == 0) GTEST_SKIP() << "no corpus at " << dir;
}

}  // namespace
}  // namespace vantorel
