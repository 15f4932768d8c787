/*
 * Finds an embedded file by name and returns its uncompressed bytes. Asset passes the built-in
 * table to AssetFrom, which searches it and has gunzip stream the entry through zlib into the
 * caller's string. Errors travel up as text, and AssetFrom adds the asset's name to what gunzip
 * reports.
 */
#include "server/assets.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace vantorel {

namespace {

// The name in double quotes, with quotes, backslashes and control bytes escaped.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Inflates one gzip member; returns the error text, empty when none.
std::string gunzip(const unsigned char* data, std::size_t size, std::string& out) {
  if (size < 10 || data[0] != 0x1F || data[1] != 0x8B || data[2] != 8) return "gzip: invalid header";
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper, not a bare zlib one.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return "gzip: cannot start inflating";
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  char buf[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
  } while (rc == Z_OK);
  std::string err;
  // Each round offers an empty output buffer, so a lack of progress here means the input ran out
  // before the stream's end.
  if (rc == Z_BUF_ERROR) err = "unexpected EOF";
  else if (rc != Z_STREAM_END) err = std::string("gzip: ") + (zs.msg ? zs.msg : "corrupt input");
  inflateEnd(&zs);
  return err;
}

}  // namespace

std::string AssetFrom(std::span<const EmbeddedAsset> table, std::string_view name, std::string& bytes) {
  bytes.clear();
  std::string key(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  auto it = std::find_if(table.begin(), table.end(), [&](const EmbeddedAsset& a) { return a.name == key; });
  if (it == table.end()) return "Asset " + std::string(name) + " not found";
  if (std::string err = gunzip(it->data, it->size, bytes); !err.empty()) {
    // Drops whatever was inflated before the error, so the caller never sees a truncated file.
    bytes.clear();
    return "Asset " + std::string(name) + " can't read by error: Read " + quoted(it->name) + ": " + err;
  }
  return {};
}

std::string Asset(std::string_view name, std::string& bytes) { return AssetFrom(EmbeddedAssets(), name, bytes); }

}  // namespace vantorel
