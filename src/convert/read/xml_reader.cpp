#include "convert/read/xml_reader.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "convert/model/utf8.h"
#include "convert/read/xml_model_builder.h"
#include "convert/read/xml_source.h"

namespace vantorel {

namespace {

// Whitespace-only text is text; comments and processing instructions are
// kept as tokens so that they end an element's text; the first run of
// character data is stored inside its element, which saves a node.
constexpr unsigned kExactOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                   pugi::parse_embed_pcdata | pugi::parse_comments |
                                   pugi::parse_pi;
// The whitespace between elements costs a node per element, close to half
// the document's memory, and only counts in the text of an attribute
// element that has child nodes, which model files do not have. So the
// first parse keeps only whitespace that is an element's whole content, and
// a document where that could lose text is parsed again exactly.
constexpr unsigned kLeanOptions = (kExactOptions & ~pugi::parse_ws_pcdata) |
                                  pugi::parse_ws_pcdata_single;

constexpr size_t kBytesPerId = 512;

// The parser's message with the place it refers to. The parser rewrites
// its buffer while it works, so the place is counted in a fresh copy.
std::string parseErrorText(const pugi::xml_parse_result& r, std::string_view pristine) {
  std::string text = r.description();
  if (r.offset < 0 || static_cast<size_t>(r.offset) > pristine.size()) return text;
  size_t offset = static_cast<size_t>(r.offset);
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (pristine[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return text + " (line " + std::to_string(line) + ", column " +
         std::to_string(offset - lineStart + 1) + ")";
}

// Whether every text the parser reads from these bytes is valid UTF-8.
// Only a character reference can make the parser write bytes that are not:
// the number of a surrogate or one beyond Unicode (or one so long that the
// parser's arithmetic wraps) comes out as an invalid sequence.
bool parsesToValidUtf8(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return false;
  for (size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
    size_t i = at + 2;
    const bool hex = i < bytes.size() && (bytes[i] == 'x' || bytes[i] == 'X');
    if (hex) ++i;
    uint32_t code = 0;
    for (; i < bytes.size() && bytes[i] != ';'; ++i) {
      char c = bytes[i];
      uint32_t digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<uint32_t>(c - '0');
      else if (hex && c >= 'a' && c <= 'f')
        digit = static_cast<uint32_t>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F')
        digit = static_cast<uint32_t>(c - 'A' + 10);
      else
        break;  // not a reference the parser decodes
      code = code * (hex ? 16 : 10) + digit;
      if (code > 0x10FFFF) return false;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
  }
  return true;
}

// `fetch` yields the document's bytes; it is called again to parse exactly
// and to place a parse error.
std::string loadBytes(const std::function<std::string(SourceBytes&)>& fetch,
                      LoadedModel& out, Log log) {
  out = LoadedModel{};
  for (unsigned options : {kLeanOptions, kExactOptions}) {
    auto index = NewDMIndex(log);
    // Parsed in place and kept by the index: the objects' texts are views
    // of these bytes.
    SourceBytes& bytes = index->Source();
    if (std::string err = fetch(bytes); !err.empty()) return err;
    if (std::string err = ConvertXmlToUtf8(bytes); !err.empty()) return err;
    // One look at the whole file spares checking each of its texts.
    index->SetSourceValidUtf8(parsesToValidUtf8(bytes.view()));

    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!parsed) {
      SourceBytes pristine;
      if (!fetch(pristine).empty() || !ConvertXmlToUtf8(pristine).empty()) pristine.resize(0);
      return parseErrorText(parsed, pristine.view());
    }

    pugi::xml_node model = findModelElement(doc);
    if (!model) return "没有找到合适的Model入口";

    // About one object with an id in every five hundred bytes: sizing the
    // lookups from the file saves growing them again and again.
    index->CIDIndex.reserve(bytes.size() / kBytesPerId);
    index->ReserveObjIds(bytes.size() / kBytesPerId);
    std::string err;
    bool textMayBeIncomplete = false;
    DMObject* root = BuildObjectTree(model, *index, err, &textMayBeIncomplete);
    if (!err.empty()) return err;
    // The lean parse dropped whitespace that a text read here may need.
    if (textMayBeIncomplete && options == kLeanOptions) continue;
    out.index = std::move(index);
    out.root = root;
    return {};
  }
  return {};  // not reached: the exact parse always finishes above
}

}  // namespace

std::string ReadModelFile(const std::string& path, LoadedModel& out, Log log) {
  return loadBytes(
      [&path](SourceBytes& bytes) { return ReadWholeFile(path, bytes); },
      out, std::move(log));
}

std::string ReadModelBytes(std::string_view data, LoadedModel& out, Log log) {
  return loadBytes(
      [data](SourceBytes& bytes) {
        bytes.assign(data);
        return std::string();
      },
      out, std::move(log));
}

}  // namespace vantorel
