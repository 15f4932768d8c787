// The converter library behind the conversion task.
#include "convert/resolve/resolve.h"
#include "upload_task.h"

namespace vantorel {

ConversionSteps RealConversionSteps() {
  ConversionSteps steps;
  steps.load = [](const std::string& path, LoadedModel& out) { return ReadModelFile(path, out); };
  steps.resolve = [](DMObject* root) { return DoAfterLoaded(root); };
  steps.encode = [](DMIndex& index) { return index.Encode(); };
  return steps;
}

}  // namespace vantorel
