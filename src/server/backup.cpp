#include "server/backup.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "common/log.h"
#include "server/reply.h"
#include "server/request_info.h"
#include "store/model_mgr.h"
#include "store/password.h"
#include "store/user_mgr.h"

namespace vantorel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeyFile = "conf/backup-key";
constexpr const char* kFormatMember = "vantorel-backup";
constexpr size_t kBlock = 512;
// The folders a backup holds, and the files in them it leaves out: the key
// and the setup code are this start's own, half-received uploads are no
// data yet.
constexpr const char* kFolders[] = {"upload", "data", "conf"};

bool leftOut(const std::string& relative) {
  // Also the health check's probe files, which come and go in each folder.
  return relative == kKeyFile || relative == "conf/setup-code" || relative.starts_with("upload/.incoming-") ||
         fs::path(relative).filename().string().starts_with(".healthz-");
}

std::mutex keyMutex;
std::string currentKey, currentRoot;
std::atomic<bool> backupRunning{false};

std::string formatText() { return "format " + std::to_string(kBackupFormat) + "\n"; }

// `width` - 1 octal digits and a NUL, as tar's numeric fields are written;
// a value too large for them (a file of 8 GiB or more) in the base-256 form
// that GNU tar reads: a first byte of 0x80, then the value big-endian.
void octal(std::string& h, size_t at, size_t width, uint64_t value) {
  if (width >= 9 && value >> (3 * (width - 1)) != 0) {
    h[at] = static_cast<char>(0x80);
    for (size_t i = width; i-- > 1; value >>= 8) h[at + i] = static_cast<char>(value & 0xFF);
    return;
  }
  for (size_t i = width - 1; i-- > 0; value >>= 3) h[at + i] = static_cast<char>('0' + (value & 7));
  h[at + width - 1] = '\0';
}

uint64_t numberAt(const std::string& h, size_t at, size_t width) {
  if (static_cast<unsigned char>(h[at]) == 0x80) {
    uint64_t value = 0;
    for (size_t i = 1; i < width; ++i) value = value << 8 | static_cast<unsigned char>(h[at + i]);
    return value;
  }
  return std::strtoull(h.substr(at, width).c_str(), nullptr, 8);
}

// A ustar header for a regular file.
std::string tarHeader(const std::string& name, uint64_t size, int64_t mtime) {
  std::string h(kBlock, '\0');
  name.copy(h.data(), std::min<size_t>(name.size(), 99));
  octal(h, 100, 8, 0600);
  octal(h, 108, 8, 0);
  octal(h, 116, 8, 0);
  octal(h, 124, 12, size);
  octal(h, 136, 12, mtime < 0 ? 0 : static_cast<uint64_t>(mtime));
  h[156] = '0';
  std::memcpy(h.data() + 257, "ustar", 6);
  std::memcpy(h.data() + 263, "00", 2);
  std::memset(h.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char ch : h) sum += ch;
  octal(h, 148, 7, sum);
  return h;
}

std::string padding(uint64_t size) { return std::string((kBlock - size % kBlock) % kBlock, '\0'); }

struct Member {
  std::string relative;
  fs::path path;
  uint64_t size;
  int64_t mtime;
};

std::vector<Member> storedFiles(const std::string& root) {
  std::vector<Member> files;
  for (const char* folder : kFolders) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(root) / folder, ec)) {
      std::string relative = std::string(folder) + "/" + e.path().filename().string();
      if (!e.is_regular_file(ec) || leftOut(relative) || relative.size() > 99) continue;
      struct stat st {};
      if (::stat(e.path().c_str(), &st) != 0) continue;
      files.push_back({relative, e.path(), static_cast<uint64_t>(st.st_size), st.st_mtime});
    }
  }
  return files;
}

// The whole archive, read member by member.
class TarReader {
 public:
  explicit TarReader(std::istream& in) : in_(in) {}

  // False at the end; `error` says why when the archive is broken.
  bool Next(std::string& name, uint64_t& size, std::string& error) {
    std::string h(kBlock, '\0');
    if (!in_.read(h.data(), kBlock)) return error = "the archive is cut short", false;
    if (h.find_first_not_of('\0') == std::string::npos) return false;  // the end blocks
    unsigned sum = 0;
    for (size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
    if (std::strtoul(h.substr(148, 8).c_str(), nullptr, 8) != sum || h.compare(257, 5, "ustar") != 0)
      return error = "not a tar archive", false;
    if (h[156] != '0' && h[156] != '\0') return error = "the archive holds something that is not a file", false;
    name = h.substr(0, h.find('\0') < 100 ? h.find('\0') : 100);
    size = numberAt(h, 124, 12);
    return true;
  }
  // The member's content, with its padding skipped.
  bool Read(uint64_t size, std::ostream* out, std::string& error) {
    char buf[1 << 16];
    for (uint64_t left = size; left > 0;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof buf));
      if (!in_.read(buf, static_cast<std::streamsize>(n))) return error = "the archive is cut short", false;
      if (out && !out->write(buf, static_cast<std::streamsize>(n))) return error = "cannot write", false;
      left -= n;
    }
    in_.ignore(static_cast<std::streamsize>(padding(size).size()));
    return true;
  }

 private:
  std::istream& in_;
};

bool allowedMember(const std::string& name) {
  size_t slash = name.find('/');
  if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos) return false;
  std::string folder = name.substr(0, slash), file = name.substr(slash + 1);
  bool known = folder == "upload" || folder == "data" || folder == "conf";
  return known && !file.empty() && file != "." && file != ".." && !leftOut(name);
}

// Reads the archive at `file` through; with `into`, writes its files below
// that folder. Returns the error text; counts the files.
std::string readArchive(const std::string& file, const fs::path* into, size_t& count) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file + ": " + std::strerror(errno);
  TarReader tar(in);
  std::string name, error;
  uint64_t size = 0;
  if (!tar.Next(name, size, error) || name != kFormatMember || size > 64) {
    return error.empty() || name.empty() ? file + ": 不是 Vantorel 的备份 (not a Vantorel backup)"
                                         : file + ": 不是 Vantorel 的备份 (not a Vantorel backup: " + error + ")";
  }
  std::ostringstream format;
  if (!tar.Read(size, &format, error)) return file + ": " + error;
  if (format.str() != formatText())
    return file + ": 备份格式不同 (a backup of another format: \"" + format.str().substr(0, format.str().find('\n')) +
           "\"; this version reads \"" + formatText().substr(0, formatText().size() - 1) + "\")";
  count = 0;
  while (tar.Next(name, size, error)) {
    if (!allowedMember(name)) return file + ": 备份中有不应有的文件 (the backup holds an unexpected member: " + name + ")";
    std::unique_ptr<std::ofstream> out;
    if (into) {
      fs::path target = *into / name;
      std::error_code ec;
      fs::create_directories(target.parent_path(), ec);
      fs::permissions(target.parent_path(), fs::perms::owner_all, ec);
      int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return target.string() + ": " + std::strerror(errno);
      ::close(fd);
      out = std::make_unique<std::ofstream>(target, std::ios::binary | std::ios::trunc);
    }
    if (!tar.Read(size, out.get(), error)) return file + ": " + error;
    if (out && !out->flush()) return (*into / name).string() + ": cannot write";
    ++count;
  }
  if (!error.empty()) return file + ": " + error;
  return {};
}

bool sameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string WriteBackupKey(const std::string& root, const std::string& address, int64_t port) {
  std::string key = RandomKeyHex();
  if (key.empty()) return "no random source for the backup key";
  const std::string path = root + "/" + kKeyFile, temp = path + ".temp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return temp + ": " + std::strerror(errno);
  std::string text = "address " + (address.empty() ? std::string("127.0.0.1") : address) + "\nport " +
                     std::to_string(port) + "\nkey " + key + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) return path + ": " + std::strerror(errno);
  std::lock_guard<std::mutex> g(keyMutex);
  currentKey = key;
  currentRoot = root;
  return {};
}

void BackupController::Post(Context& c) {
  std::string key, root;
  {
    std::lock_guard<std::mutex> g(keyMutex);
    key = currentKey;
    root = currentRoot;
  }
  if (!sameKey(c.req.get_header_value("X-Backup-Key"), key)) return WriteStatus(c.res, 403);
  // One backup at a time: the end of a second would let the writers go on
  // while the first is still being sent.
  if (backupRunning.exchange(true)) {
    c.res.set_header("Retry-After", "5");
    return WriteStatus(c.res, 503);
  }
  // Everything acknowledged is written, then nothing changes on disk until
  // the archive is out; requests go on meanwhile, their writes queued.
  GetMgr().PauseWrites();
  GetUserMgr().PauseWrites();
  struct Stream {
    std::vector<Member> files;
    size_t next = 0;
    bool resumed = false;
    void resume() {
      if (resumed) return;
      resumed = true;
      GetUserMgr().ResumeWrites();
      GetMgr().ResumeWrites();
      backupRunning = false;
    }
    ~Stream() { resume(); }
  };
  auto stream = std::make_shared<Stream>();
  stream->files = storedFiles(root);
  c.res.set_header("Content-Disposition", "attachment; filename=\"vantorel-backup.tar\"");
  c.res.set_chunked_content_provider(
      "application/x-tar",
      [stream](size_t, httplib::DataSink& sink) {
        // httplib takes a write of nothing for the end of the content, so a
        // member that needs no padding (or an empty file) writes nothing.
        auto send = [&](const std::string& bytes) { return bytes.empty() || sink.write(bytes.data(), bytes.size()); };
        if (stream->next == 0) {
          if (!send(tarHeader(kFormatMember, formatText().size(), std::time(nullptr))) || !send(formatText()) ||
              !send(padding(formatText().size())))
            return false;
        }
        if (stream->next == stream->files.size()) {
          stream->resume();
          Log::Stdout()(LogTimestamp(), "backup sent:", stream->files.size(), "files");
          bool ok = send(std::string(2 * kBlock, '\0'));
          sink.done();
          return ok;
        }
        const Member& m = stream->files[stream->next++];
        // A file is sent with the size it had when the list was made; the
        // writers are held, so only a damaged disk makes them differ.
        std::ifstream in(m.path, std::ios::binary);
        if (!send(tarHeader(m.relative, m.size, m.mtime))) return false;
        char buf[1 << 16];
        for (uint64_t left = m.size; left > 0;) {
          size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof buf));
          if (!in.read(buf, static_cast<std::streamsize>(n))) return false;
          if (!sink.write(buf, n)) return false;
          left -= n;
        }
        return send(padding(m.size));
      },
      [stream](bool) { stream->resume(); });
}

int RunBackupCommand(const std::string& root, const std::string& file, std::ostream& out) {
  std::ifstream keyFile(root + "/" + kKeyFile);
  std::string word, address, key;
  int port = 0;
  while (keyFile >> word) {
    if (word == "address") keyFile >> address;
    else if (word == "port") keyFile >> port;
    else if (word == "key") keyFile >> key;
  }
  if (key.empty() || port <= 0) {
    out << root << "/" << kKeyFile << ": 没有运行中的服务器的备份钥匙 (no backup key of a running server: is it "
        << "running on this data folder, and may this user read it?)\n";
    return 1;
  }
  // A server on every address is reached on the loopback one.
  if (address == "::" || address == "0.0.0.0") address = "127.0.0.1";
  if (address.size() > 2 && address.front() == '[') address = address.substr(1, address.size() - 2);
  const std::string temp = file + ".partial";
  // Made anew and for this user alone from the start (the archive holds the
  // password's hash and the user keys); a file or link left there is not
  // written through.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    out << temp << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  bool written = true;
  httplib::Client cli(address, port);
  cli.set_connection_timeout(std::chrono::seconds(5));
  cli.set_read_timeout(std::chrono::minutes(5));
  httplib::Request req;
  req.method = "POST";
  req.path = "/backup";
  req.headers = {{"X-Backup-Key", key}};
  req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
    while (n > 0) {
      const ssize_t w = ::write(fd, data, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return written = false;
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  };
  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  bool sent = cli.send(req, res, error);
  if (::close(fd) != 0) written = false;
  size_t count = 0;
  std::string problem;
  if (!sent) problem = "no answer from the server at " + address + ":" + std::to_string(port) + " (" +
                       httplib::to_string(error) + ")";
  else if (res.status != 200) problem = "the server refused the backup (status " + std::to_string(res.status) + ")";
  else if (!written) problem = temp + ": cannot write";
  else problem = readArchive(temp, nullptr, count);  // a whole archive, or none
  if (!problem.empty() || ::rename(temp.c_str(), file.c_str()) != 0) {
    if (problem.empty()) problem = file + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    out << "备份失败 (backup failed): " << problem << "\n";
    return 1;
  }
  out << "备份完成 (backup written): " << file << ", " << count << " files\n";
  return 0;
}

int RunRestoreCommand(const std::string& root, const std::string& file, std::ostream& out) {
  size_t count = 0;
  // The whole archive is checked before anything is written.
  if (auto err = readArchive(file, nullptr, count); !err.empty()) {
    out << "恢复失败 (restore failed): " << err << "\n";
    return 1;
  }
  std::error_code ec;
  for (const char* folder : kFolders) {
    fs::path p = fs::path(root) / folder;
    if (fs::exists(p, ec) && !(fs::is_directory(p, ec) && fs::is_empty(p, ec))) {
      out << "恢复失败 (restore failed): " << p.string()
          << " 中已有数据；请停止服务器并把旧数据移走 (holds data already: stop the server and move the old data "
             "away first)\n";
      return 1;
    }
  }
  fs::create_directories(root, ec);
  std::string staging = root + "/.restoring-XXXXXX";
  if (!::mkdtemp(staging.data())) {
    out << "恢复失败 (restore failed): " << root << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const fs::path into = staging;
  std::string err = readArchive(file, &into, count);
  for (const char* folder : kFolders) {
    if (!err.empty()) break;
    fs::path from = into / folder, to = fs::path(root) / folder;
    if (!fs::exists(from, ec)) fs::create_directory(from, ec), fs::permissions(from, fs::perms::owner_all, ec);
    fs::remove(to, ec);  // an empty folder
    fs::rename(from, to, ec);
    if (ec) err = to.string() + ": " + ec.message();
  }
  fs::remove_all(into, ec);
  if (!err.empty()) {
    out << "恢复失败 (restore failed): " << err << "\n";
    return 1;
  }
  out << "恢复完成 (restored): " << count << " files into " << root << "\n";
  return 0;
}

}  // namespace vantorel
