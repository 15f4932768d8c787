// The command line: `-p <port>`, written "-p 8080", "-p=8080" or with two
// dashes; the value is decimal, or hexadecimal after 0x, octal after 0.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace vantorel {

// Reads the options up to the first argument that is not one. A fault (an
// unknown option, a missing or non-integer value) is reported on `err` with
// the option list, and the port read before it is kept. Returns the port,
// 0 when none was given.
int64_t ParseCommandLine(int argc, const char* const* argv, std::ostream& err);

// Parses an integer as written in source code: an optional sign, then
// decimal, 0x hexadecimal, 0o or leading-0 octal, or 0b binary.
bool ParseInteger(std::string_view text, int64_t& value);

// The directory of the program path `argv0`, made absolute against the
// working directory. Returns the error text, empty when none.
std::string RootDirOf(std::string_view argv0, std::string& root);

}  // namespace vantorel
