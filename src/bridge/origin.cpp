/*
 * Classifies a calling page's address as local or remote by parsing it and the local base as URLs
 * and comparing scheme and host, or by finding its scheme among the feature schemes.
 */
#include "bridge/origin.h"

#include <algorithm>

#include "url/url.h"

namespace corvane::bridge {

Origin classify_origin(std::string_view address, std::string_view local_base,
                       std::span<const std::string> feature_schemes) {
  // Remote is the default, and it is kept when either address fails to parse.
  Origin origin{Origin::Kind::remote, std::string(address)};
  const auto page = url::parse(address);
  const auto base = url::parse(local_base);
  if (!page || !base) {
    return origin;
  }
  const bool same_scheme_and_host = page->scheme == base->scheme && page->host == base->host;
  // Same scheme and host covers "under the base address" (which adds the port) too.
  const bool feature_scheme = std::find(feature_schemes.begin(), feature_schemes.end(),
                                        page->scheme) != feature_schemes.end();
  if (same_scheme_and_host || feature_scheme) {
    origin.kind = Origin::Kind::local;
  }
  return origin;
}

}  // namespace corvane::bridge
