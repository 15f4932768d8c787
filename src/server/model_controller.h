// The model endpoints at /g: GET the model list, a model's version
// sequence, its paragraphs, an older version's paragraphs, its history and a
// conversion's progress; POST a deletion or a search.
#pragma once

#include "server/controller.h"

namespace vantorel {

class ModelController : public Controller {
 public:
  void Get(Context& c) override;
  void Post(Context& c) override;
};

}  // namespace vantorel
