// A clean stop of the storage side: no new conversions, those accepted run
// to the end, pending file removals finish and both writers drain their
// queues to disk. Called once the HTTP server has stopped accepting.
#pragma once

namespace vantorel {

void ShutdownStore();

}  // namespace vantorel
