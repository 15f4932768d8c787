// Backups while the server runs, and their restore.
//
// At start the server writes conf/backup-key (mode 0600): the address and
// port it serves and a random key. `vantorel --backup FILE` reads it (so
// only the server's user or root can), asks the server with POST /backup,
// and the server flushes its writers, holds them while it sends every
// stored file as one tar archive, and lets them go on. The archive's first
// member names its format; `vantorel --restore FILE` refuses any other, and
// unpacks only into a data folder that holds no data yet.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "server/controller.h"

namespace vantorel {

inline constexpr int kBackupFormat = 1;

// Writes <root>/conf/backup-key for a server on `address` (empty: every
// address) and `port`. Returns the error text.
std::string WriteBackupKey(const std::string& root, const std::string& address, int64_t port);

// POST /backup with the key in the header X-Backup-Key.
class BackupController : public Controller {
 public:
  void Post(Context& c) override;
};

// The two commands; their exit status (0 on success), with what they did
// or why they failed on `out`.
int RunBackupCommand(const std::string& root, const std::string& file, std::ostream& out);
int RunRestoreCommand(const std::string& root, const std::string& file, std::ostream& out);

}  // namespace vantorel
