// The stored-file form shared by every registry: a zlib stream of a JSON
// text, written through a ".temp" companion file and a rename.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

std::string compressData(std::string_view s);
// The inflated bytes, or `s` unchanged when it is not a zlib stream; never
// an error (bytes inflated before damage are returned).
std::string unCompressData(std::string_view s);

// Reads a stored file, falling back to its ".temp" companion. A missing
// file gives no content and no error. Returns the error text, empty when none.
std::string ReadFromFile(const std::string& filename, std::string& content);
// Writes `content` durably; failures are printed, the old file stays.
void FlushToFile(const std::string& filename, std::string_view content);
// Makes the directory (mode 0700) when missing; error text when it is a file.
std::string CheckAndMakeDir(const std::string& dir);

}  // namespace vantorel
