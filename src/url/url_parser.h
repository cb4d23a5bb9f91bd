#pragma once

// The basic URL parser with its state machine exposed, for callers that run
// it with a state override: the URL setters and URL Pattern's component
// canonicalisation. Ordinary callers use corvane::url::parse (url.h).

#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"

namespace corvane::url {

enum class ParserState {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Hostname,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// Runs the parser over `input`. Without a state override `url` should be a
// default Url and receives the result. With a state override `url` is
// modified in place, including the early returns the setters rely on (e.g.
// a scheme change that would alter specialness leaves `url` as it was).
// Returns false on failure. With a state override, a failure can leave
// `url` partly modified (e.g. a host set before an invalid port), which is
// what the URL setters are defined to do.
bool basic_parse(std::string_view input, const Url* base, Url& url,
                 std::optional<ParserState> state_override = std::nullopt);

// The host parser: the serialised host, or nothing when `input` is not a
// valid host. `is_opaque` selects opaque-host parsing (non-special schemes).
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

// The path serialiser: the opaque path, or "/" + segments joined by "/".
std::string serialize_path(const Url& url);

}  // namespace corvane::url
