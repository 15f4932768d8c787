/*
 * Reads a request body through httplib's content reader as it arrives. For a multipart body,
 * Header runs at the start of each part and Content for its bytes; the receiver remembers the
 * current part and sends its bytes to the file, to a field or nowhere. Finish must follow, to
 * close the file and record an early end. Other bodies are collected in memory and parsed as
 * url-encoded fields. Failures are kept as texts in the form.
 */
#include "server/upload_form.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace vantorel {

namespace {

// The file part's destination, opened when the part begins.
class FileSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() { Close(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Returns the error text, empty on success.
  std::string Open() {
    // O_EXCL makes this fail when the path exists, so the caller must bring an unused name.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd_ < 0 ? std::strerror(errno) : std::string();
  }
  std::string Write(const char* data, size_t n) {
    // One write may take fewer bytes than asked, so the loop goes on with the rest.
    while (n > 0) {
      ssize_t w = ::write(fd_, data, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return std::strerror(errno);
      data += w;
      n -= static_cast<size_t>(w);
    }
    return {};
  }
  std::string Close() {
    if (fd_ < 0) return {};
    int r = ::close(fd_);
    // Reset even when close fails, so that the destructor does not close a descriptor number that
    // may have been reused.
    fd_ = -1;
    return r != 0 ? std::strerror(errno) : std::string();
  }

 private:
  std::string path_;
  int fd_ = -1;
};

class FormReceiver {
 public:
  FormReceiver(const std::string& filePath, const UploadFormLimits& limits) : file_(filePath), limits_(limits) {}

  bool Header(const httplib::MultipartFormData& part) {
    inFile_ = false;
    field_ = nullptr;
    if (part.name == "file" && !part.filename.empty() && !form.hasFile) {
      form.hasFile = true;
      form.fileName = part.filename;
      inFile_ = true;
      form.saveError = file_.Open();
    } else if (!part.filename.empty()) {
      // Other file parts are not kept.
    } else if (form.fields.count(part.name) == 0) {
      // Map nodes stay in place, so the pointer holds while later fields are added.
      field_ = &form.fields[part.name];
    }
    // Reading goes on even if Open failed; saveError then keeps Content from writing.
    return true;
  }

  bool Content(const char* data, size_t n) {
    total_ += static_cast<int64_t>(n);
    if (inFile_) {
      // With a limit of 100 MiB and a margin of 64 MiB, the chunk that crosses 100 MiB is dropped
      // whole, and reading stops once the body's total passes 164 MiB.
      form.fileSize += static_cast<int64_t>(n);
      if (form.fileSize <= limits_.maxFileBytes && form.saveError.empty()) form.saveError = file_.Write(data, n);
      // Past the limit the answer is decided; what remains is only read up
      // to a margin, so that an endless body cannot hold the worker.
      return total_ <= limits_.maxFileBytes + limits_.drainBytes;
    }
    // File parts that are not kept count here too, so the field limit also bounds them.
    fieldBytes_ += static_cast<int64_t>(n);
    if (fieldBytes_ > limits_.maxFieldBytes) {
      form.formError = "form fields too large";
      return false;
    }
    if (field_) field_->append(data, n);
    return true;
  }

  void Finish(bool read) {
    // close may report a delayed write error; an earlier error takes precedence.
    if (auto err = file_.Close(); !err.empty() && form.saveError.empty()) form.saveError = err;
    if (!read) {
      form.bodyLeftUnread = true;
      // An oversized file gets no formError, since fileSize already tells the caller.
      if (form.formError.empty() && form.fileSize <= limits_.maxFileBytes) form.formError = "the form could not be read";
    }
  }

  UploadForm form;

 private:
  FileSink file_;
  // Held by reference: the limits must outlive the receiver.
  const UploadFormLimits& limits_;
  bool inFile_ = false;
  std::string* field_ = nullptr;
  int64_t total_ = 0;
  int64_t fieldBytes_ = 0;
};

}  // namespace

UploadForm ReadUploadForm(const httplib::Request& req, const httplib::ContentReader& reader,
                          const std::string& filePath, const UploadFormLimits& limits) {
  FormReceiver r(filePath, limits);
  if (req.is_multipart_form_data()) {
    bool read = reader([&](const httplib::MultipartFormData& part) { return r.Header(part); },
                       [&](const char* data, size_t n) { return r.Content(data, n); });
    r.Finish(read);
    return std::move(r.form);
  }
  // Url-encoded fields (or anything else): no file part can come this way.
  std::string body;
  bool tooLarge = false;
  bool read = reader([&](const char* data, size_t n) {
    tooLarge = static_cast<int64_t>(body.size() + n) > limits.maxFieldBytes;
    if (!tooLarge) body.append(data, n);
    return !tooLarge;
  });
  httplib::Params params;
  if (read) httplib::detail::parse_query_text(body, params);
  // emplace keeps the first value of a repeated name, as Header does.
  for (auto& [name, value] : params) r.form.fields.emplace(name, value);
  if (!read) {
    r.form.bodyLeftUnread = true;
    r.form.formError = tooLarge ? "form fields too large" : "the form could not be read";
  }
  return std::move(r.form);
}

bool DiscardBody(const httplib::Request& req, const httplib::ContentReader& reader, int64_t maxBytes) {
  int64_t seen = 0;
  auto drop = [&](const char*, size_t n) {
    seen += static_cast<int64_t>(n);
    return seen <= maxBytes;
  };
  if (req.is_multipart_form_data()) return reader([](const httplib::MultipartFormData&) { return true; }, drop);
  return reader(drop);
}

int64_t DeclaredLength(const httplib::Request& req) {
  if (!req.has_header("Content-Length")) return -1;
  const std::string text = req.get_header_value("Content-Length");
  int64_t n = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number: "12x", "-5" and an overflowing value give -1. That is below
  // any size limit, so a caller still has to cap what it reads.
  return ec == std::errc() && end == text.data() + text.size() && n >= 0 ? n : -1;
}

}  // namespace vantorel
