// The web client's files carried inside the executable, each kept
// gzip-compressed and inflated afresh on every read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vantorel {

struct EmbeddedAsset {
  std::string_view name;  // "resource/..."
  const unsigned char* data;
  std::size_t size;
};

// The table made at build time from the files under web/.
std::span<const EmbeddedAsset> EmbeddedAssets();

// The inflated bytes of one entry of `table` into `bytes`; backslashes in
// `name` count as slashes. Returns the error text, empty when none.
std::string AssetFrom(std::span<const EmbeddedAsset> table, std::string_view name, std::string& bytes);

// AssetFrom on the embedded table.
std::string Asset(std::string_view name, std::string& bytes);

}  // namespace vantorel
