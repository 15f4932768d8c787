// The one-time setup code that guards a server whose system password is not
// set yet: only whoever can read the server's output or its conf folder
// learns it, so a visitor who merely reaches the port cannot claim the server.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

// Characters that can't be mistaken for one another when read off a
// console and typed: no 0/O, 1/I. Thirty-two of them, five bits each.
inline constexpr std::string_view kSetupCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr size_t kSetupCodeLength = 10;  // 50 bits

// A fresh code from the secure random source; empty when it fails.
std::string MakeSetupCode();

// Whether `typed` is `code`, read as people type it: letters in either case,
// spaces and hyphens ignored. Constant time for codes of the same length.
// An empty `code` matches nothing.
bool SetupCodeMatches(std::string_view code, std::string_view typed);

// Writes the code with a newline to `path`, readable by the server's user
// only (0600), replacing any older file. Returns the error text.
std::string WriteSetupCodeFile(const std::string& path, const std::string& code);

}  // namespace vantorel
