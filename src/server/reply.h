// Writing answers: a body labelled by its first bytes, or a bare status.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace vantorel {

// The content type a body announces by its first bytes: HTML by its doctype
// or opening tag, pictures by their signatures, other text as UTF-8 plain
// text, anything else as an octet stream. Deterministic, so a handler never
// has to name a type itself.
std::string_view SniffContentType(std::string_view body);

// Writes `body` with the sniffed content type and `status`.
void WriteBody(httplib::Response& res, std::string body, int status = 200);

// Writes `body` as UTF-8 plain text, whatever it begins with: JSON replies
// and model paragraphs, whose first bytes must not decide their type.
void WriteText(httplib::Response& res, std::string body, int status = 200);

// Makes httplib close the connection once the answer (which must have a
// body) is out: for a request whose body was left partly unread, which the
// connection would otherwise take for the next request.
void CloseAfterReply(httplib::Response& res);

// Ends the answer with `status` and an empty body.
void WriteStatus(httplib::Response& res, int status);

}  // namespace vantorel
