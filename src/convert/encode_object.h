// The record writers, one per object type. Each returns the record text of
// one object with its length; an empty record means "write nothing".
#pragma once

#include "dm_object.h"
#include "encode.h"

namespace vantorel {

// The records that are a head and plain fields: the id (and the parent id
// when `withParent`), then the fields of `keys` by position.
EncodedRecord encodeHeadAndFields(const DMObject& o, bool withParent,
                                  std::initializer_list<std::string_view> keys);
// Joins carry no head, only their two end names.
EncodedRecord encodeFieldsOnly(const DMObject& o, std::initializer_list<std::string_view> keys);

EncodedRecord encodeAObject_package(const DMObject& o);
EncodedRecord encodeAObject_shortcut(const DMObject& o);
EncodedRecord encodeAObject_domain(const DMObject& o);
EncodedRecord encodeAObject_user(const DMObject& o);

// Logical model.
EncodedRecord encodeAObject_entity(const DMObject& o);
EncodedRecord encodeAObject_attribute(const DMObject& o);
EncodedRecord encodeAObject_identifier(const DMObject& o);
EncodedRecord encodeAObject_relationShip(const DMObject& o);
EncodedRecord encodeAObject_relationShipJoin(const DMObject& o);
EncodedRecord encodeAObject_inheritance(const DMObject& o);
EncodedRecord encodeAObject_inheritanceLink(const DMObject& o);
EncodedRecord encodeAObject_traceLink(const DMObject& o);

// Physical model.
EncodedRecord encodeAObject_procedure(const DMObject& o);
EncodedRecord encodeAObject_sequence(const DMObject& o);
EncodedRecord encodeAObject_table(const DMObject& o);
EncodedRecord encodeAObject_column(const DMObject& o);
EncodedRecord encodeAObject_key(const DMObject& o);
EncodedRecord encodeAObject_index(const DMObject& o);
EncodedRecord encodeAObject_trigger(const DMObject& o);
EncodedRecord encodeAObject_view(const DMObject& o);
EncodedRecord encodeAObject_vcolumn(const DMObject& o);
EncodedRecord encodeAObject_reference(const DMObject& o);
EncodedRecord encodeAObject_referenceJoin(const DMObject& o);
EncodedRecord encodeAObject_vreference(const DMObject& o);
EncodedRecord encodeAObject_vreferenceJoin(const DMObject& o);

}  // namespace vantorel
