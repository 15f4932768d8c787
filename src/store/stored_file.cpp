#include "stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vantorel {

namespace {
std::string errnoText(int e) { return std::strerror(e); }

void printLine(const std::string& line) {
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void flushFailed(const std::string& err, const std::string& filename) {
  printLine("ERROR: flush to file failed " + err + " " + filename);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

std::string compressData(std::string_view s) {
  uLongf bound = compressBound(static_cast<uLong>(s.size()));
  std::string out(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                reinterpret_cast<const Bytef*>(s.data()), static_cast<uLong>(s.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(bound);
  return out;
}

namespace {
// A zlib header: deflate method, 32 K window at most, check bits, no
// preset dictionary.
bool zlibHeader(std::string_view s) {
  if (s.size() < 2) return false;
  auto cmf = static_cast<unsigned char>(s[0]), flg = static_cast<unsigned char>(s[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0 && !(flg & 0x20);
}

// Inflates a zlib stream; `complete` tells whether it reached its end.
std::string inflateStream(std::string_view s, bool& complete) {
  complete = false;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::string(s);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  zs.avail_in = static_cast<uInt>(s.size());
  std::string out;
  char buf[65536];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
  } while (rc == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
  complete = rc == Z_STREAM_END;
  inflateEnd(&zs);
  return out;
}
}  // namespace

std::string unCompressData(std::string_view s) {
  // Anything that is not a zlib stream is taken as it is.
  if (!zlibHeader(s)) return std::string(s);
  bool complete = false;
  return inflateStream(s, complete);
}

std::string ReadFromFile(const std::string& filename, std::string& content) {
  content.clear();
  int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  bool companion = false;
  if (fd < 0 && errno == ENOENT) {
    companion = true;
    fd = ::open((filename + ".temp").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return {};
    if (fd < 0) return "open " + filename + ".temp: " + errnoText(errno);
  } else if (fd < 0) {
    return "open " + filename + ": " + errnoText(errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return "stat " + filename + ": " + errnoText(e);
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return "read " + filename + ": " + errnoText(e);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  // A companion without its file is that file's first write. Cut off by a
  // crash (empty, or a stream that stops short), nothing was stored yet.
  if (companion && zlibHeader(data)) {
    bool whole = false;
    content = inflateStream(data, whole);
    if (!whole) content.clear();
    return {};
  }
  if (got == 0) return companion ? std::string() : "read " + filename + ": EOF";
  content = unCompressData(data);
  return {};
}

void FlushToFile(const std::string& filename, std::string_view content) {
  std::string packed = compressData(content);
  if (packed.empty()) {  // even empty content compresses to a few bytes
    flushFailed("compress: out of memory", filename);
    return;
  }
  std::string temp = filename + ".temp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    flushFailed("open " + temp + ": " + errnoText(errno), filename);
    return;
  }
  // The new content reaches the disk before it replaces the old file, and
  // the rename swaps them atomically: a crash leaves one whole version.
  // A half-written companion is removed: with the file itself missing, the
  // read fallback would otherwise take it for content.
  if (!writeAll(fd, packed) || ::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    flushFailed("write " + temp + ": " + errnoText(e), filename);
    return;
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    flushFailed("close " + temp + ": " + errnoText(e), filename);
    return;
  }
  if (::rename(temp.c_str(), filename.c_str()) != 0) {
    flushFailed("rename " + temp + ": " + errnoText(errno), filename);
    return;
  }
  int dfd = ::open(dirOf(filename).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::string CheckAndMakeDir(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    ::mkdir(dir.c_str(), 0700);
    return {};
  }
  if (!S_ISDIR(st.st_mode)) return dir + "是文件不是目录";
  return {};
}

}  // namespace vantorel
