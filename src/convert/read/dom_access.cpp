#include "convert/read/dom_access.h"

#include <cstring>

namespace vantorel {

namespace {

// Every kind of node the builder meets: a declaration, a comment and a
// processing instruction, elements with and without attributes, an empty
// attribute, character data kept in its element and character data of its
// own after a CDATA section, and whitespace-only text.
constexpr char kSample[] =
    "<?xml version=\"1.0\"?><!--c--><a x=\"1\" y=\"\" z=\"3\"><b>t</b><c/>"
    "<d>u<![CDATA[v]]>w<?p q?></d><e k=\"2\">  </e></a>";

constexpr unsigned kSampleOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                    pugi::parse_embed_pcdata | pugi::parse_comments |
                                    pugi::parse_pi | pugi::parse_declaration;

// The same text, and the very same bytes when there are any.
bool sameText(const char* viaApi, const char* viaRecord) {
  return std::strcmp(viaApi, viaRecord) == 0 && (*viaApi == '\0' || viaApi == viaRecord);
}

bool sameAttributes(pugi::xml_node node, RecordDom::Node rec) {
  pugi::xml_attribute a = node.first_attribute();
  RecordDom::Attr r = RecordDom::firstAttribute(rec);
  for (; a; a = a.next_attribute(), r = RecordDom::next(r)) {
    if (reinterpret_cast<const void*>(r) != reinterpret_cast<const void*>(a.internal_object()) ||
        !sameText(a.name(), RecordDom::name(r)) || !sameText(a.value(), RecordDom::value(r)))
      return false;
  }
  return r == nullptr;
}

// Each pointer is compared before it is followed, so a layout that does
// not match is found out without reading anywhere else.
// `kinds` collects a bit for each node type met.
bool sameTree(pugi::xml_node node, RecordDom::Node rec, unsigned& kinds) {
  if (RecordDom::of(node) != rec || RecordDom::type(rec) != node.type() ||
      !sameText(node.name(), RecordDom::name(rec)) ||
      !sameText(node.value(), RecordDom::value(rec)) || !sameAttributes(node, rec))
    return false;
  kinds |= 1u << node.type();
  pugi::xml_node child = node.first_child();
  RecordDom::Node r = RecordDom::firstChild(rec);
  for (; child; child = child.next_sibling(), r = RecordDom::next(r))
    if (RecordDom::of(child) != r || !sameTree(child, r, kinds)) return false;
  return r == nullptr;
}

bool recordsMatchAccessors() {
  pugi::xml_document doc;
  if (!doc.load_string(kSample, kSampleOptions)) return false;
  unsigned kinds = 0;
  if (!sameTree(doc, RecordDom::of(doc), kinds)) return false;
  // The sample must show every kind the walk tells apart, or the check
  // says nothing about how those are marked.
  constexpr unsigned kAll = 1u << pugi::node_document | 1u << pugi::node_element |
                            1u << pugi::node_pcdata | 1u << pugi::node_cdata |
                            1u << pugi::node_comment | 1u << pugi::node_pi |
                            1u << pugi::node_declaration;
  return kinds == kAll;
}

}  // namespace

bool RecordDom::LayoutMatches() {
  static const bool matches = recordsMatchAccessors();
  return matches;
}

}  // namespace vantorel
