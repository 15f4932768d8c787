#include "server/routes.h"

#include <functional>
#include <memory>
#include <string>

#include "server/asset_controller.h"
#include "server/backup.h"
#include "server/controller.h"
#include "server/cookies.h"
#include "server/filters.h"
#include "server/form_values.h"
#include "server/health.h"
#include "server/model_controller.h"
#include "server/reply.h"
#include "server/request_info.h"
#include "server/system_controller.h"
#include "server/upload_controller.h"
#include "server/upload_form.h"

namespace vantorel {

namespace {

// Every path that begins with a slash. httplib takes a regular expression
// that must match the whole path, and a decoded path may hold any byte, line
// breaks too. A request target without the slash ("*", "host:443") is left
// unrouted.
const std::string kEveryPath = "/[\\s\\S]*";

// How much of a refused upload's body is read and dropped to keep its
// connection usable; a larger one ends the connection instead.
constexpr int64_t kUnreadBodyLimit = int64_t{64} << 20;

// The filters, chosen by path, in front of every handler: no caching of
// what lies below /static/, and the login check on the model and upload
// endpoints, whatever the method. False when a filter has answered.
bool passFilters(Context& c) {
  static const UserQuestions users = RegistryQuestions();
  const std::string& path = c.req.path;
  if (path.starts_with("/static/")) NoCacheFilter(c);
  if (path == "/g" || path == "/upload") {
    if (!LoginFilter(c, users)) return false;
    NoteRequestUser(ParseDecimal(GetCookie(c.req, "userid")));
  }
  return true;
}

using Operation = std::function<void(Context&)>;

httplib::Server::Handler filtered(Operation operation) {
  return [operation = std::move(operation)](const httplib::Request& req, httplib::Response& res) {
    Context c{req, res};
    if (passFilters(c)) operation(c);
  };
}

// A route whose body is streamed: the operation gets the unread body.
httplib::Server::HandlerWithContentReader filteredStreamed(Operation operation) {
  return [operation = std::move(operation)](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
    bool read = false;
    httplib::ContentReader tracked(
        [&](httplib::ContentReceiver receiver) {
          read = true;
          return reader(std::move(receiver));
        },
        [&](httplib::MultipartContentHeader header, httplib::ContentReceiver receiver) {
          read = true;
          return reader(std::move(header), std::move(receiver));
        });
    Context c{req, res, &tracked};
    if (passFilters(c)) operation(c);
    // Answered without reading the body (a filter, or a body refused for
    // its size): it must still leave the connection, or it is taken for the
    // next request. A small one is read and dropped; a large one ends the
    // connection.
    if (read) return;
    bool dropped = DeclaredLength(req) <= kUnreadBodyLimit && DiscardBody(req, reader, kUnreadBodyLimit);
    if (!dropped) CloseAfterReply(res);
  };
}

// GET and POST of `path` go to the handler's two operations.
void route(httplib::Server& server, const std::string& path, const std::shared_ptr<Controller>& handler) {
  server.Get(path, filtered([handler](Context& c) { handler->Get(c); }));
  server.Post(path, filtered([handler](Context& c) { handler->Post(c); }));
}

}  // namespace

void WriteNotFoundPage(httplib::Response& res) { WriteBody(res, "页面找不到", 404); }

void InstallRoutes(httplib::Server& server) {
  // httplib tries the routes of a method in the order they were added:
  // the exact paths first, then the catch-all.
  route(server, "/g", std::make_shared<ModelController>());
  route(server, "/s", std::make_shared<SController>());
  route(server, "/healthz", std::make_shared<HealthController>());
  // Only POST: a GET of /backup is the client's like any other path.
  auto backups = std::make_shared<BackupController>();
  server.Post("/backup", filtered([backups](Context& c) { backups->Post(c); }));
  auto uploads = std::make_shared<UploadController>();
  server.Get("/upload", filtered([uploads](Context& c) { uploads->Get(c); }));
  // The upload handler writes the file part straight to disk.
  server.Post("/upload", filteredStreamed([uploads](Context& c) { uploads->Post(c); }));

  // Every other path is the web client's: its page ("/", "/index.html",
  // "/index.htm"), scripts ("/jq.js", "/dm.js", "/ex.js"), icons ("/*.png") and
  // pictures ("/static/img/*"), and the page again for any path the client
  // keeps in the address bar.
  route(server, kEveryPath, std::make_shared<AssetController>());

  // No handler implements the other methods.
  auto notAllowed = filtered(MethodNotAllowed);
  server.Put(kEveryPath, notAllowed);
  server.Delete(kEveryPath, notAllowed);
  server.Options(kEveryPath, notAllowed);
  server.Patch(kEveryPath, notAllowed);

  // A request that no route takes gets the not-found page; a handler's own
  // 404 keeps its body.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (res.status != 404 || !res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        WriteNotFoundPage(res);
        return httplib::Server::HandlerResponse::Handled;
      }));
}

httplib::Server::HandlerResponse AnswerUnroutedMethod(const httplib::Request& req, httplib::Response& res) {
  const std::string& m = req.method;
  if (m == "GET" || m == "POST" || m == "PUT" || m == "DELETE" || m == "OPTIONS" || m == "PATCH")
    return httplib::Server::HandlerResponse::Unhandled;
  Context c{req, res};
  if (!passFilters(c)) return httplib::Server::HandlerResponse::Handled;
  // As on the routes: a target without the leading slash is taken by none.
  if (req.path.starts_with('/'))
    MethodNotAllowed(c);
  else
    WriteNotFoundPage(res);
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace vantorel
