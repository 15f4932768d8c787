// The command line: `-p <port>`, written "-p 8080", "-p=8080" or with two
// dashes; the value is decimal, or hexadecimal after 0x, octal after 0.
// `-password-file <file>` (same spellings) names a file holding the system
// password for an unattended first start; the password itself never goes on
// the command line, where every user of the machine can read it.
// The settings an installed service needs (the data folder, the listening
// address, the upload limit, the access log, trust in a proxy's forwarded
// address) are options too, each also read from an environment variable
// when the option is absent. `--backup FILE` and `--restore FILE` are
// commands: they work on the data folder and end.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vantorel {

struct CommandLine {
  int64_t port = 0;  // 0 when none was given
  std::string passwordFile;
  // Unset unless given as an option; ApplyEnvironment fills what is unset.
  std::optional<std::string> dataDir;      // --data, VANTOREL_DATA
  std::optional<std::string> listen;       // --listen, VANTOREL_LISTEN
  std::optional<int64_t> uploadLimit;      // --upload-limit, VANTOREL_UPLOAD_LIMIT
  std::optional<bool> accessLog;           // --access-log, VANTOREL_ACCESS_LOG
  std::optional<bool> trustProxy;          // --trust-proxy, VANTOREL_TRUST_PROXY
  std::string backupFile;                  // --backup
  std::string restoreFile;                 // --restore
};

// Reads the options up to the first argument that is not one. A fault (an
// unknown option, a missing or malformed value) is reported on `err` with
// the option list, and the values read before it are kept.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& err);

// Fills the settings the command line left unset from the environment
// (`getenv`, replaceable for tests). A malformed value is reported on `err`
// and left unset, so the default holds.
using EnvLookup = const char* (*)(const char*);
void ApplyEnvironment(CommandLine& line, std::ostream& err, EnvLookup getenv);

// A size in bytes, with an optional K, M or G (binary multiples).
bool ParseSize(std::string_view text, int64_t& bytes);

// The system password given for an unattended first start, from the first
// of: the file named by -password-file, the file named by the environment
// variable VANTOREL_PASSWORD_FILE, the variable VANTOREL_PASSWORD. A file's
// line ends are not part of the password. `passwd` stays empty when none is
// given. Returns the error text (an unreadable or empty file).
std::string ReadStartPassword(const std::string& passwordFile, std::string& passwd);

// Parses an integer as written in source code: an optional sign, then
// decimal, 0x hexadecimal, 0o or leading-0 octal, or 0b binary.
bool ParseInteger(std::string_view text, int64_t& value);

// The directory of the program path `argv0`, made absolute against the
// working directory. Returns the error text, empty when none.
std::string RootDirOf(std::string_view argv0, std::string& root);

// The data folder given with --data, made absolute against the working
// directory and created (mode 0700) when missing. Returns the error text.
std::string DataRootOf(const std::string& dir, std::string& root);

}  // namespace vantorel
