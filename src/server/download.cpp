#include "server/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "server/reply.h"
#include "store/query_escape.h"

namespace vantorel {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Only names the upload directory itself holds: no path, no "." or "..".
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void notFound(Context& c) { WriteBody(c.res, "404 page not found\n", 404); }

bool notModifiedSince(const httplib::Request& req, std::time_t mtime) {
  if (!req.has_header("If-Modified-Since")) return false;
  auto since = ParseHttpDate(req.get_header_value("If-Modified-Since"));
  return since && mtime <= *since;
}

}  // namespace

std::string HttpDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return std::string(buf, n);
}

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
  // RFC 1123, RFC 850 and asctime, in the C locale's English names.
  for (const char* layout : {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), layout, &tm);
    if (end && *end == '\0') return timegm(&tm);
  }
  return std::nullopt;
}

bool ResolveRanges(httplib::Ranges& ranges, int64_t size) {
  httplib::Ranges kept;
  for (auto [first, last] : ranges) {
    if (first < 0) {  // the last `last` bytes
      if (last <= 0 || size == 0) continue;
      first = std::max<int64_t>(0, size - last);
      last = size - 1;
    } else {
      if (first >= size || (last >= 0 && last < first)) continue;
      last = last < 0 ? size - 1 : std::min<int64_t>(last, size - 1);
    }
    kept.emplace_back(first, last);
  }
  if (kept.empty()) return false;
  if (kept.size() > 1) kept.clear();
  ranges = std::move(kept);
  return true;
}

void SendDownload(Context& c, const std::string& dir, const std::string& storedName,
                  const std::string& downloadName) {
  if (!isPlainName(storedName)) return notFound(c);
  const std::string path = dir + "/" + storedName;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? notFound(c) : WriteStatus(c.res, 500);
  // The descriptor keeps the bytes readable even if the model is deleted meanwhile.
  auto file = std::shared_ptr<int>(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return notFound(c);

  auto& res = c.res;
  res.set_header("Content-Disposition", "attachment; filename=" + QueryEscape(downloadName));
  res.set_header("Content-Description", "File Transfer");
  res.set_header("Content-Transfer-Encoding", "binary");
  res.set_header("Expires", "0");
  res.set_header("Cache-Control", "must-revalidate");
  res.set_header("Pragma", "public");
  res.set_header("Last-Modified", HttpDate(st.st_mtime));
  if (notModifiedSince(c.req, st.st_mtime)) return WriteStatus(res, 304);

  // httplib cuts the ranges out of what the provider gives; it is handed
  // them resolved against the file's size. The request object is httplib's
  // own, writable one; only its ranges change.
  auto& ranges = const_cast<httplib::Ranges&>(c.req.ranges);
  if (!ranges.empty() && !ResolveRanges(ranges, st.st_size)) {
    res.set_header("Content-Range", "bytes */" + std::to_string(st.st_size));
    return WriteStatus(res, 416);
  }
  if (st.st_size == 0) {
    res.status = 200;
    res.set_content("", "application/octet-stream");
    return;
  }
  res.status = ranges.empty() ? 200 : 206;
  res.set_content_provider(
      static_cast<size_t>(st.st_size), "application/octet-stream",
      [file](size_t offset, size_t length, httplib::DataSink& sink) {
        char buf[kChunk];
        ssize_t n = ::pread(*file, buf, std::min(length, kChunk), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) return true;
        // A file cut short since the headers went out: end the connection.
        return n > 0 && sink.write(buf, static_cast<size_t>(n));
      });
}

}  // namespace vantorel
