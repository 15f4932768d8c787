// Two ways of walking a document parsed by pugixml, for the object builder.
//
// The library's accessors are calls into the shared library, one for every
// step from node to node, and a call is a wall the processor does not look
// past: a walk made of them waits on each node in turn. Reading the node
// records themselves lets the processor fetch the next ones while it works.
// The records' layout is the library's own business, so it is checked
// against the accessors on a sample document before it is relied on; where
// it does not match, the builder keeps to the accessors.
#pragma once

#include <cstdint>
#include <pugixml.hpp>

namespace vantorel {

// Through the library's accessors.
struct ApiDom {
  using Node = pugi::xml_node;
  using Attr = pugi::xml_attribute;
  static Node of(pugi::xml_node n) { return n; }
  static pugi::xml_node api(Node n) { return n; }
  static bool valid(Node n) { return !n.empty(); }
  static Node firstChild(Node n) { return n.first_child(); }
  static Node next(Node n) { return n.next_sibling(); }
  static pugi::xml_node_type type(Node n) { return n.type(); }
  static const char* name(Node n) { return n.name(); }
  static const char* value(Node n) { return n.value(); }
  static bool valid(Attr a) { return !a.empty(); }
  static Attr firstAttribute(Node n) { return n.first_attribute(); }
  static Attr next(Attr a) { return a.next_attribute(); }
  static const char* name(Attr a) { return a.name(); }
  static const char* value(Attr a) { return a.value(); }
};

// Straight from the records, as pugixml 1.x lays them out when it is not
// built in compact mode. Only valid when LayoutMatches().
struct RecordDom {
  struct AttrRecord {
    uintptr_t header;
    char* name;
    char* value;
    AttrRecord* prevAttributeCyclic;
    AttrRecord* nextAttribute;
  };
  struct NodeRecord {
    uintptr_t header;  // the node type in the low four bits
    char* name;
    char* value;
    NodeRecord* parent;
    NodeRecord* firstChild;
    NodeRecord* prevSiblingCyclic;
    NodeRecord* nextSibling;
    AttrRecord* firstAttribute;
  };
  using Node = const NodeRecord*;
  using Attr = const AttrRecord*;

  // Whether the records of the pugixml in use are laid out as above; found
  // once, by walking a sample document both ways.
  static bool LayoutMatches();

  static Node of(pugi::xml_node n) { return reinterpret_cast<Node>(n.internal_object()); }
  static pugi::xml_node api(Node n) {
    return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(const_cast<NodeRecord*>(n)));
  }
  static bool valid(Node n) { return n != nullptr; }
  static Node firstChild(Node n) { return n->firstChild; }
  static Node next(Node n) { return n->nextSibling; }
  static pugi::xml_node_type type(Node n) {
    return static_cast<pugi::xml_node_type>(n->header & kTypeMask);
  }
  // An absent name or value reads as empty, as through the accessors.
  static const char* name(Node n) { return n->name ? n->name : ""; }
  static const char* value(Node n) { return n->value ? n->value : ""; }
  static bool valid(Attr a) { return a != nullptr; }
  static Attr firstAttribute(Node n) { return n->firstAttribute; }
  static Attr next(Attr a) { return a->nextAttribute; }
  static const char* name(Attr a) { return a->name ? a->name : ""; }
  static const char* value(Attr a) { return a->value ? a->value : ""; }

  static constexpr uintptr_t kTypeMask = 15;
};

}  // namespace vantorel
