// The post-load walk: turns textual ids into links and derives properties.
#pragma once

#include <string>
#include <string_view>

#include "convert/model/dm_object.h"

namespace vantorel {

// Runs the resolution step of the object's type; returns the error text
// addressed to the user (only the package step has one), empty when none.
std::string ResolveObject(DMObject* o);
// Run by the reader on every object right after it is made.
void ResolveOnLoad(DMObject* o);
// A comment in rich-text form replaced by its plain text (or by the
// placeholder when it cannot be read); run before the object's own step,
// which may cut the comment.
void showCommentAsPlainText(DMObject& o);
// Resolves the first reference stub of a named list against the cid index.
DMObject* getRefObject(DMObject* o, std::string_view listName, bool warn);

}  // namespace vantorel
