// What the server knows about a request beyond its text: the client's
// address (the connection's peer, or a trusted proxy's forwarded address),
// and for the access log when it began and which user it was checked as.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace vantorel {

// Behind a reverse proxy every peer is the proxy; only then is the address
// the proxy appends to X-Forwarded-For the client's. Off unless set.
void SetTrustProxy(bool trust);
std::string ClientAddress(const httplib::Request& req);

// A request is served on one thread from routing to its log line, so its
// notes are kept per thread.
void NoteRequestStart();
void NoteRequestUser(int64_t userId);

// One access log line: the time, client address, method, path (never the
// query, which may carry a password), status, body bytes, milliseconds and
// user id ("-" when the request was not checked as a user's). Bytes and
// characters that could end or forge a line are written as %XX.
std::string AccessLogLine(const httplib::Request& req, const httplib::Response& res);

// "2027-01-03T13:09:43.123Z": the stamp that leads the server's own log lines.
std::string LogTimestamp(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());

}  // namespace vantorel
