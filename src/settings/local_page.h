#pragma once

// Answers a request under the local origin from the built-in asset table. Every
// path falls back to the placeholder page, so the origin answers any request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/assets.h"

namespace corvane::settings {

struct LocalResponse {
  std::string body;
  std::string content_type;  // taken from the body, not from the path
};

// The asset keys tried for a request path, in order: the path itself, with
// ".html", with "/index.html", then "/index.html". The path loses one trailing
// "/", is percent-decoded (invalid UTF-8 becomes U+FFFD) and an empty path
// names "index.html".
std::vector<std::string> local_asset_candidates(std::string_view request_path);

// The first candidate found in `assets`, or nothing when none is (possible
// only when the table lacks "/index.html" or its stream is corrupt).
std::optional<LocalResponse> answer_local_request(std::string_view request_path, const AssetTable& assets);

// The MIME type of `content` by its first bytes: "text/html" for markup,
// "text/xml", "text/plain" for other text, "application/octet-stream" for
// binary data.
std::string sniff_content_type(std::string_view content);

}  // namespace corvane::settings
