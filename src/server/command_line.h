// The command line: `-p <port>`, written "-p 8080", "-p=8080" or with two
// dashes; the value is decimal, or hexadecimal after 0x, octal after 0.
// `-password-file <file>` (same spellings) names a file holding the system
// password for an unattended first start; the password itself never goes on
// the command line, where every user of the machine can read it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace vantorel {

struct CommandLine {
  int64_t port = 0;  // 0 when none was given
  std::string passwordFile;
};

// Reads the options up to the first argument that is not one. A fault (an
// unknown option, a missing or non-integer value) is reported on `err` with
// the option list, and the values read before it are kept.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& err);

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

}  // namespace vantorel
