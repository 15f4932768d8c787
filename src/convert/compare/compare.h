// Two versions of a model compared object by object: what was added,
// removed or changed, with the old and new value of each changed property.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model/dm_object.h"

namespace vantorel {

enum class ChangeType { Added, Removed, Changed };

// "added", "removed" or "changed".
std::string_view ChangeTypeName(ChangeType type);

struct PropertyChange {
  std::string name;  // "name", "dataType", "columns", ...
  std::string oldValue, newValue;
};

struct ObjectChange {
  ChangeType change = ChangeType::Changed;
  std::string kind;  // "table", "column", "symbol", ...
  // Codes (names where there is no code) from the package below the model
  // down to the object: the newer version's for added and changed objects,
  // the older one's for removed ones. A symbol's last element is the code of
  // the object it shows; the model itself has an empty path.
  std::vector<std::string> path;
  std::string objectId;  // empty when the object has none
  // Changed objects only. An object moved to another owner has one named
  // after the owner's kind ("package", "table", ...) whose values are the
  // owners' paths from the model's code down, joined by "/".
  std::vector<PropertyChange> properties;
};

struct ChangeCounts {
  int added = 0, removed = 0, changed = 0;
  void count(ChangeType type) {
    ++(type == ChangeType::Added ? added : type == ChangeType::Removed ? removed : changed);
  }
};

struct CompareResult {
  // Ordered by path, then kind; an object added or removed with its owner
  // is not listed on its own.
  std::vector<ObjectChange> changes;
  // Set when a version could not be loaded: the message for the user, and
  // the name of that version's file (which not every message says).
  std::string error;
  std::string errorFile;

  bool ok() const { return error.empty(); }
  bool same() const { return changes.empty(); }
  // How many objects of each kind were added, removed and changed.
  std::map<std::string, ChangeCounts> countsByKind() const;
};

// Compares the roots of two resolved models. Objects are matched by their
// ObjectID, else by kind and code within their owner, so a rename is a
// change of one object.
CompareResult CompareModels(const DMObject& older, const DMObject& newer);

// Loads and resolves both versions (at the same time, on two threads) and
// compares them. The names are those the user knows the files by; a failure
// is reported in CompareResult::error in the converter's own words.
struct ModelSource {
  std::string fileName;
  std::string path;        // the file to read, or when empty
  std::string_view bytes;  // the file's contents
};
CompareResult CompareModelSources(const ModelSource& older, const ModelSource& newer);

// A readable report: one line per object, its changed properties below it,
// and a closing count.
std::string CompareText(const CompareResult& result);

}  // namespace vantorel
