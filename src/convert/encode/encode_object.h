// The record writers, one per object type. Each appends the record text of
// one object to `rec`, with its length; appending nothing means "write
// nothing".
#pragma once

#include "convert/encode/format_table.h"
#include "convert/model/dm_object.h"
#include "convert/encode/encode.h"

namespace vantorel {

// The records that are a head and plain fields: the id (and the parent id
// when `withParent`), then the fields of the tags `first` to `last`.
void encodeHeadAndFields(const DMObject& o, bool withParent, TagNames names, int first, int last,
                         EncodedRecord& rec);
// Joins carry no head, only their two end names: every tag of `names`.
void encodeFieldsOnly(const DMObject& o, TagNames names, EncodedRecord& rec);

void encodeAObject_package(const DMObject& o, EncodedRecord& rec);
void encodeAObject_shortcut(const DMObject& o, EncodedRecord& rec);
void encodeAObject_domain(const DMObject& o, EncodedRecord& rec);
void encodeAObject_user(const DMObject& o, EncodedRecord& rec);

// Logical model.
void encodeAObject_entity(const DMObject& o, EncodedRecord& rec);
void encodeAObject_attribute(const DMObject& o, EncodedRecord& rec);
void encodeAObject_identifier(const DMObject& o, EncodedRecord& rec);
void encodeAObject_relationShip(const DMObject& o, EncodedRecord& rec);
void encodeAObject_relationShipJoin(const DMObject& o, EncodedRecord& rec);
void encodeAObject_inheritance(const DMObject& o, EncodedRecord& rec);
void encodeAObject_inheritanceLink(const DMObject& o, EncodedRecord& rec);
void encodeAObject_traceLink(const DMObject& o, EncodedRecord& rec);

// Physical model.
void encodeAObject_procedure(const DMObject& o, EncodedRecord& rec);
void encodeAObject_sequence(const DMObject& o, EncodedRecord& rec);
void encodeAObject_table(const DMObject& o, EncodedRecord& rec);
void encodeAObject_column(const DMObject& o, EncodedRecord& rec);
void encodeAObject_key(const DMObject& o, EncodedRecord& rec);
void encodeAObject_index(const DMObject& o, EncodedRecord& rec);
void encodeAObject_trigger(const DMObject& o, EncodedRecord& rec);
void encodeAObject_view(const DMObject& o, EncodedRecord& rec);
void encodeAObject_vcolumn(const DMObject& o, EncodedRecord& rec);
void encodeAObject_reference(const DMObject& o, EncodedRecord& rec);
void encodeAObject_referenceJoin(const DMObject& o, EncodedRecord& rec);
void encodeAObject_vreference(const DMObject& o, EncodedRecord& rec);
void encodeAObject_vreferenceJoin(const DMObject& o, EncodedRecord& rec);

}  // namespace vantorel
