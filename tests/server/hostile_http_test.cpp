// Hostile input against the running server, as one table: broken and
// malicious model files, uploads that are not uploads, bad cookies, numbers
// that are not numbers, paths that try to leave the embedded assets, and
// methods nobody implements. Each gets a clear answer (or a failed
// conversion with its message); afterwards the server still serves, and a
// model stored before the table is exactly as it was, on the wire and on disk.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Fixture;
using testing::ReadWholeFile;
using testing::ServerProcess;
using testing::Session;

// 4 << 20 is 4,194,304 bytes. Every generated model below has to stay under it to reach the
// converter, and the row one byte over sends kLimit + 1. The expected refusal text names 4 MiB by
// hand, so a new value here needs a new text there.
constexpr int64_t kLimit = int64_t{4} << 20;  // the server runs with a 4 MiB upload limit
// Serves as file name and as file content, so one search for this string in an answer shows that a
// planted file was read.
const std::string kMarker = "HOSTILE-SECRET-7f3a";

// What came back: an HTTP status and body, or for an upload that was
// accepted, the conversion's final state and message.
struct Outcome {
  // Stays 0 when no status line came back, which is what the row that is not HTTP expects. For a
  // followed upload it holds the conversion's final state instead of a status.
  int code = 0;
  std::string body;
  // Stays 0 unless an upload was accepted and followed; the extra checks use it to fetch the
  // paragraphs.
  int64_t model = 0;  // the model an accepted upload made
};

// How a row's text is compared with the body. Empty and Page ignore the text: Empty wants no body
// at all, Page wants the front page as it was fetched before the table ran.
enum class Body { Any, Exact, Prefix, Contains, Empty, Page };

// An aggregate, so a row that needs neither text nor extra can simply leave them off at the end.
struct Row {
  const char* what;
  // Called only in the loop after the whole table is built, so requests go out in row order, one
  // at a time.
  std::function<Outcome()> send;
  int code;  // HTTP status; for conversions the final progress state
  Body rule;
  std::string text = {};
  // Runs only when the code was the expected one, so it may rely on the model having been
  // converted.
  std::function<void(const Outcome&)> extra = {};
};

// Splits a raw HTTP answer into status and body.
Outcome parseRaw(const std::string& answer) {
  // An empty answer, from a connection closed without a word, leaves the defaults: code 0 and an
  // empty body.
  Outcome o;
  std::smatch m;
  if (std::regex_search(answer, m, std::regex("^HTTP/1\\.[01] (\\d{3})"))) o.code = std::stoi(m[1]);
  // The first blank line ends the headers, so later blank lines stay in the body. Nothing is
  // decoded: the body is compared as it came over the wire.
  size_t cut = answer.find("\r\n\r\n");
  if (cut != std::string::npos) o.body = answer.substr(cut + 4);
  return o;
}

Outcome fromResult(const httplib::Result& res) {
  // -1 is no HTTP status, so a request that got no reply fails its row, and the error name in
  // angle brackets shows up in the failure text.
  if (!res) return {-1, "<" + httplib::to_string(res.error()) + ">"};
  return {res->status, res->body};
}

bool validUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE4 >> 4 is 14, so three;
    // 0xF0 >> 3 is 30, so four. A stray continuation byte such as 0x80, or 0xF8 and above, gives 0
    // and is rejected.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // Masks off the length bits: 0x7F >> 3 is 0x0F for a three-byte lead. EF BF BD starts as 0xF,
    // becomes 0x3FF, then 0xFFFD.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Well-formed bytes can still be invalid: C0 80 decodes to 0, which fits in one byte, and ED
    // A0 80 decodes to the surrogate D800. Values past 10FFFF are refused too.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

// A minimal physical model with `tableXml` as its only table content.
std::string modelWith(const std::string& tableXml) {
  // The table text goes in unescaped, so callers must pass markup that is well formed by itself.
  // The prefixes a, c and o are declared here, and the ids o1 and o2 are taken, which is why the
  // callers' tables start at o3.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Model xmlns:a=\"attribute\" xmlns:c=\"collection\" xmlns:o=\"object\">\n"
         "<o:RootObject Id=\"o1\"><c:Children><o:Model Id=\"o2\"><a:Name>M</a:Name><a:Code>M</a:Code>\n"
         "<c:Tables>" +
         tableXml + "</c:Tables></o:Model></c:Children></o:RootObject></Model>\n";
}

std::string binaryBytes() {
  // A constant seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(20261215);
  std::string s(64 * 1024, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  s[0] = '\x89';  // not a byte-order mark, not '<'
  return s;
}

std::string deepObjects(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    // Each level adds two elements, the package and its collection, so 300 objects deep means 600
    // nested elements inside the model's own. The ids differ per level, so nesting is the only
    // thing unusual about the file.
    open += "<o:Package Id=\"p" + std::to_string(i) + "\"><a:Name>P</a:Name><c:Packages>";
    close += "</c:Packages></o:Package>";
  }
  return "<?xml version=\"1.0\"?>\n<Model xmlns:a=\"attribute\" xmlns:c=\"collection\" xmlns:o=\"object\">"
         "<o:RootObject Id=\"o1\"><c:Children><o:Model Id=\"o2\"><a:Name>M</a:Name><c:Packages>" +
         open + close + "</c:Packages></o:Model></c:Children></o:RootObject></Model>";
}

std::string deepElements(int depth) {
  std::string s;
  // Seven bytes a level, three for the opening tag and four for the closing one: 200,000 levels
  // take 1,400,000 bytes, well inside the upload limit.
  s.reserve(static_cast<size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i) s += "<x>";
  s += "deep";
  for (int i = 0; i < depth; ++i) s += "</x>";
  // The nesting sits inside a comment's value, not in model objects. That is the difference from
  // deepObjects: here the conversion is expected to succeed, there to fail.
  return modelWith("<o:Table Id=\"o3\"><a:Name>T</a:Name><a:Code>T</a:Code><a:Comment>" + s +
                   "</a:Comment></o:Table>");
}

// Starts a server with a small upload limit and offers one helper for each way of talking to it.
// Each helper reduces its exchange to an Outcome, so the table can treat a plain request, raw
// bytes and a whole conversion alike.
class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before Start, because a process gets its environment when it is launched.
    srv.SetEnv("VANTOREL_TEST_MAX_UPLOAD", std::to_string(kLimit));
    ASSERT_TRUE(srv.Start()) << srv.Stdout() << srv.Stderr();
    srv.WriteFile(kMarker, kMarker);  // beside the executable
    // The second copy lies where an asset's path would lead if assets were looked up on disk; a
    // row asks for it by its plain path and expects the front page.
    srv.WriteFile("static/img/" + kMarker, kMarker);
  }

  // An upload that gets its reply; when accepted, followed to its end.
  Outcome upload(const std::string& fileName, const std::string& content, const std::string& name) {
    auto res = user->UploadRaw(fileName, content, name, "1");
    // A refusal without status 200 is returned as it is, so rows can expect a 503 from the same
    // helper.
    if (!res || res->status != 200) return fromResult(res);
    // Parsing with exceptions off turns a body that is not JSON into a discarded value, which the
    // next line reports as an ordinary outcome.
    auto reply = json::parse(res->body, nullptr, false);
    // The default -9 makes a reply without a result count as refused. The outcome then carries 200
    // and the reply, so a row waiting for state 2 or 3 fails with the reply in view.
    if (reply.is_discarded() || reply.value("result", -9) != 0) return {res->status, res->body};
    int64_t model = reply["fileid"];
    auto conv = user->Follow(model, reply["dealseq"]);
    // From here the code is a progress state: 3 for a finished conversion, 2 for a failed one,
    // whose message becomes the body. -1 marks a last poll without a state.
    return {conv.last.value("state", -1), conv.last.value("message", std::string()), model};
  }

  // A multipart upload with the given parts, sent with the user's cookies.
  Outcome multipart(const httplib::MultipartFormDataItems& items) {
    // An item is name, content, file name and content type. With an empty file name httplib writes
    // no filename parameter, which is how a row sends a "file" field that is not a file part.
    return fromResult(user->Client().Post("/upload", items));
  }

  // Sends the request bytes as they are (the client library would tidy them).
  Outcome raw(const std::string& requestLine, const std::string& headers = "", const std::string& body = "") {
    // Extra headers are appended as given, so each must bring its own line end. Connection: close
    // asks the server to end the connection after this one answer.
    std::string req = requestLine + "\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers;
    // The length is that of the body really passed. A row that wants to declare a false length
    // must build its request itself, as the 64 GiB row does.
    if (!body.empty()) req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return parseRaw(testing::RawExchange(srv.port(), req + "\r\n" + body));
  }

  Outcome getWithCookie(const std::string& path, const std::string& cookie) {
    auto cli = srv.Client();
    // An empty string sends no Cookie header at all, which is a different case from a header with
    // empty values. The client comes from the server, not the session, so no valid cookies slip
    // in.
    if (!cookie.empty()) cli.set_default_headers({{"Cookie", cookie}});
    return fromResult(cli.Get(path.c_str()));
  }

  std::string paragraphsJoined(int64_t model) {
    std::string all;
    // Joined without separators, so one search covers the whole model.
    for (const auto& p : user->Paragraphs(model)) all += p;
    return all;
  }

  // Declared before the session, so it is destroyed after it.
  ServerProcess srv;
  // Optional because a session needs a server that already runs; the test fills it in once SetUp
  // has succeeded, and the helpers that use it must not be called earlier.
  std::optional<Session> user;
};

TEST_F(Hostile, EveryHostileInputGetsAClearAnswerAndNothingStoredChanges) {
  // The cookie rows write userid=1 by hand and count on this session being user 1, so it is opened
  // before the other one.
  user.emplace(srv);
  Session other(srv, "other");
  const std::string good = Fixture("store/two_tables.pdm");
  // The rows name this model literally as fileid=1, hence the assertion on its number.
  const int64_t kept = user->UploadAndWait("kept.pdm", good, "kept", "1");
  ASSERT_EQ(kept, 1);

  // What a user sees of the stored model, and its files.
  const std::string id = std::to_string(kept);
  const std::vector<std::string> paragraphs = user->Paragraphs(kept);
  const std::string history = user->Text("/g?dealseq=-1&fileid=" + id);
  // An empty key matches everything searchable in the model, so this is the full search answer.
  const std::string search = user->Post("/g", {{"fileid", id}, {"key", ""}})->body;
  // Also the expected answer of the rows whose fileid or dealseq cannot be read. Those rows must
  // stay ahead of the uploads in the table, since each accepted upload adds an entry to the list.
  const std::string list = user->Text("/g");
  const std::string page = user->Text("/");
  const fs::path data = srv.root() / "data";
  // The server writes these files in the background. The wait lasts up to 500 times 10 ms, about 5
  // seconds, and then goes on regardless; the assertions on the contents catch a file that never
  // came.
  for (int i = 0; i < 500 && !fs::exists(data / "1.data"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the writer's last file
  const std::string storedUpload = json::parse(history)[0]["lfilename"];
  // Keyed by path relative to the server's root, so the loop at the end can read the same files
  // again.
  const std::map<std::string, std::string> files = {
      {"data/1.hist", ReadWholeFile(data / "1.hist")},
      {"data/1.data", ReadWholeFile(data / "1.data")},
      {"upload/" + storedUpload, ReadWholeFile(srv.root() / "upload" / storedUpload)},
  };
  ASSERT_EQ(files.at("upload/" + storedUpload), good);
  // An empty snapshot would make the comparison at the end prove nothing.
  ASSERT_FALSE(files.at("data/1.data").empty());

  const std::string cookies = user->cookies();
  // Skips the 8 characters of "userkey=" and takes the rest of the string, so it relies on the key
  // being the last cookie.
  const std::string key = cookies.substr(cookies.find("userkey=") + 8);
  const std::string otherKey = other.cookies().substr(other.cookies().find("userkey=") + 8);
  const std::string tooLarge = R"({"result":-1, "message":"file too large: the limit is 4 MiB"})";
  // The parser's own details follow this text, so rows compare it as a prefix, after the name of
  // the uploaded file.
  const std::string readFailed = "到XML解析器失败:";

  // 3 << 20 is 3,145,728 bytes, below the upload limit, so the value reaches the XML parser.
  std::string hugeAttribute = modelWith("<o:Table Id=\"o3\" Junk=\"" + std::string(3 << 20, 'A') +
                                        "\"><a:Name>T</a:Name><a:Code>T</a:Code></o:Table>");
  // 1,100,000 bytes of comment is more than 1 MiB but far below the upload limit, so the refusal
  // comes from the conversion and not from the upload.
  std::string tooLargeRecord = modelWith("<o:Table Id=\"o3\"><a:Name>T</a:Name><a:Code>T</a:Code><a:Comment>" +
                                         std::string(1100000, 'c') + "</a:Comment></o:Table>");
  std::string tooManyIds;
  // 70,000 columns make 3,897,780 bytes of markup, close under the limit of 4,194,304. With 76,000
  // the upload itself would be refused and the row would no longer test the numbering.
  for (int i = 0; i < 70000; ++i)
    tooManyIds += "<o:Column Id=\"c" + std::to_string(i) + "\"><a:Code>C" + std::to_string(i) + "</a:Code></o:Column>";
  tooManyIds = modelWith("<o:Table Id=\"o3\"><a:Name>T</a:Name><a:Code>T</a:Code><c:Columns>" + tooManyIds +
                         "</c:Columns></o:Table>");

  // The lambdas refer to the locals above, while the expected texts are copied into the rows here.
  // Order matters: rows that expect the untouched list come before the uploads.
  const Row rows[] = {
      // Cookies and keys that do not belong together.
      {"no cookies", [&] { return getWithCookie("/g", ""); }, 403, Body::Empty},
      {"a user id that is not a number", [&] { return getWithCookie("/g", "userid=abc; userkey=" + key); }, 403, Body::Empty},
      {"a user id that overflows",
       [&] { return getWithCookie("/g", "userid=99999999999999999999999; userkey=" + key); }, 403, Body::Empty},
      {"a negative user id", [&] { return getWithCookie("/g", "userid=-1; userkey=" + key); }, 403, Body::Empty},
      {"an empty key", [&] { return getWithCookie("/g", "userid=1; userkey="); }, 403, Body::Empty},
      {"the key in capitals", [&] {
         std::string upper = key;
         // toupper is undefined for negative values, so each char goes through unsigned char
         // first.
         for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return getWithCookie("/g", "userid=1; userkey=" + upper);
       }, 403, Body::Empty},
      {"the key with one more character", [&] { return getWithCookie("/g", "userid=1; userkey=" + key + "0"); },
       403, Body::Empty},
      {"another user's key", [&] { return getWithCookie("/g", "userid=1; userkey=" + otherKey); }, 403, Body::Empty},
      {"a 4 KiB key", [&] { return getWithCookie("/g", "userid=1; userkey=" + std::string(4096, 'a')); }, 403,
       Body::Empty},
      {"setting the system password again",
       [&] { return fromResult(srv.Client().Post("/s", httplib::Params{{"command", "set"}, {"passwd", "evil"}})); },
       503, Body::Empty},
      {"registering with a wrong password",
       [&] {
         return fromResult(srv.Client().Post(
             "/s", httplib::Params{{"command", "login"}, {"passwd", "evil"}, {"user", "mallory"}, {"email", "m@x"}}));
       },
       500, Body::Empty},
      {"a 1 MiB password to check: refused unread",
       [&] {
         return fromResult(srv.Client().Post("/s", httplib::Params{{"command", "check"}, {"passwd", std::string(1 << 20, 'p')}}));
       },
       413, Body::Empty},
      {"a 4 KiB password to check",
       [&] {
         // Together with the row before it this brackets the size of a form the server reads:
         // 4,096 bytes are checked and answered as a wrong password, 1,048,576 are turned away
         // with 413.
         return fromResult(srv.Client().Post("/s", httplib::Params{{"command", "check"}, {"passwd", std::string(4096, 'p')}}));
       },
       200, Body::Exact, R"({"result":1})"},
      {"an unknown system command",
       [&] { return fromResult(srv.Client().Post("/s", httplib::Params{{"command", "drop"}, {"passwd", "pw"}})); },
       503, Body::Empty},

      // Numbers that are not numbers, or too big to be one.
      {"fileid not a number", [&] { return fromResult(user->Get("/g?fileid=abc")); }, 200, Body::Exact, list},
      {"fileid past 64 bits", [&] { return fromResult(user->Get("/g?fileid=99999999999999999999999")); }, 200,
       Body::Exact, list},
      {"verseq not a number", [&] { return fromResult(user->Get("/g?fileid=1&verseq=1x")); }, 200, Body::Contains,
       R"({"verseq":1,"tag":")"},
      {"the smallest 64-bit verseq", [&] { return fromResult(user->Get("/g?fileid=1&seq=0&verseq=-9223372036854775808")); },
       449, Body::Empty},
      {"seq past 64 bits: paragraph 0",
       [&] { return fromResult(user->Get("/g?fileid=1&verseq=1&seq=18446744073709551616")); }, 200, Body::Exact,
       paragraphs[0]},
      {"the largest seq", [&] { return fromResult(user->Get("/g?fileid=1&verseq=1&seq=9223372036854775807")); }, 200,
       Body::Empty},
      {"the largest dealseq", [&] { return fromResult(user->Get("/g?dealseq=9223372036854775807")); }, 200,
       Body::Exact, R"({"state":0,"progress":0,"message":""})"},
      {"dealseq in exponent form", [&] { return fromResult(user->Get("/g?dealseq=1e3")); }, 200, Body::Exact, list},
      {"a deletion whose fileid is not a number",
       [&] { return fromResult(user->Post("/g", {{"fileid", "1abc"}, {"isdelete", "1"}})); }, 200, Body::Contains,
       "\"name\":\"kept\""},
      {"a deletion flag that is not 1",
       [&] { return fromResult(user->Post("/g", {{"fileid", "1"}, {"isdelete", "1.0"}})); }, 200, Body::Exact, search},
      {"a download with a verseq that is not a number",
       [&] { return fromResult(user->Get("/upload?fileid=1&verseq=one")); }, 503, Body::Empty},
      {"a download with a fileid past 64 bits",
       [&] { return fromResult(user->Get("/upload?fileid=18446744073709551617&verseq=1")); }, 503, Body::Empty},

      // Paths that try to leave the embedded assets.
      {"/.. up to a file beside the executable", [&] { return raw("GET /../" + kMarker + " HTTP/1.1"); }, 200,
       Body::Page},
      {"/static/img/.. up", [&] { return raw("GET /static/img/../../" + kMarker + " HTTP/1.1"); }, 200, Body::Page},
      {"encoded ..", [&] { return raw("GET /%2e%2e/%2e%2e/" + kMarker + " HTTP/1.1"); }, 200, Body::Page},
      {"encoded slashes", [&] { return raw("GET /static/img/..%2f..%2f" + kMarker + " HTTP/1.1"); }, 200, Body::Page},
      {"backslashes", [&] { return raw("GET /static\\img\\..\\..\\" + kMarker + " HTTP/1.1"); }, 200, Body::Page},
      {"a file planted under static/img", [&] { return raw("GET /static/img/" + kMarker + " HTTP/1.1"); }, 200,
       Body::Page},
      {"the data directory", [&] { return raw("GET /data/0.model HTTP/1.1"); }, 200, Body::Page},
      {"the user file", [&] { return raw("GET /conf/user.file HTTP/1.1"); }, 200, Body::Page},
      {"an absolute path", [&] { return raw("GET /etc/passwd HTTP/1.1"); }, 200, Body::Page},
      {"a NUL byte", [&] { return raw("GET /index.html%00.png HTTP/1.1"); }, 200, Body::Page},

      // Methods nobody implements.
      {"PUT /g", [&] { return fromResult(user->Client().Put("/g", "x", "text/plain")); }, 405, Body::Exact,
       "Method Not Allowed\n"},
      {"DELETE /upload", [&] { return fromResult(user->Client().Delete("/upload")); }, 405, Body::Exact,
       "Method Not Allowed\n"},
      {"GET /s", [&] { return fromResult(srv.Client().Get("/s")); }, 405, Body::Exact, "Method Not Allowed\n"},
      {"POST /", [&] { return fromResult(srv.Client().Post("/", "x", "text/plain")); }, 405, Body::Exact,
       "Method Not Allowed\n"},
      {"TRACE /", [&] { return raw("TRACE / HTTP/1.1"); }, 405, Body::Exact, "Method Not Allowed\n"},
      {"an invented method", [&] { return raw("BREW /g HTTP/1.1"); }, 400, Body::Empty},
      {"not HTTP at all: closed without an answer",
       [&] { return parseRaw(testing::RawExchange(srv.port(), "\x16\x03\x01\x02\x00garbage\r\n\r\n")); }, 0,
       Body::Empty},
      // Model files that are not models, or models that are traps.
      {"malformed XML", [&] { return upload("malformed.pdm", Fixture("hostile/malformed.pdm"), "h-malformed"); },
       2, Body::Prefix, "读取malformed.pdm" + readFailed},
      {"a binary file", [&] { return upload("binary.pdm", binaryBytes(), "h-binary"); },
       2, Body::Prefix, "读取binary.pdm" + readFailed},
      {"no model element", [&] { return upload("none.pdm", Fixture("hostile/no_model.pdm"), "h-none"); },
       2, Body::Exact, "读取none.pdm到XML解析器失败:没有找到合适的Model入口"},
      {"an empty file", [&] { return upload("empty.pdm", "", "h-empty"); },
       2, Body::Prefix, "读取empty.pdm" + readFailed},
      {"objects nested 300 deep", [&] { return upload("deep.pdm", deepObjects(300), "h-deep-objects"); },
       2, Body::Contains, "模型对象嵌套过深"},
      {"elements nested 200000 deep in a value",
       [&] { return upload("deep.pdm", deepElements(200000), "h-deep-elements"); }, 3, Body::Empty},
      {"billion laughs: entities are not expanded",
       [&] { return upload("lol.pdm", Fixture("hostile/billion_laughs.pdm"), "h-lol"); }, 3, Body::Empty, "",
       [&](const Outcome& o) {
         // State 3 only says that the conversion ended well; whether entities were expanded shows
         // in the stored paragraphs.
         std::string text = paragraphsJoined(o.model);
         EXPECT_LT(text.size(), 10000u);
         EXPECT_EQ(text.find("lollollol"), std::string::npos);
       }},
      {"an external entity is never read",
       [&] { return upload("xxe.pdm", Fixture("hostile/external_entity.pdm"), "h-xxe"); }, 3, Body::Empty, "",
       [&](const Outcome& o) { EXPECT_EQ(paragraphsJoined(o.model).find("root:"), std::string::npos); }},
      {"a 3 MiB attribute value", [&] { return upload("attr.pdm", hugeAttribute, "h-attribute"); },
       3, Body::Empty},
      {"invalid UTF-8 in names", [&] { return upload("utf8.pdm", Fixture("hostile/invalid_utf8.pdm"), "h-utf8"); },
       3, Body::Empty, "",
       [&](const Outcome& o) {
         std::string text = paragraphsJoined(o.model);
         EXPECT_TRUE(validUtf8(text)) << "paragraphs go out as valid UTF-8";
         // Valid UTF-8 alone would also result from dropping the bad bytes, so the replacement
         // character is looked for as well.
         EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << "bad bytes become U+FFFD";
       }},
      {"a record longer than the format allows",
       [&] { return upload("record.pdm", tooLargeRecord, "h-record"); }, 2, Body::Prefix,
       "record.pdm处理失败: model too large:"},
      {"more columns than the format can number",
       [&] { return upload("ids.pdm", tooManyIds, "h-ids"); }, 2, Body::Prefix, "ids.pdm处理失败: model too large:"},
      {"a file name with .. and slashes",
       [&] { return upload("../../../" + kMarker + "-upload.pdm", good, "h-name"); }, 3, Body::Empty, "",
       [&](const Outcome&) {
         // Had the sent name been used as a path, the dots would have climbed out of the upload
         // directory into places like these.
         for (auto p : {srv.root() / (kMarker + "-upload.pdm"), srv.root().parent_path() / (kMarker + "-upload.pdm")})
           EXPECT_FALSE(fs::exists(p)) << p;
       }},

      // Uploads that are not uploads.
      {"an upload without a file part",
       [&] { return multipart({{"fileid", "0", "", ""}, {"modelname", "h-nofile", "", ""}, {"version", "1", "", ""}}); },
       503, Body::Empty},
      {"a file part without a file name",
       [&] { return multipart({{"file", good, "", ""}, {"modelname", "h-noname", "", ""}, {"version", "1", "", ""}}); },
       503, Body::Empty},
      {"an upload sent as a url-encoded form",
       [&] { return fromResult(user->Post("/upload", {{"file", good}, {"modelname", "h-form"}, {"version", "1"}})); },
       503, Body::Empty},
      {"a multipart body without its boundary",
       [&] {
         // Sent raw because the client library would add the closing boundary. The declared length
         // is correct; only the end of the multipart body is missing.
         return raw("POST /upload HTTP/1.1",
                    "Cookie: " + cookies + "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n",
                    "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.pdm\"\r\n\r\n<unfinished");
       },
       503, Body::Empty},
      {"an upload to a model that does not exist",
       [&] { return fromResult(user->UploadRaw("a.pdm", good, "x", "1", 424242)); }, 200, Body::Exact,
       R"({"result":-1, "message":"model id 424242 not exist"})"},
      {"a file one byte over the limit",
       [&] { return fromResult(user->UploadRaw("big.pdm", std::string(kLimit + 1, 'x'), "h-big", "1")); },
       200, Body::Exact, tooLarge},
      {"a body declared at 64 GiB",
       [&] {
         // 68,719,476,736 is 64 times 2^30. Only five bytes of body follow, so the answer has to
         // come from the declared length alone.
         return parseRaw(testing::RawExchange(
             srv.port(), "POST /upload HTTP/1.1\r\nHost: x\r\nCookie: " + cookies +
                             "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 68719476736\r\n\r\n--b\r\n"));
       },
       200, Body::Exact, tooLarge},

  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Outcome o = row.send();
    // Expectations, not assertions, so one wrong answer does not hide the rows after it.
    EXPECT_EQ(o.code, row.code) << o.body.substr(0, 300);
    switch (row.rule) {
      case Body::Any: break;
      case Body::Exact: EXPECT_EQ(o.body, row.text); break;
      case Body::Prefix: EXPECT_TRUE(o.body.starts_with(row.text)) << o.body.substr(0, 300); break;
      case Body::Contains: EXPECT_NE(o.body.find(row.text), std::string::npos) << o.body.substr(0, 300); break;
      case Body::Empty: EXPECT_EQ(o.body, "") << o.body.substr(0, 300); break;
      case Body::Page: EXPECT_EQ(o.body, page); break;
    }
    // Holds for all rows, conversion messages included, not just for the path rows.
    EXPECT_EQ(o.body.find(kMarker), std::string::npos) << "a planted file came back";
    if (row.extra && o.code == row.code) row.extra(o);
    // An assertion here, because with the process gone all later rows would fail without telling
    // which input ended it.
    ASSERT_TRUE(srv.Running()) << "the server died on: " << row.what << "\n" << srv.Stdout();
  }

  // Still serving: the page, a new login, a new upload.
  EXPECT_EQ(user->Text("/"), page);
  // Registering a new user and converting a new file exercise login, storing and conversion once
  // more after the table.
  Session later(srv, "later");
  later.UploadAndWait("after.pdm", good, "after", "1");

  // The model stored first is exactly as it was.
  EXPECT_EQ(user->Paragraphs(kept), paragraphs);
  EXPECT_EQ(user->Text("/g?dealseq=-1&fileid=" + id), history);
  EXPECT_EQ(user->Post("/g", {{"fileid", id}, {"key", ""}})->body, search);
  // Only the first entry is compared, since the accepted uploads of the table have been added to
  // the list meanwhile.
  EXPECT_EQ(json::parse(user->Text("/g"))[0], json::parse(list)[0]);
  // Compares bytes on disk, which would show a rewrite that the answers above do not.
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadWholeFile(srv.root() / name), bytes) << name;

  // Only stored copies under digest names are left in the upload directory.
  for (const auto& e : fs::directory_iterator(srv.root() / "upload"))
    EXPECT_TRUE(std::regex_match(e.path().filename().string(), std::regex("[0-9a-f]{32}"))) << e.path();
}

}  // namespace
}  // namespace vantorel
