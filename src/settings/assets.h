#pragma once

// The built-in web assets: a table from asset path to a Brotli stream, compiled
// into the program, and the lookup that decompresses an entry on every call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::settings {

struct StoredAsset {
  std::string_view key;  // begins with "/", compared byte for byte
  std::span<const std::uint8_t> brotli;
};

// The table made at build time from dist/ (generated source).
std::span<const StoredAsset> built_in_assets();

// Stands in the stored pages for the service's host (and ":port" when one is
// set); the lookup writes the real value there. One compiled table thus serves
// every executable, whatever service it was built for.
inline constexpr std::string_view kServiceAuthorityPlaceholder = "@CORVANE_SERVICE_AUTHORITY@";

// The whole content of a Brotli stream, or nothing when it is corrupt,
// truncated or followed by stray bytes.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream);

class AssetTable {
 public:
  AssetTable() = default;  // empty: every lookup finds nothing
  // `service_authority` is the service host, with ":port" when a port is set.
  AssetTable(std::span<const StoredAsset> stored, std::string service_authority,
             std::span<const StoredAsset> extra = {});

  // The decompressed content of `key`, or nothing when the key is absent or its
  // stream fails to decompress.
  std::optional<std::string> lookup(std::string_view key) const;

  const std::string& service_authority() const { return service_authority_; }

 private:
  std::vector<StoredAsset> stored_;
  std::string service_authority_;
};

// The built-in table for a service authority, with a program's extra assets
// after dist/'s.
AssetTable make_built_in_asset_table(std::string service_authority,
                                     std::span<const StoredAsset> extra = {});

}  // namespace corvane::settings
