// The route table on httplib's own routing: which handler answers each
// method and path, the filters in front of the handlers, and the not-found
// page.
#pragma once

#include <httplib.h>

namespace vantorel {

// Installs every route and the not-found page on `server`.
void InstallRoutes(httplib::Server& server);

// For the server's pre-routing handler: answers the methods httplib routes
// by no table of its own (HEAD, which it would give to the GET routes,
// TRACE, CONNECT) behind the filters, with 405, or with the not-found page
// for a target that no route takes. Unhandled for every other method.
httplib::Server::HandlerResponse AnswerUnroutedMethod(const httplib::Request& req, httplib::Response& res);

// The answer when no route takes a request: 404 with "页面找不到".
void WriteNotFoundPage(httplib::Response& res);

}  // namespace vantorel
