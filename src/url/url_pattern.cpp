/*
 * Builds URL patterns and matches addresses against them. create turns a constructor string or a
 * component init into a processed init through process_init, fills every member still absent with
 * "*", and compiles each of the eight components into a Component with its own canonicalisation
 * callback and options. exec and test reduce their input to eight component strings: through
 * process_init for an init, or through the URL parser and components_of for a string or a Url.
 * match then runs each component's regexp in a fixed order, stops at the first that fails, and
 * pairs captured groups with the component's group names to build the result.
 */
#include "url/url_pattern.h"

#include "url/pattern_canonicalize.h"
#include "url/pattern_constructor_string.h"
#include "url/url_parser.h"

namespace corvane::url {

using pattern::Component;

// Carries the eight compiled components from create to the private constructor as one bundle.
struct UrlPattern::Components {
  Component protocol, username, password, hostname, port, pathname, search, hash;
};

namespace {

// True when a hostname pattern opens an IPv6 literal: "[" first, or "[" second after a "{" or a
// "\" escape. Anything shorter than two characters is false, so "[" on its own does not count.
bool is_ipv6_hostname_pattern(std::string_view input) {
  if (input.size() < 2) return false;
  if (input[0] == '[') return true;
  return (input[0] == '{' || input[0] == '\\') && input[1] == '[';
}

// Wraps a plain canonicalisation function pointer, captured by value, in the callback type
// compile_component expects.
pattern::EncodingCallback callback(Result<std::string> (*canonicalize)(std::string_view)) {
  return [canonicalize](std::string_view value) { return canonicalize(value); };
}

// On failure the error names the component, e.g. "invalid port pattern: " followed by the
// compiler's message; on success the compiled Result is returned as it is.
Result<Component> compile(const std::string& input, Result<std::string> (*canonicalize)(std::string_view),
                          const pattern::Options& options, const char* component) {
  auto compiled = pattern::compile_component(input, callback(canonicalize), options);
  if (!compiled) return fail(std::string("invalid ") + component + " pattern: " + compiled.error());
  return compiled;
}

// Gives compile a one-argument port canonicaliser; process_init instead calls canonicalize_port
// with the protocol as well.
Result<std::string> canonicalize_port_only(std::string_view value) { return pattern::canonicalize_port(value); }

// Pairs each group name with the capture at the same index; a name with no capture at that index
// gets nullopt, and captures beyond the names are dropped.
UrlPatternComponentResult component_result(const Component& component, std::string input,
                                           pattern::CompiledRegexp::Groups groups) {
  UrlPatternComponentResult result;
  result.input = std::move(input);
  for (std::size_t i = 0; i < component.group_names.size(); ++i) {
    result.groups.emplace_back(component.group_names[i],
                               i < groups.size() ? std::move(groups[i]) : std::nullopt);
  }
  return result;
}

}  // namespace

UrlPattern::UrlPattern(Components c)
    : protocol_(std::move(c.protocol)),
      username_(std::move(c.username)),
      password_(std::move(c.password)),
      hostname_(std::move(c.hostname)),
      port_(std::move(c.port)),
      pathname_(std::move(c.pathname)),
      search_(std::move(c.search)),
      hash_(std::move(c.hash)) {}

Result<UrlPattern> UrlPattern::create(const UrlPatternInput& input, const std::optional<std::string>& base_url,
                                      const UrlPatternOptions& options) {
  UrlPatternInit init;
  // A constructor string has to be split into components before the protocol can be checked, so a
  // relative string such as "/books/:id" with no base fails here.
  if (const auto* text = std::get_if<std::string>(&input)) {
    auto parsed = pattern::parse_constructor_string(*text);
    if (!parsed) return fail(parsed.error());
    init = std::move(parsed).value();
    if (!base_url && !init.protocol) return fail("a relative pattern needs a base URL");
    if (base_url) init.base_url = *base_url;
  } else {
    // An init carries its own base_url member, so a second base is refused.
    if (base_url) return fail("a base URL may only accompany a pattern string");
    init = std::get<UrlPatternInit>(input);
  }

  // Pattern processing keeps members as written, and all-absent defaults mean whatever the init
  // and base leave open stays absent until the loop below.
  auto processed_result = pattern::process_init(init, pattern::InitType::Pattern, UrlPatternInit{});
  if (!processed_result) return fail(processed_result.error());
  UrlPatternInit processed = std::move(processed_result).value();
  for (auto* member : {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
                       &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
    // "*" makes an unspecified component match anything.
    if (!*member) *member = "*";
  }
  // A special scheme's default port is the same as no port.
  if (is_special_scheme(*processed.protocol)) {
    // The comparison is on the pattern text, e.g. "https" with port "443" becomes "", while "0443"
    // stays as written.
    const auto port = default_port(*processed.protocol);
    if (port && *processed.port == std::to_string(*port)) processed.port = "";
  }

  // Protocol, username, password and port use default options and the hostname its own; the
  // caller's ignore_case reaches only pathname, search and hash.
  const pattern::Options defaults = pattern::default_options();
  auto protocol = compile(*processed.protocol, pattern::canonicalize_protocol, defaults, "protocol");
  if (!protocol) return fail(protocol.error());
  auto username = compile(*processed.username, pattern::canonicalize_username, defaults, "username");
  if (!username) return fail(username.error());
  auto password = compile(*processed.password, pattern::canonicalize_password, defaults, "password");
  if (!password) return fail(password.error());
  // The IPv6 test chooses the canonicaliser, so a bracketed hostname goes through
  // canonicalize_ipv6_hostname.
  const bool ipv6 = is_ipv6_hostname_pattern(*processed.hostname);
  auto hostname = compile(*processed.hostname,
                          ipv6 ? pattern::canonicalize_ipv6_hostname : pattern::canonicalize_hostname,
                          pattern::hostname_options(), "hostname");
  if (!hostname) return fail(hostname.error());
  // "[{}" passes as an IPv6 pattern but normalises to "[", which is not one:
  // a pattern must read the same way from its own pattern string.
  if (ipv6 && !is_ipv6_hostname_pattern(hostname.value().pattern_string)) {
    return fail("invalid hostname pattern: '" + *processed.hostname + "' is not a valid IPv6 hostname");
  }
  auto port = compile(*processed.port, canonicalize_port_only, defaults, "port");
  if (!port) return fail(port.error());

  pattern::Options compile_options = defaults;
  compile_options.ignore_case = options.ignore_case;
  // Placeholder failure, always overwritten by one of the two branches.
  Result<Component> pathname = fail("");
  // Whether the compiled protocol can match a special scheme chooses between the hierarchical
  // pathname options with canonicalize_pathname and the default options with the opaque-path
  // canonicaliser.
  if (pattern::protocol_component_matches_special_scheme(protocol.value())) {
    pattern::Options path_options = pattern::pathname_options();
    path_options.ignore_case = options.ignore_case;
    pathname = compile(*processed.pathname, pattern::canonicalize_pathname, path_options, "pathname");
  } else {
    pathname = compile(*processed.pathname, pattern::canonicalize_opaque_pathname, compile_options, "pathname");
  }
  if (!pathname) return fail(pathname.error());
  auto search = compile(*processed.search, pattern::canonicalize_search, compile_options, "search");
  if (!search) return fail(search.error());
  auto hash = compile(*processed.hash, pattern::canonicalize_hash, compile_options, "hash");
  if (!hash) return fail(hash.error());

  return UrlPattern(Components{std::move(protocol).value(), std::move(username).value(),
                               std::move(password).value(), std::move(hostname).value(),
                               std::move(port).value(), std::move(pathname).value(),
                               std::move(search).value(), std::move(hash).value()});
}

// True if any of the eight components uses one.
bool UrlPattern::has_regexp_groups() const {
  return protocol_.has_regexp_groups || username_.has_regexp_groups || password_.has_regexp_groups ||
         hostname_.has_regexp_groups || port_.has_regexp_groups || pathname_.has_regexp_groups ||
         search_.has_regexp_groups || hash_.has_regexp_groups;
}

// Absent host, query and fragment become empty strings, an absent port becomes empty and a present
// port its decimal text, and the path comes from serialize_path.
UrlPattern::ComponentInputs UrlPattern::components_of(const Url& url) {
  return ComponentInputs{url.scheme,
                         url.username,
                         url.password,
                         url.host.value_or(""),
                         url.port ? std::to_string(*url.port) : std::string(),
                         serialize_path(url),
                         url.query.value_or(""),
                         url.fragment.value_or("")};
}

Result<std::optional<UrlPatternResult>> UrlPattern::exec(const UrlPatternInput& input,
                                                         const std::optional<std::string>& base_url) const {
  // Records what the caller passed; a valid base URL is appended after it.
  std::vector<UrlPatternInput> inputs{input};
  if (const auto* init = std::get_if<UrlPatternInit>(&input)) {
    if (base_url) return fail("a base URL may only accompany an address string");
    // Url processing over all-empty defaults, so a member the init omits is matched as "" rather
    // than left absent.
    const UrlPatternInit empty{"", "", "", "", "", "", "", "", std::nullopt};
    auto applied = pattern::process_init(*init, pattern::InitType::Url, empty);
    // An init that does not describe a valid address matches nothing.
    if (!applied) return std::optional<UrlPatternResult>();
    const UrlPatternInit& v = applied.value();
    // Every member is set here because the defaults gave each one a value.
    return match(ComponentInputs{*v.protocol, *v.username, *v.password, *v.hostname, *v.port, *v.pathname,
                                 *v.search, *v.hash},
                 std::move(inputs));
  }
  std::optional<Url> base;
  if (base_url) {
    base = parse(*base_url);
    // A base that does not parse means no match, not an error.
    if (!base) return std::optional<UrlPatternResult>();
    inputs.emplace_back(*base_url);
  }
  const auto url = parse(std::get<std::string>(input), base ? &*base : nullptr);
  if (!url) return std::optional<UrlPatternResult>();
  return match(components_of(*url), std::move(inputs));
}

// The Url's serialisation stands as the recorded input.
Result<std::optional<UrlPatternResult>> UrlPattern::exec(const Url& url) const {
  return match(components_of(url), {UrlPatternInput{url.serialize()}});
}

// Errors pass through; a missing match becomes false.
Result<bool> UrlPattern::test(const UrlPatternInput& input, const std::optional<std::string>& base_url) const {
  auto result = exec(input, base_url);
  if (!result) return fail(result.error());
  return result.value().has_value();
}

Result<bool> UrlPattern::test(const Url& url) const {
  auto result = exec(url);
  if (!result) return fail(result.error());
  return result.value().has_value();
}

Result<std::optional<UrlPatternResult>> UrlPattern::match(const ComponentInputs& values,
                                                          std::vector<UrlPatternInput> inputs) const {
  // Fixes the order protocol through hash; the result loop below relies on the same order by
  // index.
  const std::pair<const Component*, const std::string*> pairs[] = {
      {&protocol_, &values.protocol}, {&username_, &values.username}, {&password_, &values.password},
      {&hostname_, &values.hostname}, {&port_, &values.port},         {&pathname_, &values.pathname},
      {&search_, &values.search},     {&hash_, &values.hash}};
  std::vector<pattern::CompiledRegexp::Groups> groups;
  groups.reserve(8);
  for (const auto& [component, value] : pairs) {
    // A failed exec is a matcher error and is propagated; an empty success is a mismatch, which
    // returns nullopt without trying later components.
    auto matched = component->regexp.exec(*value);
    if (!matched) return fail(matched.error());
    if (!matched.value()) return std::optional<UrlPatternResult>();
    groups.push_back(std::move(*matched.value()));
  }
  UrlPatternResult result;
  result.inputs = std::move(inputs);
  UrlPatternComponentResult* targets[] = {&result.protocol, &result.username, &result.password,
                                          &result.hostname, &result.port,     &result.pathname,
                                          &result.search,   &result.hash};
  // groups holds exactly eight entries here, because every component matched.
  for (std::size_t i = 0; i < 8; ++i) {
    *targets[i] = component_result(*pairs[i].first, *pairs[i].second, std::move(groups[i]));
  }
  return std::optional<UrlPatternResult>(std::move(result));
}

}  // namespace corvane::url
