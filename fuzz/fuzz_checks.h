// What the fuzz targets check on one input, shared with the test that
// replays the inputs they once broke. Each returns the empty text when the
// input was handled soundly (a result or a clean error), else the fault.
// Crashes and sanitizer reports are caught by the sanitizers themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantorel::fuzz {

// The whole conversion of a model file (load, resolve, styles, encode): a
// clean error, or paragraphs whose frames are all sound. An input that opens
// as a rich text ("{\rtf") goes to CheckRichText instead, so that the reader
// of the texts inside models is fuzzed on its own inputs too.
std::string CheckConversion(std::string_view bytes);

// The rich-text reader: no plain text, or valid UTF-8 ending in no line
// break; the text shown is that plain text or the placeholder.
std::string CheckRichText(std::string_view bytes);

// A stored file (zlib stream of JSON, or plain bytes) through every registry
// loader; what a loader accepts must write out and read back.
std::string CheckStoredFile(std::string_view bytes);

// The test-side paragraph framing reader on arbitrary paragraphs: it must
// answer, never fail.
std::string CheckFrames(std::string_view bytes);

// Paragraphs are given to CheckFrames separated by NUL bytes.
std::vector<std::string> SplitParagraphs(std::string_view bytes);
std::string JoinParagraphs(const std::vector<std::string>& paragraphs);

}  // namespace vantorel::fuzz
