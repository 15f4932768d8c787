// Sending a stored upload back as a file download: streamed from disk, with
// byte ranges (206) and If-Modified-Since (304) against the file's mtime.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "server/controller.h"

namespace vantorel {

// Sends `<dir>/<storedName>` as an attachment named `downloadName`. A stored
// name that is not a plain file name, or a file that has gone, is answered
// 404 "404 page not found".
void SendDownload(Context& c, const std::string& dir, const std::string& storedName,
                  const std::string& downloadName);

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::string HttpDate(std::time_t t);
// Reads the three date layouts HTTP allows; none when it is none of them.
std::optional<std::time_t> ParseHttpDate(const std::string& text);

// Resolves the requested ranges against a body of `size` bytes: suffix and
// open ranges get both ends, ends past the body are cut, ranges that start
// past it are dropped. False when none is left (416). When more than one is
// left they are all dropped and the whole body is sent, as HTTP allows:
// httplib writes a wrong total into multi-range answers of streamed bodies.
bool ResolveRanges(httplib::Ranges& ranges, int64_t size);

}  // namespace vantorel
