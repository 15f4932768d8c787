// Bytes of a model file on their way to the XML parser: reading the file
// and bringing a file written in another character encoding to UTF-8, so
// that every text reaches the browser as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "convert/read/source_bytes.h"

namespace vantorel {

// Reads the whole file; returns the error text, empty on success.
std::string ReadWholeFile(const std::string& path, SourceBytes& out);

// The character encoding a document is written in: from its byte-order
// mark, from the zero bytes of a UTF-16/32 declaration, or from the XML
// declaration's encoding name. Empty when the document is UTF-8 (or says
// nothing, which means UTF-8).
std::string DetectXmlEncoding(std::string_view data);

// Converts the document to UTF-8 in place when it is written in another
// encoding. Bytes the encoding cannot decode become U+FFFD. Returns the
// error text (an encoding the system does not know), empty on success.
std::string ConvertXmlToUtf8(SourceBytes& data);

}  // namespace vantorel
