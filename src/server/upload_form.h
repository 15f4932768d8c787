// The body of an upload, read as it arrives: the text fields are kept in
// memory, the file part goes straight into a file, so a large model never
// sits whole in memory.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <map>
#include <string>

namespace vantorel {

struct UploadForm {
  std::map<std::string, std::string> fields;  // first value of each text field
  bool hasFile = false;   // a part named "file" with a file name came
  std::string fileName;   // as the browser sent it
  int64_t fileSize = 0;   // bytes of the file part seen, stored or not
  std::string saveError;  // why the file part could not be written
  std::string formError;  // why the body could not be read as a form
  bool bodyLeftUnread = false;  // reading stopped before the body's end
};

struct UploadFormLimits {
  int64_t maxFileBytes;
  // Text fields together; a form is small, only the file may be large.
  int64_t maxFieldBytes = int64_t{1} << 20;
  // How far past the file limit the body is still read (and dropped), so
  // that a file a little too large still gets its answer on a clean
  // connection; beyond it reading stops.
  int64_t drainBytes = int64_t{64} << 20;
};

// Reads the body through `reader`: a multipart form (fields and the file
// part, which is written to `filePath`, created with mode 0600), or
// url-encoded fields. A file part past the limit is counted but not
// written, and the rest of the body is still read up to a margin, so that
// the client gets its answer on a clean connection.
UploadForm ReadUploadForm(const httplib::Request& req, const httplib::ContentReader& reader,
                          const std::string& filePath, const UploadFormLimits& limits);

// Reads and drops a body nobody wants, so that the connection can carry the
// next request; stops after `maxBytes`. False when it was not read to its end.
bool DiscardBody(const httplib::Request& req, const httplib::ContentReader& reader, int64_t maxBytes);

// The body's declared length; -1 when it has none (chunked) or it is malformed.
int64_t DeclaredLength(const httplib::Request& req);

}  // namespace vantorel
